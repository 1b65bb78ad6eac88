// What the browser tests of the page share: a static server of the site, the browser, and a page
// of it with the terminal's buffer to read (Pagina). A test file's before() starts the server and
// the browser (comeca), its after() stops them (termina).
//
// The test files take: SITE [PNG [ZUNO]] as their arguments (puppeteer-core on NODE_PATH);
// ZUNO_PROGRAMA in the environment names the native program, ZUNO_LENTO=N makes every page's
// CPU N times slower.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const {achachromium} = require('./navegador.js');

const SITE = path.resolve(process.argv[2] || 'build/web/site');
const PROGRAMA = process.env.ZUNO_PROGRAMA;
// ZUNO_LENTO=N: every page's CPU N times slower (puppeteer's emulateCPUThrottling), to find a
// test that passes only on a quick machine.
const LENTO = Number(process.env.ZUNO_LENTO) || 1;
const PRAZO = 10000 * LENTO;  // ms a state of the screen may take before the test fails

// A plain static server of the site: the files and their types, no special headers. A name
// that the site lacks is looked for among the test's volume files, as a teacher's lab beside
// the page. Every path asked for is kept in `pedidos`, as it came.
const pedidos = [];
// The test's volume files, served beside the site (arquivo() writes one).
const pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'zuno-volumes-'));
process.on('exit', () => fs.rmSync(pasta, {recursive: true, force: true}));
function serve(site) {
  const tipos = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                 '.css': 'text/css', '.png': 'image/png'};
  const servidor = http.createServer((pedido, resposta) => {
    pedidos.push(pedido.url);
    const nome = decodeURIComponent(new URL(pedido.url, 'http://x').pathname);
    let arquivo = path.join(site, nome === '/' ? 'index.html' : nome);
    if (!arquivo.startsWith(site + path.sep)) {
      resposta.writeHead(403).end();
      return;
    }
    if (!fs.existsSync(arquivo)) arquivo = path.join(pasta, path.basename(nome));
    // A lab named "lento" comes slowly, as from a busy server.
    const atraso = /lento/.test(nome) ? 500 : 0;
    setTimeout(() => fs.readFile(arquivo, (erro, dados) => {
      if (erro) {
        resposta.writeHead(404).end();
        return;
      }
      resposta.writeHead(200, {'Content-Type': tipos[path.extname(arquivo)] || 'application/octet-stream'});
      resposta.end(dados);
    }), atraso);
  });
  return new Promise((pronto) => servidor.listen(0, '127.0.0.1', () => pronto(servidor)));
}

let navegador, servidor, perfil, endereco, baixados;
const erros = [];  // every page error and console error of every page opened

// FIREFOX=PATH: the tests drive that Firefox (through WebDriver BiDi) instead of Chromium; what
// only Chromium's protocol does (downloads to a folder, touch, the accessibility tree, a slower
// CPU) a test then skips.
const FIREFOX = process.env.FIREFOX || '';

// Starts the server and the browser, for a test file's before(); {navegador, endereco}.
async function comeca() {
  servidor = await serve(SITE);
  endereco = `http://127.0.0.1:${servidor.address().port}/`;
  if (FIREFOX) {
    navegador = await puppeteer.launch({browser: 'firefox', executablePath: FIREFOX, headless: true,
                                        defaultViewport: {width: 900, height: 640}});
    return {navegador, endereco};
  }
  perfil = fs.mkdtempSync(path.join(os.tmpdir(), 'zuno-chromium-'));
  const opcoes = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update',
                  '--disable-sync', `--user-data-dir=${perfil}`];
  if (process.getuid?.() === 0) opcoes.push('--no-sandbox');  // Chromium refuses root otherwise
  navegador = await puppeteer.launch({executablePath: achachromium(), headless: true,
                                      args: opcoes, defaultViewport: {width: 900, height: 640}});
  // Downloads go to a folder of the test's, each under the id the browser gives it.
  baixados = {pasta: fs.mkdtempSync(path.join(os.tmpdir(), 'zuno-baixados-')), sessao: null};
  baixados.sessao = await navegador.target().createCDPSession();
  await baixados.sessao.send('Browser.setDownloadBehavior',
                             {behavior: 'allowAndName', downloadPath: baixados.pasta, eventsEnabled: true});
  return {navegador, endereco};
}

// Stops them, for its after().
async function termina() {
  if (navegador) await navegador.close();
  if (servidor) await new Promise((fim) => servidor.close(fim));
  if (perfil) fs.rmSync(perfil, {recursive: true, force: true});
  if (baixados) fs.rmSync(baixados.pasta, {recursive: true, force: true});
}

// What the test reads of the terminal, put in the page before its own scripts run.
function leitores() {
  window.zunoteste = {
    linha(y) {
      const l = window.zunoTerminal.buffer.active.getLine(y);
      return l ? l.translateToString(true).replace(/ +$/, '') : '';
    },
    linhas() {
      const b = window.zunoTerminal.buffer.active;
      const r = [];
      for (let y = 0; y < b.length; y++) r.push(this.linha(y));
      return r;
    },
    tela() {
      const b = window.zunoTerminal.buffer.active;
      return this.linhas().slice(b.baseY, b.baseY + window.zunoTerminal.rows);
    },
    cursor() {
      const b = window.zunoTerminal.buffer.active;
      const y = b.baseY + b.cursorY;
      return {y, x: b.cursorX, linha: this.linha(y)};
    },
    // The colour of a cell: 'default', or the palette's index.
    cor(y, x) {
      const c = window.zunoTerminal.buffer.active.getLine(y).getCell(x);
      return c.isFgDefault() ? 'default' : c.isFgPalette() ? c.getFgColor() : 'rgb';
    },
    continua(y) {
      return window.zunoTerminal.buffer.active.getLine(y).isWrapped;
    },
    // The line that the terminal wrapped into the rows that end at row y, whole.
    logica(y) {
      let inicio = y;
      while (inicio > 0 && this.continua(inicio)) inicio--;
      let s = '';
      for (let i = inicio; i < y; i++) s += window.zunoTerminal.buffer.active.getLine(i).translateToString(false);
      return s + this.linha(y);
    },
  };
}

// The page's storage off, as a fresh browser whose user turned it off: every test's session
// starts on an empty volume unless the test turns it on (or opens the page with it as it comes).
function semguarda() {
  try {
    if (localStorage.getItem('zuno.guarda') === null) localStorage.setItem('zuno.guarda', '0');
  } catch (e) { /* no storage */ }
}

// The storage control as it comes, on, at the tab's first page: what an earlier test left
// of it goes, and what the test itself does with it then stays across its reloads.
function comovemfresco() {
  try {
    if (sessionStorage.getItem('zuno.teste') === null) {
      localStorage.removeItem('zuno.guarda');
      sessionStorage.setItem('zuno.teste', '1');
    }
  } catch (e) { /* no storage */ }
}

class Pagina {
  // `comovem`: the browser's storage as a fresh browser has it, on by default.
  static async abre(url, comovem = false, contexto = navegador) {
    const p = new Pagina();
    p.page = await contexto.newPage();
    if (LENTO > 1 && !FIREFOX) await p.page.emulateCPUThrottling(LENTO);
    await p.page.evaluateOnNewDocument(comovem ? comovemfresco : semguarda);
    // The browser's leave-page question, asked after a change kept nowhere: a test that leaves
    // says yes (one test asks whether it would be asked). The page's own questions are answered
    // by `responde`, yes unless a test says otherwise.
    p.responde = (d) => d.accept();
    p.page.on('dialog', (d) => {
      if (d.type() === 'beforeunload') d.accept();
      else p.responde(d);
    });
    p.page.on('pageerror', (e) => erros.push(`${url}: ${e.message}`));
    p.page.on('console', (m) => {
      // The browser's own line for the missing lab that a test asks for.
      const esperado = url.includes('volume=nenhum.json') && /status of 404/.test(m.text());
      if (m.type() === 'error' && !esperado) erros.push(`${url}: console: ${m.text()}`);
    });
    await p.page.evaluateOnNewDocument(leitores);
    await p.page.goto(url);
    await p.prompt();
    return p;
  }

  async fecha() {
    await this.page.close();
  }

  le(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  tela() {
    return this.le(() => window.zunoteste.tela());
  }

  cursor() {
    return this.le(() => window.zunoteste.cursor());
  }

  // Waits until fn(...args), run in the page, is true.
  async espera(oque, fn, ...args) {
    try {
      await this.page.waitForFunction(fn, {polling: 'raf', timeout: PRAZO}, ...args);
    } catch (e) {
      const tela = await this.tela().catch(() => []);
      throw new Error(`the screen never showed ${oque}; it shows:\n${tela.join('\n')}`);
    }
  }

  // The line at the cursor is `texto`, the cursor right after it (lines are read without
  // their trailing blanks).
  linhaatual(texto) {
    return this.espera(JSON.stringify(texto), (t) => {
      const c = window.zunoteste.cursor();
      return c.linha === t.trimEnd() && c.x === [...t].length;
    }, texto);
  }

  prompt() {
    return this.linhaatual('#');
  }

  // The number of the session shown (data-sessao): each new one's is higher.
  sessao() {
    return this.le(() => Number(document.getElementById('sessao').dataset.sessao || 0));
  }

  // Does `acao` and waits for a new session, by its number, at its first prompt under its banner.
  async novasessao(acao) {
    const antes = await this.sessao();
    await acao();
    await this.espera(`a new session after session ${antes}`, (n, b) => {
      const t = window.zunoteste.tela();
      return Number(document.getElementById('sessao').dataset.sessao) > n &&
        b.every((l, i) => t[i] === l) && window.zunoteste.cursor().linha === '#';
    }, antes, BANNER.slice(0, 7));
  }

  // The line of the terminal above the cursor's, whole (as the terminal wrapped it).
  async acima() {
    return this.le((y) => window.zunoteste.logica(y), (await this.cursor()).y - 1);
  }

  // The page's notice `chave` (#avisos), or null when there is none.
  aviso(chave) {
    return this.le((k) => {
      const e = document.querySelector(`#avisos [data-aviso="${k}"]`);
      return e ? e.textContent : null;
    }, chave);
  }

  // Types `linha` and Enter, and waits for the cursor to stand after `depois` on a lower row.
  async comando(linha, depois = '#') {
    const antes = (await this.cursor()).y;
    await this.page.keyboard.type(linha + '\n');
    await this.espera(`${JSON.stringify(depois)} after ${JSON.stringify(linha)}`, (y0, d) => {
      const c = window.zunoteste.cursor();
      return c.y > y0 && c.linha === d.trimEnd() && c.x === [...d].length;
    }, antes, depois);
  }

  tecla(nome, vezes = 1) {
    return (async () => {
      for (let i = 0; i < vezes; i++) await this.page.keyboard.press(nome);
    })();
  }

  async ctrl(letra) {
    await this.page.keyboard.down('Control');
    await this.page.keyboard.press(`Key${letra.toUpperCase()}`);
    await this.page.keyboard.up('Control');
  }

  digita(texto) {
    return this.page.keyboard.type(texto);
  }

  // The row of the last line on screen that holds `texto`, as a buffer row.
  async onde(texto) {
    const y = await this.le((t) => {
      const l = window.zunoteste.linhas();
      for (let i = l.length - 1; i >= 0; i--) if (l[i].includes(t)) return i;
      return -1;
    }, texto);
    assert.notEqual(y, -1, `${JSON.stringify(texto)} is not on screen:\n${(await this.tela()).join('\n')}`);
    return y;
  }

  linhas(de, ate) {
    return this.le((a, b) => window.zunoteste.linhas().slice(a, b), de, ate);
  }

  // Opens the volume file at `arquivo` through the page's button, as a person picks it.
  async abrevolume(arquivo) {
    const [escolha] = await Promise.all([this.page.waitForFileChooser({timeout: PRAZO}),
                                         this.page.click('#abre')]);
    await escolha.accept([arquivo]);
  }

  // The bytes that the page's download button gives, and the file's name it suggests.
  async baixa(botao = '#baixa') {
    const s = baixados.sessao;
    let inicio, progresso;
    const feito = new Promise((pronto, falha) => {
      let guid = null, nome = null;
      inicio = (e) => {
        guid = e.guid;
        nome = e.suggestedFilename;
      };
      progresso = (e) => {
        if (e.guid !== guid) return;
        if (e.state === 'completed') pronto({nome, bytes: fs.readFileSync(path.join(baixados.pasta, guid))});
        if (e.state === 'canceled') falha(new Error('the download was canceled'));
      };
      s.on('Browser.downloadWillBegin', inicio);
      s.on('Browser.downloadProgress', progresso);
    });
    let prazo;
    try {
      await this.page.click(botao);
      return await Promise.race([feito, new Promise((_, falha) => {
        prazo = setTimeout(() => falha(new Error('no download came')), PRAZO);
      })]);
    } finally {
      clearTimeout(prazo);
      s.off('Browser.downloadWillBegin', inicio);
      s.off('Browser.downloadProgress', progresso);
    }
  }
}

const BANNER = [
  ' \\|/ ____ \\|/ ,---------.',
  '  @~/ ,. \\~@  | ZUNO!!! |',
  ' /_( \\__/ )_\\  )--------\'',
  '----\\__U_/-----------',
  '',
  'Welcome to ZUNO 99 - Kernel 1.6.1',
  '',
  '#',
];

function arquivo(nome, bytes) {
  const f = path.join(pasta, nome);
  fs.writeFileSync(f, bytes);
  return f;
}

module.exports = {SITE, PROGRAMA, LENTO, PRAZO, FIREFOX, comeca, termina, pedidos, pasta, erros, arquivo,
                  leitores, semguarda, Pagina, BANNER};
