// Figures for the web page, beside the native program:
//
//     cmake --preset web && cmake --build --preset web
//     cmake --preset release && cmake --build --preset release
//     NODE_PATH=build/web/npm/node_modules node bench/pagina.js [--vezes 5]
//
// Prints the bytes of build/web/site (the program's script, xterm.js, the rest); the time from
// navigation to the first prompt in headless Chromium (the site served from 127.0.0.1, a fresh
// page each time); and a pasted 10,000-line session (tests/gerasessao.py) from the paste until
// the end of the session is drawn, with the volume kept in the browser's storage and without,
// beside build/release/zuno running the same session with its stdout to a file; and for one
// command at a time, the time until its prompt is drawn and until the picture of the volume
// (web/disco.js) shows its step. Medians of several runs; the machine's load moves them.
'use strict';

const {execFileSync, spawnSync} = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const RAIZ = path.resolve(__dirname, '..');
const SITE = path.join(RAIZ, 'build/web/site');
const NATIVO = path.join(RAIZ, 'build/release/zuno');
const i = process.argv.indexOf('--vezes');
const VEZES = i > 0 ? Number(process.argv[i + 1]) : 5;
const LINHAS = 10000;

const mediana = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

function serve(pasta) {
  const servidor = http.createServer((pedido, resposta) => {
    const nome = new URL(pedido.url, 'http://x').pathname;
    const arquivo = path.join(pasta, nome === '/' ? 'index.html' : nome);
    fs.readFile(arquivo, (erro, dados) => {
      if (erro || !arquivo.startsWith(pasta + path.sep)) return resposta.writeHead(404).end();
      const tipo = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css'};
      resposta.writeHead(200, {'Content-Type': tipo[path.extname(arquivo)] || 'text/plain'});
      resposta.end(dados);
    });
  });
  return new Promise((pronto) => servidor.listen(0, '127.0.0.1', () => pronto(servidor)));
}

// Watches every frame for the first prompt, before the page's scripts run.
function vigia() {
  const olha = () => {
    const t = window.zunoTerminal;
    if (t) {
      const b = t.buffer.active;
      const l = b.getLine(b.baseY + b.cursorY);
      if (l && l.translateToString(true) === '#' && b.cursorX === 1) {
        window.zunoprimeiro = performance.now();
        return;
      }
    }
    requestAnimationFrame(olha);
  };
  requestAnimationFrame(olha);
}

async function main() {
  const tamanhos = {programa: 0, xterm: 0, resto: 0};
  let comprimido = 0;  // each file as gzip -9 leaves it, as a server may send it
  for (const f of fs.readdirSync(SITE)) {
    const n = fs.statSync(path.join(SITE, f)).size;
    comprimido += zlib.gzipSync(fs.readFileSync(path.join(SITE, f)), {level: 9}).length;
    if (f === 'zuno.js') tamanhos.programa += n;
    else if (f === 'xterm.js') tamanhos.xterm += n;
    else tamanhos.resto += n;
  }

  const sessao = execFileSync('/usr/bin/python3', [path.join(RAIZ, 'tests/gerasessao.py'),
                                                   String(LINHAS)]);
  const arquivo = path.join(os.tmpdir(), `zuno-bench-${process.pid}`);
  fs.writeFileSync(arquivo, sessao);
  const nativo = [];
  for (let v = 0; v < VEZES; v++) {
    const saida = fs.openSync(arquivo + '.out', 'w');
    const t0 = process.hrtime.bigint();
    spawnSync(NATIVO, [arquivo], {stdio: ['ignore', saida, 'inherit'],
                                  env: {...process.env, LC_ALL: 'C.UTF-8'}});
    nativo.push(Number(process.hrtime.bigint() - t0) / 1e6);
    fs.closeSync(saida);
  }
  fs.rmSync(arquivo + '.out');
  fs.rmSync(arquivo);

  const servidor = await serve(SITE);
  const url = `http://127.0.0.1:${servidor.address().port}/`;
  const perfil = fs.mkdtempSync(path.join(os.tmpdir(), 'zuno-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--js-flags=--expose-gc', '--enable-precise-memory-info',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', `--user-data-dir=${perfil}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const navegador = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                            headless: true, args, protocolTimeout: 30000});
  const primeiro = [];
  const colado = [];
  const guardado = [];  // the same paste with the volume kept in the browser's storage
  const umprompt = [];
  const umafigura = [];
  const memoria = [];  // {heap, nos, passos}: fresh, then after 1,000 commands
  // The session as it can be pasted: its bytes read as UTF-8, without the control characters
  // that are keys at a prompt (a Ctrl-C among them would drop the rest of the paste).
  const texto = new TextDecoder().decode(sessao).replace(/[\x00-\x09\x0b-\x1f\x7f]/g, '');
  try {
    for (let v = 0; v < 2 * VEZES; v++) {
      const guarda = v >= VEZES;
      const page = await navegador.newPage();
      await page.evaluateOnNewDocument(vigia);
      if (guarda) await page.evaluateOnNewDocument(() => localStorage.setItem('zuno.guarda', '1'));
      await page.goto(url);
      await page.waitForFunction(() => window.zunoprimeiro !== undefined, {timeout: 30000});
      if (!guarda) primeiro.push(await page.evaluate(() => window.zunoprimeiro));
      (guarda ? guardado : colado).push(await page.evaluate((t) => new Promise((pronto) => {
        const t0 = performance.now();
        window.zunoTerminal.paste(t);
        const olha = () => {
          const b = window.zunoTerminal.buffer.active;
          const l = b.getLine(b.baseY + b.cursorY - 1);
          if (l && l.translateToString(true).startsWith('Sessão encerrada')) {
            pronto(performance.now() - t0);
          } else {
            requestAnimationFrame(olha);
          }
        };
        requestAnimationFrame(olha);
      }), texto));
      if (guarda) await page.evaluate(() => localStorage.clear());
      await page.close();
    }
    // One command that changes the table (criad b, then deletad b, in turn), pasted at the
    // prompt: the time until the next prompt
    // is drawn (watched every frame) and until the panel shows the new step (as it is set).
    const page = await navegador.newPage();
    await page.evaluateOnNewDocument(vigia);
    await page.goto(url);
    await page.waitForFunction(() => window.zunoprimeiro !== undefined, {timeout: 30000});
    for (let v = 0; v < 4 * VEZES; v++) {
      const [p, q] = await page.evaluate((n) => new Promise((pronto) => {
        const r = document.getElementById('disco');
        const t = window.zunoTerminal;
        let prompt = 0, figura = 0;
        const acaba = () => prompt && figura && pronto([prompt, figura]);
        new MutationObserver((_, o) => {
          if (r.dataset.passo !== String(n + 1)) return;
          figura = performance.now() - t0;
          o.disconnect();
          acaba();
        }).observe(r, {attributes: true, attributeFilter: ['data-passo']});
        const y0 = t.buffer.active.baseY + t.buffer.active.cursorY;
        const olha = () => {
          const b = t.buffer.active;
          if (b.baseY + b.cursorY > y0 && b.cursorX === 1) {
            prompt = performance.now() - t0;
            acaba();
          } else {
            requestAnimationFrame(olha);
          }
        };
        const t0 = performance.now();
        t.paste(n % 2 ? 'deletad b\n' : 'criad b\n');
        requestAnimationFrame(olha);
      }), v);
      umprompt.push(p);
      umafigura.push(q);
    }
    await page.close();
    // The script's heap, collected, on a fresh page and after 1,000 commands that each change
    // the volume (a file made, then one deleted), pasted 150 lines at a time: what the page keeps
    // for its steps, and the DOM's elements.
    const pagina = await navegador.newPage();
    await pagina.evaluateOnNewDocument(vigia);
    await pagina.goto(url);
    await pagina.waitForFunction(() => window.zunoprimeiro !== undefined, {timeout: 30000});
    const mede = () => pagina.evaluate(() => {
      window.gc();
      return {heap: performance.memory.usedJSHeapSize, nos: document.getElementsByTagName('*').length,
              passos: Number(document.getElementById('disco').dataset.passos)};
    });
    memoria.push(await mede());
    const comandos = [];
    for (let i = 0; i < 500; i++) comandos.push(`criaa f${i % 7}`, String(500 + i), `deletaa f${(i + 3) % 7}`);
    for (let k = 0; k < comandos.length; k += 150) {
      const ate = Number((await mede()).passos);
      await pagina.evaluate((t) => window.zunoTerminal.paste(t), comandos.slice(k, k + 150).join('\n') + '\n');
      await pagina.waitForFunction((n) => Number(document.getElementById('disco').dataset.passos) > n &&
        window.zunoTerminal.buffer.active.getLine(window.zunoTerminal.buffer.active.baseY +
          window.zunoTerminal.buffer.active.cursorY).translateToString(true) === '#', {timeout: 30000}, ate);
    }
    memoria.push(await mede());
    await pagina.close();
  } finally {
    await navegador.close();
    servidor.close();
    fs.rmSync(perfil, {recursive: true, force: true});
  }

  const total = tamanhos.programa + tamanhos.xterm + tamanhos.resto;
  console.log(`site, build/web/site         ${kb(total)}   (gzipped file by file: ${kb(comprimido)})`);
  console.log(`  zuno.js (the program)      ${kb(tamanhos.programa)}   (at most 200 KB)`);
  console.log(`  xterm.js                   ${kb(tamanhos.xterm)}`);
  console.log(`  the rest                   ${kb(tamanhos.resto)}`);
  console.log(`first prompt after navigation, median of ${VEZES}: ${mediana(primeiro).toFixed(0)} ms` +
              `   (at most 1 s; runs ${primeiro.map((x) => x.toFixed(0)).join(', ')})`);
  console.log(`${LINHAS}-line session pasted, until drawn: ${mediana(colado).toFixed(0)} ms` +
              `   (at most 3 s; runs ${colado.map((x) => x.toFixed(0)).join(', ')})`);
  console.log(`the same, the volume kept in the browser: ${mediana(guardado).toFixed(0)} ms` +
              `   (runs ${guardado.map((x) => x.toFixed(0)).join(', ')})`);
  console.log(`the same session, native, stdout to a file: ${mediana(nativo).toFixed(1)} ms`);
  console.log(`one command (criad), until its prompt is drawn: ${mediana(umprompt).toFixed(0)} ms; ` +
              `until the picture shows its step: ${mediana(umafigura).toFixed(0)} ms`);
  const [antes, depois] = memoria;
  const mais = depois.heap - antes.heap;
  console.log(`script heap after ${depois.passos - antes.passos} steps: ${(mais / 1e6).toFixed(2)} MB above a fresh ` +
              `page, ${(mais / (depois.passos - antes.passos) / 1e3).toFixed(2)} KB a step (at most 5 MB, about 2 KB); ` +
              `DOM elements ${antes.nos} then ${depois.nos}`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
