// The terminal's glyphs as the browser draws them, at every font size the page picks: headless
// Chromium (the system's, through puppeteer-core) opens build/web/site from a static server on
// 127.0.0.1 that this test starts and stops, and the window is widened from a phone's width to a
// wide desktop's, each font size that the page's own sizing gives kept with the first width that
// gave it. At each size the program draws a tree and the map and a line is typed at the prompt,
// and the test reads the pixels of the terminal's cells from a screenshot: an underscore lit
// below the baseline, the descenders of g j p q y, the tree's lines unbroken from row to row and
// from cell to cell, and the map's rows of ▓ touching, no dark row of pixels between them. Every
// step waits for a state of the page, never for a time.
//
// Usage: node glifos_test.js SITE [PASTA]   (puppeteer-core on NODE_PATH; PASTA: where the
// picture of the terminal at each size goes, glifos-SIZE.png). FIREFOX in the environment names
// a Firefox to run it in instead of Chromium.
'use strict';

const assert = require('node:assert/strict');
const {test, before, after} = require('node:test');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');
const {achachromium} = require('./navegador.js');

const SITE = path.resolve(process.argv[2] || 'build/web/site');
const PASTA = process.argv[3];
// ZUNO_LENTO=N: the page's CPU N times slower (puppeteer's emulateCPUThrottling).
const LENTO = Number(process.env.ZUNO_LENTO) || 1;
const PRAZO = 10000 * LENTO;  // ms a state of the page may take before the test fails
// The window's height, tall enough not to cap the font: a shorter window caps it at a size
// that a narrower one picks too.
const ALTURA = 1000;
// From the narrowest phone's window (a folded phone's outer screen) to a wide desktop's, in
// steps smaller than the width that one step of the font takes.
const LARGURAS = {de: 280, ate: 2560, passo: 8};
// A pixel of text is lit at a quarter of its colour, #aaaaaa; a row of pixels between two rows
// of the map's ▓, drawn at 0xff, is dark below a third of it.
const TEXTO = 0xaa / 4;
const MAPA = 0xff / 3;

// A plain static server of the site.
function serve(site) {
  const tipos = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css'};
  const servidor = http.createServer((pedido, resposta) => {
    const nome = decodeURIComponent(new URL(pedido.url, 'http://x').pathname);
    const arquivo = path.join(site, nome === '/' ? 'index.html' : nome);
    if (!arquivo.startsWith(site + path.sep)) {
      resposta.writeHead(403).end();
      return;
    }
    fs.readFile(arquivo, (erro, dados) => {
      if (erro) {
        resposta.writeHead(404).end();
        return;
      }
      resposta.writeHead(200, {'Content-Type': tipos[path.extname(arquivo)] || 'application/octet-stream'});
      resposta.end(dados);
    });
  });
  return new Promise((pronto) => servidor.listen(0, '127.0.0.1', () => pronto(servidor)));
}

// The pixels of a PNG as the browser writes a screenshot (8 bits, RGB or RGBA, not interlaced):
// {largura, altura, luz(x, y)}, luz the brightest of the pixel's three colours.
function lepng(bytes) {
  let largura = 0, altura = 0, tipo = -1;
  const dados = [];
  for (let i = 8; i < bytes.length;) {
    const n = bytes.readUInt32BE(i);
    const nome = bytes.toString('latin1', i + 4, i + 8);
    const corpo = bytes.subarray(i + 8, i + 8 + n);
    if (nome === 'IHDR') {
      largura = corpo.readUInt32BE(0);
      altura = corpo.readUInt32BE(4);
      assert.ok(corpo[8] === 8 && (corpo[9] === 2 || corpo[9] === 6) && corpo[12] === 0,
                `a PNG of depth ${corpo[8]}, colour type ${corpo[9]}, interlace ${corpo[12]}`);
      tipo = corpo[9];
    }
    if (nome === 'IDAT') dados.push(corpo);
    if (nome === 'IEND') break;
    i += 12 + n;
  }
  const passo = tipo === 6 ? 4 : 3;
  const linha = largura * passo;
  const cru = zlib.inflateSync(Buffer.concat(dados));
  const px = Buffer.alloc(linha * altura);
  // Each row's filter undone (the PNG standard's five: none, sub, up, average, Paeth).
  for (let y = 0; y < altura; y++) {
    const filtro = cru[y * (linha + 1)];
    for (let x = 0; x < linha; x++) {
      const a = x >= passo ? px[y * linha + x - passo] : 0;
      const b = y > 0 ? px[(y - 1) * linha + x] : 0;
      const c = x >= passo && y > 0 ? px[(y - 1) * linha + x - passo] : 0;
      let v = cru[y * (linha + 1) + 1 + x];
      if (filtro === 1) v += a;
      else if (filtro === 2) v += b;
      else if (filtro === 3) v += (a + b) >> 1;
      else if (filtro === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * linha + x] = v & 0xff;
    }
  }
  return {largura, altura, luz(x, y) {
    const o = y * linha + x * passo;
    return Math.max(px[o], px[o + 1], px[o + 2]);
  }};
}

let navegador, servidor, perfil, pagina;

// The page's storage off, as a fresh browser whose user turned it off: the session starts on an
// empty volume.
function semguarda() {
  try {
    if (localStorage.getItem('zuno.guarda') === null) localStorage.setItem('zuno.guarda', '0');
  } catch (e) { /* no storage */ }
}

// What the test reads of the terminal, put in the page before its own scripts run.
function leitores() {
  window.zunoglifos = {
    // The terminal's rows on screen, as text.
    tela() {
      const t = window.zunoTerminal, b = t.buffer.active;
      const r = [];
      for (let y = 0; y < t.rows; y++) r.push(b.getLine(b.viewportY + y).translateToString(true));
      return r;
    },
    // The cursor's row in the buffer and its column, and that row's text without its trailing blanks.
    cursor() {
      const b = window.zunoTerminal.buffer.active;
      const linha = b.getLine(b.baseY + b.cursorY).translateToString(true).replace(/ +$/, '');
      return {y: b.baseY + b.cursorY, x: b.cursorX, linha};
    },
    // Whether the terminal's rows on the page hold the text of its rows on screen.
    desenhada() {
      const linhas = document.querySelectorAll('#terminal .xterm-rows > div');
      return this.tela().every((l, y) => linhas[y].textContent.replace(/\u00a0/g, ' ').trimEnd() === l.trimEnd());
    },
  };
}

// Waits until fn(...args), run in the page, is true.
async function espera(oque, fn, ...args) {
  try {
    await pagina.waitForFunction(fn, {polling: 'raf', timeout: PRAZO}, ...args);
  } catch (e) {
    const tela = await pagina.evaluate(() => window.zunoglifos.tela()).catch(() => []);
    throw new Error(`the page never showed ${oque}; the terminal shows:\n${tela.join('\n')}`);
  }
}

// The line at the cursor is `texto`, the cursor right after it, on a row below `abaixode`.
function linhaatual(texto, abaixode = -1) {
  return espera(JSON.stringify(texto), (t, y0) => {
    const c = window.zunoglifos.cursor();
    return c.y > y0 && c.linha === t.trimEnd() && c.x === [...t].length;
  }, texto, abaixode);
}

// Types `linha` and Enter, and waits for the cursor to stand after `depois` on a lower row.
async function comando(linha, depois = '#') {
  const antes = (await pagina.evaluate(() => window.zunoglifos.cursor())).y;
  await pagina.keyboard.type(linha + '\n');
  await linhaatual(depois, antes);
}

before(async () => {
  servidor = await serve(SITE);
  const opcoes = {headless: true, defaultViewport: {width: 1280, height: ALTURA}};
  if (process.env.FIREFOX) {
    navegador = await puppeteer.launch({...opcoes, browser: 'firefox', executablePath: process.env.FIREFOX});
  } else {
    perfil = fs.mkdtempSync(path.join(os.tmpdir(), 'zuno-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update',
                  '--disable-sync', `--user-data-dir=${perfil}`];
    if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
    navegador = await puppeteer.launch({...opcoes, executablePath: achachromium(), args});
  }
  pagina = await navegador.newPage();
  if (LENTO > 1) await pagina.emulateCPUThrottling(LENTO);
  await pagina.evaluateOnNewDocument(semguarda);
  await pagina.evaluateOnNewDocument(leitores);
  await pagina.goto(`http://127.0.0.1:${servidor.address().port}/`);
  await linhaatual('#');
  // Two rows of ▓ one over the other at any width: 3 directories and a file of 157 granules,
  // of 256.
  await comando('criad docs');
  await comando('criad docs\\cartas');
  await comando('criad fotos');
  await comando('criaa a_gy.txt', 'Digite o tamanho do arquivo: ');
  await comando('80000');
});

after(async () => {
  if (navegador) await navegador.close();
  if (servidor) await new Promise((fim) => servidor.close(fim));
  if (perfil) fs.rmSync(perfil, {recursive: true, force: true});
});

// The window `largura` wide; then the page's font size and columns, once the page has sized
// its terminal for it: its resize handler runs in the animation frame after the resize event,
// and the terminal takes its new columns in a callback of its writes.
async function alarga(largura) {
  await pagina.setViewport({width: largura, height: ALTURA});
  await espera(`a window ${largura} px wide`, (l) => window.innerWidth === l, largura);
  await pagina.evaluate(() => new Promise((pronto) => requestAnimationFrame(() => requestAnimationFrame(pronto))));
  await pagina.evaluate(() => new Promise((pronto) => window.zunoTerminal.write('', pronto)));
  return pagina.evaluate(() => ({fonte: window.zunoTerminal.options.fontSize, colunas: window.zunoTerminal.cols}));
}

// The terminal on screen: its rows' text, the screenshot of its box, where its cells are in it.
async function fotografa() {
  const g = await pagina.evaluate(() => {
    const caixa = document.getElementById('terminal').getBoundingClientRect();
    const tela = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
    const x = Math.floor(caixa.left + scrollX), y = Math.floor(caixa.top + scrollY);
    const linhas = [...document.querySelectorAll('#terminal .xterm-rows > div')].map((d) => {
      const r = d.getBoundingClientRect();
      return {topo: r.top + scrollY - y, fim: r.bottom + scrollY - y};
    });
    return {clip: {x, y, width: Math.ceil(caixa.right + scrollX) - x, height: Math.ceil(caixa.bottom + scrollY) - y},
            esquerda: tela.left + scrollX - x, celula: tela.width / window.zunoTerminal.cols, linhas};
  });
  // Without captureBeyondViewport, the window keeps its size: a resize would size the page again.
  const png = Buffer.from(await pagina.screenshot({clip: g.clip, captureBeyondViewport: false}));
  return {png, imagem: lepng(png), tela: await pagina.evaluate(() => window.zunoglifos.tela()), ...g};
}

// The brightest pixel of each pixel row from y0 to y1 (not included), over the pixel columns x0
// to x1 (not included).
function brilhos(foto, y0, y1, x0, x1) {
  const r = [];
  for (let y = y0; y < y1; y++) {
    let m = 0;
    for (let x = x0; x < x1; x++) m = Math.max(m, foto.imagem.luz(x, y));
    r.push(m);
  }
  return r;
}

// The pixels of cell (linha, coluna), by rows of pixels from the cell's top: its brightest in
// each row.
function celula(foto, linha, coluna) {
  const x0 = Math.ceil(foto.esquerda + coluna * foto.celula);
  const x1 = Math.floor(foto.esquerda + (coluna + 1) * foto.celula);
  return brilhos(foto, Math.round(foto.linhas[linha].topo), Math.round(foto.linhas[linha].fim), x0, x1);
}

// The brightest pixel of each pixel row from the middle of row `linha` to the middle of the next,
// over the pixel columns x0 to x1 (not included).
function juncao(foto, linha, x0, x1) {
  const de = Math.round((foto.linhas[linha].topo + foto.linhas[linha].fim) / 2);
  const ate = Math.round((foto.linhas[linha + 1].topo + foto.linhas[linha + 1].fim) / 2);
  return brilhos(foto, de, ate, x0, x1);
}

const DIGITADO = 'a_gy.txt jpq';

// What is wrong with the glyphs in `foto`, one line each.
function confere(foto) {
  const erros = [];
  const tela = foto.tela;
  // The typed line: its letters that sit on the baseline (a t x) end where it is; the
  // underscore and the descenders are lit below it.
  const y = tela.lastIndexOf('#' + DIGITADO);
  const pe = Math.max(...[...'atx'].map((c) => celula(foto, y, 1 + DIGITADO.indexOf(c)).findLastIndex((v) => v >= TEXTO)));
  if (pe < 0) erros.push('the typed line\'s letters are not lit');
  for (const c of '_gyjpq') {
    const abaixo = celula(foto, y, 1 + DIGITADO.indexOf(c)).slice(pe + 1);
    if (!abaixo.some((v) => v >= TEXTO)) erros.push(`"${c}" has no lit pixel below the baseline (row ${pe} of its cell): ${celula(foto, y, 1 + DIGITADO.indexOf(c))}`);
  }
  // The tree: "├──fotos" over "└──docs", the line down from ├ into └ unbroken, and along ├──.
  const a = tela.lastIndexOf('#arvore');
  const r = tela.findIndex((l, i) => i > a && l.startsWith('├──fotos') && tela[i + 1].startsWith('└──docs'));
  if (r < 0) {
    erros.push('no tree on screen');
  } else {
    const desce = juncao(foto, r, Math.ceil(foto.esquerda), Math.floor(foto.esquerda + foto.celula));
    if (!desce.every((v) => v >= TEXTO)) erros.push(`the tree's line from ├ down into └ has a dark row: ${desce}`);
    const x0 = Math.ceil(foto.esquerda + foto.celula / 2), x1 = Math.floor(foto.esquerda + 3 * foto.celula);
    const y0 = Math.round(foto.linhas[r].topo), y1 = Math.round(foto.linhas[r].fim);
    let inteira = false;
    for (let yy = y0; yy < y1 && !inteira; yy++) {
      inteira = true;
      for (let x = x0; x < x1; x++) if (foto.imagem.luz(x, yy) < TEXTO) inteira = false;
    }
    if (!inteira) erros.push('no row of pixels runs lit along ├──');
  }
  // The map: the last two rows of ▓ one over the other, the pixels between them lit in every row.
  const m = tela.lastIndexOf('#mapa');
  let par = -1;
  for (let i = tela.length - 2; i > m; i--) if (tela[i].includes('▓') && tela[i + 1].includes('▓') && par < 0) par = i;
  if (par < 0) {
    erros.push('no two rows of ▓ on screen');
  } else {
    const comum = [...tela[par]].map((c, i) => c === '▓' && [...tela[par + 1]][i] === '▓' ? i : -1).filter((i) => i >= 0);
    const x0 = Math.ceil(foto.esquerda + comum[0] * foto.celula);
    const x1 = Math.floor(foto.esquerda + (comum[comum.length - 1] + 1) * foto.celula);
    const entre = juncao(foto, par, x0, x1);
    if (!entre.every((v) => v >= MAPA)) erros.push(`the map's rows of ▓ do not touch: ${entre}`);
  }
  return erros;
}

test('every font size the page picks draws the underscore, the descenders, the tree and the map whole', async (t) => {
  // One window width for each size, from the page's own sizing.
  const tamanhos = new Map();
  for (let l = LARGURAS.de; l <= LARGURAS.ate; l += LARGURAS.passo) {
    const {fonte, colunas} = await alarga(l);
    if (!tamanhos.has(fonte)) tamanhos.set(fonte, {largura: l, colunas});
  }
  assert.ok(tamanhos.size > 1, `one size at every width: ${[...tamanhos.keys()]}`);
  for (const [fonte, {largura, colunas}] of [...tamanhos].sort((a, b) => a[0] - b[0])) {
    await t.test(`${fonte} px (a window ${largura} px wide, ${colunas} columns)`, async () => {
      await pagina.setViewport({width: largura, height: ALTURA});
      await espera(`${fonte} px and ${colunas} columns`, (f, c) =>
        window.zunoTerminal.options.fontSize === f && window.zunoTerminal.cols === c, fonte, colunas);
      await comando('arvore');
      await comando('mapa');
      const antes = (await pagina.evaluate(() => window.zunoglifos.cursor())).y;
      await pagina.keyboard.type(DIGITADO);
      try {
        await linhaatual('#' + DIGITADO, antes - 1);
        await espera('the screen drawn', () => window.zunoglifos.desenhada());
        const foto = await fotografa();
        if (PASTA) fs.writeFileSync(path.join(PASTA, `glifos-${fonte}.png`), foto.png);
        assert.deepEqual(confere(foto), []);
      } finally {
        // The typed line given up, for the next size's commands.
        await pagina.keyboard.down('Control');
        await pagina.keyboard.press('KeyU');
        await pagina.keyboard.up('Control');
        await linhaatual('#', antes - 1);
      }
    });
  }
});
