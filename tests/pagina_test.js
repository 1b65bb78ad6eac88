// The web page in a real browser: headless Chromium (the system's, through puppeteer-core)
// opens build/web/site from a static server on 127.0.0.1 that this test starts and stops, and
// once from its file:// address, types at the terminal and reads the terminal's own buffer
// (window.zunoTerminal), as tela_test.py reads pyte's screen. Every step waits for a state of
// that buffer, with a deadline for failure, never for a fixed time.
//
// Usage: node pagina_test.js SITE [PNG [ZUNO]]   (puppeteer-core on NODE_PATH; PNG: where the
// picture of the page for the README goes; ZUNO: the native program with its line editor, whose
// screen on an emulated terminal the page's must equal, key for key). ZUNO_PROGRAMA in the
// environment names the native program that reads and writes the volume files the page opens
// and downloads.
'use strict';

const assert = require('node:assert/strict');
const {test, before, after} = require('node:test');
const {execFileSync, spawnSync} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const {SITE, PROGRAMA, PRAZO, comeca, termina, pedidos, erros, arquivo, leitores, Pagina,
       BANNER} = require('./pagina_comum.js');

const FOTO = process.argv[3];
const NATIVO = process.argv[4];
let navegador, endereco;
before(async () => ({navegador, endereco} = await comeca()));
after(termina);

const AMARELO = 11;  // the program's colour 14, granules in use
const BRANCO = 15;   // its colour 15, free granules
const VERDE = 10;    // its colour 10, the welcome line

test('the banner, the welcome line and the first prompt, in their colours', async () => {
  const p = await Pagina.abre(endereco);
  try {
    assert.deepEqual((await p.tela()).slice(0, 8), BANNER);
    assert.equal(await p.le(() => window.zunoTerminal.cols), 80);
    assert.equal(await p.le(() => window.zunoTerminal.rows), 25);
    const cores = await p.le(() => [[0, 1], [0, 14], [3, 0], [5, 0], [5, 32], [7, 0]]
        .map(([y, x]) => window.zunoteste.cor(y, x)));
    // magenta 13, red 4 (its dark shade), cyan 3, the welcome line light green, the prompt as
    // the terminal writes by default
    assert.deepEqual(cores, [13, 1, 6, VERDE, VERDE, 'default']);
  } finally {
    await p.fecha();
  }
});

test('a tree, and the map of four rows of 80, 80, 80 and 26 cells wrapped by the terminal', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.comando('criad docs');
    await p.comando('criad docs\\cartas');
    await p.comando('criad dados');
    await p.comando('arvore');
    let y = await p.onde('#arvore');
    assert.deepEqual(await p.linhas(y + 1, y + 6),
                     ['RAIZ', '├──dados', '└──docs', '   └──cartas', '#']);
    await p.comando('mapa');
    y = (await p.onde('#mapa')) + 1;
    assert.deepEqual(await p.linhas(y, y + 5), [
      ' '.repeat(10) + '▓'.repeat(3) + '░'.repeat(67), '░'.repeat(80), '░'.repeat(80),
      '░'.repeat(26), '#']);
    const { cores, continua } = await p.le((y0) => ({
      cores: [[y0, 10], [y0, 12], [y0, 13], [y0, 79], [y0 + 1, 0], [y0 + 3, 25], [y0 + 4, 0]]
          .map(([a, b]) => window.zunoteste.cor(a, b)),
      continua: [0, 1, 2, 3].map((i) => window.zunoteste.continua(y0 + i)),
    }), y);
    assert.deepEqual(cores, [AMARELO, AMARELO, BRANCO, BRANCO, BRANCO, BRANCO, 'default']);
    assert.deepEqual(continua, [false, true, true, true]);  // one line of the program's
  } finally {
    await p.fecha();
  }
});

test('the size question takes "100 abc" as natively, and refuses what is not above 0', async () => {
  const p = await Pagina.abre(endereco);
  try {
    const pergunta = 'Digite o tamanho do arquivo: ';
    const erro = 'Erro: Tamanho precisa ser maior que 0';
    await p.comando('criaa a', pergunta);
    await p.comando('0', pergunta);
    await p.comando('xy', pergunta);
    await p.comando('100 abc');
    const y = (await p.cursor()).y;
    assert.deepEqual(await p.linhas(y - 8, y + 1), [
      '#criaa a',
      pergunta + '0',
      erro,
      pergunta + 'xy',
      erro,
      pergunta + erro,  // "y": the same again, on the question's line
      pergunta + '100 abc',
      '#Comando ou nome de arquivo invalido',  // "abc", read as the next command line
      '#',
    ]);
    await p.comando('verd');
    assert.match((await p.tela()).join('\n'), /^a {19}100 /m);
  } finally {
    await p.fecha();
  }
});

test('Tab completes a nested path from the volume; a second Tab lists the choices', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.comando('criad docs');
    await p.comando('criad docs\\cartas');
    await p.comando('criaa docs\\cartas\\velho.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('700');
    await p.comando('criad dados');
    await p.digita('vers');
    await p.tecla('Tab');
    await p.digita('docs\\');
    await p.linhaatual('#verset docs\\');  // a space after a word that takes a path
    await p.ctrl('u');
    await p.digita('verd docs\\ca');
    await p.tecla('Tab');
    await p.digita('|');
    await p.linhaatual('#verd docs\\cartas|');  // nothing after a directory
    await p.ctrl('u');
    await p.digita('deletaa docs\\cartas\\v');
    await p.tecla('Tab');
    await p.digita('|');
    await p.linhaatual('#deletaa docs\\cartas\\velho.txt|');
    await p.ctrl('u');
    await p.digita('verd d');
    await p.tecla('Tab', 2);
    await p.espera('the list of choices', () => window.zunoteste.tela().includes('dados\\  docs\\'));
    await p.linhaatual('#verd d');
    const y = (await p.cursor()).y;
    assert.deepEqual(await p.linhas(y - 2, y + 1), ['#verd d', 'dados\\  docs\\', '#verd d']);
    await p.tecla('Tab');  // a third lists them again
    await p.espera('the list again', (y0) => window.zunoteste.cursor().y === y0 + 2, y);
    await p.ctrl('u');
    await p.comando('');
  } finally {
    await p.fecha();
  }
});

test('Up and Down go through the command lines, never the size answers', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.comando('ver');
    await p.comando('criaa b', 'Digite o tamanho do arquivo: ');
    await p.comando('5');
    await p.tecla('ArrowUp');
    await p.linhaatual('#criaa b');
    await p.tecla('ArrowUp');
    await p.linhaatual('#ver');
    await p.tecla('ArrowUp');  // the oldest stays
    await p.linhaatual('#ver');
    await p.tecla('ArrowDown');
    await p.linhaatual('#criaa b');
    await p.tecla('ArrowDown');
    await p.linhaatual('#');
    await p.tecla('ArrowUp', 2);
    await p.linhaatual('#ver');
    await p.comando('');
    const y = (await p.cursor()).y;
    assert.deepEqual(await p.linhas(y - 2, y + 1), ['#ver', 'ZUNO 99 Kernel 1.6.1', '#']);
  } finally {
    await p.fecha();
  }
});

test('the editing keys move and delete as at the native prompt', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.digita('cria docs');
    await p.tecla('Home');
    await p.tecla('ArrowRight', 4);
    await p.digita('d');
    await p.espera('"d" inserted', () => {  // the cursor right after it
      const c = window.zunoteste.cursor();
      return c.linha === '#criad docs' && c.x === 6;
    });
    await p.tecla('End');
    await p.tecla('Backspace');
    await p.tecla('ArrowLeft', 2);
    await p.tecla('Delete');
    await p.espera('"criad dc"', () => window.zunoteste.cursor().linha === '#criad dc');
    await p.ctrl('a');
    await p.ctrl('k');
    await p.linhaatual('#');
    await p.digita('xx ver');
    await p.tecla('ArrowLeft', 3);
    await p.ctrl('u');
    await p.espera('"ver" alone', () => window.zunoteste.cursor().linha === '#ver');
    await p.ctrl('e');
    await p.comando('');
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], 'ZUNO 99 Kernel 1.6.1');
    // A line longer than the row wraps at the terminal's edge and is edited across it.
    const y = (await p.cursor()).y;
    await p.digita('a'.repeat(85));
    await p.espera('the line wrapped after 79', (y0) =>
      window.zunoteste.linha(y0 + 1) === 'a'.repeat(6), y);
    await p.ctrl('a');
    await p.digita('X');
    await p.espera('X first', (y0) => window.zunoteste.linha(y0) === '#X' + 'a'.repeat(78) &&
      window.zunoteste.linha(y0 + 1) === 'a'.repeat(7), y);
    assert.deepEqual(await p.cursor(), {y, x: 2, linha: '#X' + 'a'.repeat(78)});
    await p.ctrl('u');
    await p.comando('');
  } finally {
    await p.fecha();
  }
});

test('Ctrl-C abandons the line and the size question; the volume stays as it was', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.digita('criad docs');
    await p.linhaatual('#criad docs');
    await p.ctrl('c');
    await p.prompt();
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], '#criad docs^C');
    // Keys after it, in the same paste, go with the line however many they are: nothing of
    // them runs (the verd below finds the volume empty).
    await p.le((t) => window.zunoTerminal.paste(t), `criad um\x03${'x'.repeat(3000)}\rcriad dois\r`);
    await p.prompt();
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], '#criad um^C');
    await p.comando('criaa a', 'Digite o tamanho do arquivo: ');
    await p.digita('12');
    await p.linhaatual('Digite o tamanho do arquivo: 12');
    await p.ctrl('c');
    await p.prompt();
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], 'Digite o tamanho do arquivo: 12^C');
    await p.comando('verd');
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], ' Arquivo nao encontrado');
    await p.comando('mapa');
    assert.equal((await p.linhas((await p.cursor()).y - 4))[0], ' '.repeat(10) + '░'.repeat(70));
  } finally {
    await p.fecha();
  }
});

// The page's line after a session, with the storage off and on.
const FIM = 'Sessão encerrada. Tecle Enter para outra, num volume vazio; baixe este antes.';
const FIMGUARDADO = 'Sessão encerrada. Tecle Enter para outra, neste volume (guardado no navegador).';

test('shutdown and Ctrl-D end the session; Enter starts a fresh one', async () => {
  const p = await Pagina.abre(endereco);
  const fim = FIM;
  try {
    await p.comando('criad x');
    await p.digita('shutdown\n');
    await p.espera('the end after shutdown', (f) => window.zunoteste.cursor().linha === '' &&
      window.zunoteste.tela().includes(f), fim);
    let y = (await p.cursor()).y;
    assert.deepEqual(await p.linhas(y - 2, y), ['#shutdown', fim]);
    await p.novasessao(() => p.tecla('Enter'));
    await p.tecla('ArrowUp');  // the new session's history is empty
    await p.comando('verd');
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], ' Arquivo nao encontrado');
    await p.ctrl('d');
    await p.espera('the end after Ctrl-D', (f) => window.zunoteste.cursor().linha === '' &&
      window.zunoteste.tela().includes(f), fim);
    y = (await p.cursor()).y;
    assert.deepEqual(await p.linhas(y - 2, y), ['#', fim]);
    // Typed at once, before the new session has even started: kept, and read in order.
    await p.digita('\nver\n');
    await p.espera('the version below the new banner', () => {
      const t = window.zunoteste.tela();
      return t[7] === '#ver' && t[8] === 'ZUNO 99 Kernel 1.6.1' && t[9] === '#';
    });
  } finally {
    await p.fecha();
  }
});

test('a pasted block runs line by line, size answers included', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.le(() => window.zunoTerminal.paste('criad p1\ncriaa p1\\f\n42\nverd p1\n'));
    await p.espera('the listing of p1', () => window.zunoteste.tela().some((l) => /^ +1 arquivo/.test(l)) &&
      window.zunoteste.cursor().linha === '#');
    const y = await p.onde('#criad p1');
    assert.deepEqual(await p.linhas(y, y + 4), [
      '#criad p1', '#criaa p1\\f', 'Digite o tamanho do arquivo: 42', '#verd p1']);
    assert.match((await p.linhas(y + 4, y + 5))[0], /^f {20}42 /);
  } finally {
    await p.fecha();
  }
});

test('the page works from its file:// address too', async () => {
  const p = await Pagina.abre('file://' + path.join(SITE, 'index.html'));
  try {
    assert.deepEqual((await p.tela()).slice(0, 8), BANNER);
    await p.comando('criad docs');
    await p.digita('ver');
    await p.tecla('Tab', 2);
    await p.espera('the choices', () => window.zunoteste.tela().includes('ver     verd    verset'));
    await p.ctrl('u');
    await p.digita('verd d');
    await p.tecla('Tab');
    await p.comando('');
    assert.match((await p.tela()).join('\n'), /#verd docs\n Arquivo nao encontrado\n#$/m);
  } finally {
    await p.fecha();
  }
});

// ---- The volume's file: download, open, the browser's storage ----


// The native program on the volume file `arquivo`, named as the page names it (without its
// folder), `entrada` typed at it from a pipe.
function nativo(arquivo, entrada, ...opcoes) {
  // In Portuguese, as the page runs it.
  const r = spawnSync(path.resolve(PROGRAMA), [...opcoes, '--volume', path.basename(arquivo)],
                      {cwd: path.dirname(arquivo), input: entrada, encoding: 'utf8',
                       env: {...process.env, LANGUAGE: 'pt_BR'}});
  return {status: r.status, saida: r.stdout, erro: r.stderr};
}


const SEMPROGRAMA = !PROGRAMA && 'no native program in ZUNO_PROGRAMA';

test('the download is the file a native save makes: it loads natively, and equals one', {skip: SEMPROGRAMA}, async () => {
  const p = await Pagina.abre(endereco);
  try {
    // Nothing changed yet, so there is no file, as zuno --volume makes none before a change.
    assert.equal(await p.le(() => document.getElementById('baixa').disabled), true);
    await p.comando('criad docs');
    await p.comando('criaa docs\\carta.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('600');
    await p.comando('criad docs\\fotos');
    await p.comando('criaa nota', 'Digite o tamanho do arquivo: ');
    await p.comando('1500');
    await p.comando('deletad docs\\fotos');
    await p.comando('verd docs');
    let y = await p.onde('#verd docs');
    const verd = (await p.linhas(y, (await p.cursor()).y)).join('\n');
    await p.comando('verset nota');
    y = await p.onde('#verset nota');
    const verset = (await p.linhas(y, y + 2)).join('\n');
    const {nome, bytes} = await p.baixa();
    assert.equal(nome, 'volume.json');
    const f = arquivo('baixado.json', bytes);
    const r = nativo(f, 'verd docs\nverset nota\n');
    assert.equal(r.erro, '');
    assert.equal(r.status, 0);
    // Its output into a pipe: each prompt and the line typed are not echoed, and lines keep
    // their trailing blanks.
    const saida = r.saida.replace(/ +\n/g, '\n');
    assert.ok(saida.includes(verd.replace('#verd docs\n', '#')), `${saida}\nwithout\n${verd}`);
    assert.ok(saida.includes(verset.replace('#verset nota\n', '#')), `${saida}\nwithout\n${verset}`);
    // A native save of the same volume writes the same bytes: a change and its undoing, there.
    const copia = arquivo('copia.json', bytes);
    assert.equal(nativo(copia, 'criad z\ndeletad z\n').status, 0);
    assert.deepEqual(fs.readFileSync(copia), bytes);
  } finally {
    await p.fecha();
  }
});

test('the session downloaded is what zuno --echo shows for the lines entered', {skip: SEMPROGRAMA}, async () => {
  const p = await Pagina.abre(endereco);
  try {
    assert.equal(await p.le(() => document.getElementById('baixasessao').disabled), false);
    await p.comando('criad docs');
    await p.comando('criaa docs\\carta.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('600');
    await p.comando('arvore');
    await p.comando('ls');
    await p.comando('verset docs\\carta.txt');
    await p.comando('shutdown', '');
    const {nome, bytes} = await p.baixa('#baixasessao');
    assert.equal(nome, 'volume-sessao.txt');
    const r = spawnSync(path.resolve(PROGRAMA), ['--echo'], {
      input: 'criad docs\ncriaa docs\\carta.txt\n600\narvore\nls\nverset docs\\carta.txt\nshutdown\n',
      env: {PATH: '/usr/bin:/bin', LANG: 'C.UTF-8'}});
    assert.equal(r.status, 0);
    assert.equal(bytes.toString('utf8'), r.stdout.toString('utf8'));
  } finally {
    await p.fecha();
  }
});

// The native program's one line on stderr for a file that it refuses, and its status.
function recusa(f) {
  const r = nativo(f, '');
  assert.equal(r.status, 1);
  assert.equal(r.saida, '');
  assert.match(r.erro, /^zuno: [^\n]+\n$/);
  return r.erro.trimEnd();
}

test('opening a file starts a session on it; one that cannot be used is refused as natively and changes nothing',
     {skip: SEMPROGRAMA}, async () => {
  const bom = arquivo('aula.json', '');
  fs.rmSync(bom);
  assert.equal(nativo(bom, 'criad docs\ncriaa docs\\carta.txt\n600\ncriad jogos\n',
                      '--clock=1999-03-05 09:07').status, 0);
  const ruins = [
    arquivo('mau.json', '{"format": "zuno-volume",\n  "version": 1,\n  oops\n}\n'),
    arquivo('vazio.json', ''),
    arquivo('versao.json', fs.readFileSync(path.join(__dirname, '..', 'fuzz', 'volumes', 'bad-version'))),
    arquivo('gemeos.json', fs.readFileSync(path.join(__dirname, '..', 'fuzz', 'volumes', 'bad-twins'))),
  ];
  const p = await Pagina.abre(endereco);
  try {
    await p.comando('criad antes');
    // Refused at the prompt with a line half typed, and in the size question: the message
    // below the line, the line drawn again, and the session goes on as it was.
    await p.digita('verd');
    await p.linhaatual('#verd');
    for (const f of ruins) {
      const mensagem = recusa(f);
      await p.abrevolume(f);
      await p.espera(JSON.stringify(mensagem), (m) => {
        const t = window.zunoteste;
        const k = t.cursor();
        return k.linha === '#verd' && t.logica(k.y - 1) === m;
      }, mensagem);
    }
    await p.comando('');
    assert.match((await p.tela()).join('\n'), /\n#verd\nantes +<DIR> /);
    await p.comando('criaa meio', 'Digite o tamanho do arquivo: ');
    const mensagem = recusa(ruins[0]);
    await p.abrevolume(ruins[0]);
    await p.espera('the message in the size question', (m) => {
      const t = window.zunoteste;
      return t.cursor().linha === 'Digite o tamanho do arquivo:' && t.logica(t.cursor().y - 1) === m;
    }, mensagem);
    await p.comando('700');
    await p.comando('verd');
    let t = (await p.tela()).join('\n');
    assert.match(t, /\nmeio +700 /);
    assert.equal(await p.le(() => document.getElementById('baixa').disabled), false);

    // A good file, opened while a command waits for its size: that command is dropped with its
    // session, and a new one starts on the file's volume, with its banner.
    await p.comando('criaa largado', 'Digite o tamanho do arquivo: ');
    await p.novasessao(() => p.abrevolume(bom));
    await p.comando('verd');
    t = (await p.tela()).join('\n');
    assert.equal(t.includes('antes'), false);
    assert.equal(t.includes('meio'), false);
    assert.match(t, /\n#verd\njogos +<DIR> +5\/3\/1999 +09:07\ndocs +<DIR> /);
    await p.comando('verd docs');
    assert.match((await p.tela()).join('\n'), /\ncarta +txt +600 +5\/3\/1999 +09:07\n/);
    // Nothing changed since the load: the download is the file as it was opened.
    const baixado = await p.baixa();
    assert.equal(baixado.nome, 'aula.json');
    assert.deepEqual(baixado.bytes, fs.readFileSync(bom));
  } finally {
    await p.fecha();
  }
});

test('the storage control: the volume kept across reloads and sessions while it is on', async () => {
  const p = await Pagina.abre(endereco);
  // What is kept of the volume (that the storage is off is kept too).
  const guardadas = () => p.le(() => Object.keys(localStorage).filter((k) => k.startsWith('zuno') && k !== 'zuno.guarda'));
  const vazio = async () => {
    await p.comando('verd');
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], ' Arquivo nao encontrado');
  };
  try {
    // Off: nothing is kept, and a reload starts empty, as every run of the system.
    assert.equal(await p.le(() => document.getElementById('guarda').checked), false);
    await p.comando('criad perdido');
    assert.deepEqual(await guardadas(), []);
    await p.page.reload();
    await p.prompt();
    await vazio();

    // On: kept after every change, loaded by the next session and after a reload.
    await p.page.click('#guarda');
    await p.comando('criad guardado');
    await p.comando('criaa guardado\\a.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('99');
    await p.page.reload();
    await p.prompt();
    assert.equal(await p.le(() => document.getElementById('guarda').checked), true);
    await p.comando('verd guardado');
    assert.match((await p.linhas((await p.cursor()).y - 3))[0], /^a +txt +99 /);
    await p.comando('deletaa guardado\\a.txt');
    await p.digita('shutdown\n');
    await p.espera('the end', (f) => window.zunoteste.tela().includes(f), FIMGUARDADO);
    await p.novasessao(() => p.tecla('Enter'));
    await p.comando('verd guardado');
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], ' Arquivo nao encontrado');
    await p.comando('verd');
    assert.match((await p.linhas((await p.cursor()).y - 3))[0], /^guardado +<DIR> /);

    // A kept text that cannot be used: main's message under the banner, and an empty volume.
    await p.le(() => localStorage.setItem('zuno.v:volume.json', JSON.stringify(
      {texto: '{"format": "zuno-volume", "version": 2}', quando: 1})));
    await p.page.reload();
    await p.prompt();
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0],
                 'zuno: volume.json: na linha 1, coluna 38: versao 2: este zuno le a versao 1');
    await vazio();

    // Off again: what was kept is forgotten.
    await p.page.click('#guarda');
    assert.deepEqual(await guardadas(), []);
    await p.comando('criad solto');
    assert.deepEqual(await guardadas(), []);
    await p.page.reload();
    await p.prompt();
    assert.equal(await p.le(() => document.getElementById('guarda').checked), false);
    await vazio();
  } finally {
    await p.le(() => localStorage.clear()).catch(() => {});
    await p.fecha();
  }
});

test('nothing lost: storage on by default, an empty volume after asking, the leave-page question', async () => {
  const p = await Pagina.abre(endereco, true);
  const pergunta = () => p.le(() => {
    const e = new Event('beforeunload', {cancelable: true});
    window.dispatchEvent(e);
    return e.defaultPrevented;
  });
  const respostas = [];
  p.responde = (d) => {
    respostas.push(d.message());
    if (respostas.length === 1) d.dismiss();
    else d.accept();
  };
  try {
    assert.equal(await p.le(() => document.getElementById('guarda').checked), true);
    await p.comando('criad guardado');
    assert.equal(await pergunta(), false, 'kept: nothing to ask');
    await p.page.reload();
    await p.prompt();
    await p.comando('verd');
    assert.match((await p.linhas((await p.cursor()).y - 3))[0], /^guardado +<DIR> /);
    await p.digita('shutdown\n');
    await p.espera('the end', (f) => window.zunoteste.tela().includes(f), FIMGUARDADO);
    await p.novasessao(() => p.tecla('Enter'));

    // "Novo volume vazio": refused, nothing changes; accepted, an empty one, kept as such,
    // and the one before kept too, under its own name.
    await p.page.click('#novo');
    await p.comando('verd');
    assert.match((await p.linhas((await p.cursor()).y - 3))[0], /^guardado +<DIR> /);
    await p.novasessao(() => p.page.click('#novo'));
    assert.equal(respostas.length, 2);
    assert.match(respostas[0], /volume vazio/);
    await p.comando('verd');
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], ' Arquivo nao encontrado');
    await p.page.reload();
    await p.prompt();
    await p.comando('verd');
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], ' Arquivo nao encontrado');
    assert.deepEqual(await p.le(() => [...document.querySelectorAll('#guardados-lista li')]
      .map((li) => li.dataset.nome)), ['volume.json']);

    // Off: the question is armed by a change, and a download disarms it.
    await p.page.click('#guarda');
    assert.equal(await pergunta(), false, 'off, nothing changed');
    await p.comando('criad solto');
    assert.equal(await pergunta(), true, 'off, a change');
    await p.baixa();
    assert.equal(await pergunta(), false, 'downloaded');
    await p.comando('criad outro');
    assert.equal(await pergunta(), true, 'off, another change');
    await p.digita('shutdown\n');
    await p.espera('the end', (f) => window.zunoteste.tela().includes(f), FIM);
    const y = (await p.cursor()).y;
    assert.equal(await p.le((f) => window.zunoteste.cor(f, 0), y - 1), 'default');  // legible
  } finally {
    await p.le(() => localStorage.clear()).catch(() => {});
    await p.fecha();
  }
});

test('the key row of a touch screen drives Tab, Ctrl-C in the size question, and Up', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true});
    await p.page.reload();
    await p.prompt();
    const tecla = (nome) => p.page.tap(`#teclado [data-tecla="${nome}"]`);
    const fila = await p.le(() => {
      const r = document.getElementById('teclado').getBoundingClientRect();
      return {fim: r.bottom, altura: window.innerHeight, largura: r.width};
    });
    assert.ok(fila.fim <= fila.altura && fila.largura > 0, JSON.stringify(fila));
    await p.comando('criad docs');
    await p.digita('criad docs');
    await tecla('barra');
    await p.digita('cartas\n');
    await p.linhaatual('#');
    await p.digita('cri');
    await tecla('tab');
    await p.linhaatual('#cria');
    await tecla('tab');
    await tecla('tab');
    await p.espera('the choices', () => window.zunoteste.linha(window.zunoteste.cursor().y - 1) === 'criaa  criad');
    await p.ctrl('u');
    await p.comando('criaa x', 'Digite o tamanho do arquivo: ');
    await tecla('ctrlc');
    await p.linhaatual('#');
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], 'Digite o tamanho do arquivo: ^C');
    await tecla('cima');
    await p.linhaatual('#criaa x');
    await tecla('esquerda');
    await tecla('esquerda');
    await p.digita('y');
    await p.espera('a y typed before " x"', () => {
      const c = window.zunoteste.cursor();
      return c.linha === '#criaay x' && c.x === 7;
    });
    assert.equal(await p.le(() => document.activeElement === window.zunoTerminal.textarea), true);
  } finally {
    await p.fecha();
  }
});

test('the guide names every command of the help, and its example pastes and runs', async () => {
  const p = await Pagina.abre(endereco);
  try {
    const guia = await p.le(() => [...document.querySelectorAll('#guia-comandos dt code')]
      .map((c) => c.textContent.split(' ')[0]));
    await p.comando('ajuda');
    const ajuda = (await p.le(() => window.zunoteste.linhas()))
      .map((l) => /^([a-z]+) .*->/.exec(l)).filter((m) => m).map((m) => m[1]);
    assert.ok(ajuda.length >= 10, ajuda.join(' '));
    for (const c of [...ajuda, 'ajuda', 'ver']) assert.ok(guia.includes(c), `${c} is not in the guide`);
    for (const palavra of ['Grânulo', 'Setor']) {
      assert.ok(await p.le((w) => document.getElementById('guia').textContent.includes(w), palavra), palavra);
    }
    await p.page.click('#cola');
    await p.espera('the sectors of the example\'s file', () =>
      window.zunoteste.linhas().some((l) => l.includes('#verset docs\\carta.txt')) &&
      window.zunoteste.cursor().linha === '#' &&
      window.zunoteste.linhas().some((l) => l.includes('#mapa')));
    assert.equal(await p.le(() => document.activeElement === window.zunoTerminal.textarea), true);
  } finally {
    await p.fecha();
  }
});

// What verd and mapa show, after the prompt.
async function verdemapa(p) {
  const r = [];
  for (const c of ['verd', 'verd docs', 'mapa']) {
    await p.comando(c);
    const y = (await p.cursor()).y;
    const y0 = await p.onde('#' + c);
    r.push(await p.linhas(y0, y));
  }
  return r;
}

test('a lab by link: ?volume= beside the page, refused as natively; #volume= made by the link control',
     {skip: SEMPROGRAMA}, async () => {
  const aula = arquivo('lab1.json', '');
  fs.rmSync(aula);
  assert.equal(nativo(aula, 'criad docs\ncriaa docs\\carta.txt\n600\ncriad jogos\n',
                      '--clock=1999-03-05 09:07').status, 0);
  const mau = arquivo('lab2.json', '{"format": "zuno-volume",\n  "version": 1,\n  oops\n}\n');
  let p = await Pagina.abre(endereco + 'index.html?volume=lab1.json');
  let contexto = null;
  try {
    const nativas = nativo(aula, 'verd\nverd docs\n').saida;
    const vistas = await verdemapa(p);
    for (const l of vistas[1].slice(1)) assert.ok(nativas.includes(l.trimEnd()), `${l}\nnot in\n${nativas}`);
    assert.match(vistas[0].join('\n'), /docs +<DIR>/);
    assert.equal((await p.baixa()).nome, 'lab1.json');  // named after the lab
    await p.page.type('#aluno', 'Ana Lima');
    assert.equal((await p.baixa()).nome, 'lab1-Ana-Lima.json');  // and the student
    await p.le(() => {
      document.getElementById('aluno').value = '';
    });

    // The link control's address, opened in a browser that has never seen the page.
    await p.page.click('#link');
    await p.espera('the address', () => !document.getElementById('endereco').hidden);
    const url = await p.le(() => document.getElementById('endereco').value);
    assert.match(url, /#nome=lab1\.json&volume=[A-Za-z0-9_-]+$/);
    contexto = await navegador.createBrowserContext();
    const q = await Pagina.abre(url, false, contexto);
    try {
      assert.deepEqual(await verdemapa(q), vistas);
    } finally {
      await q.fecha();
    }
    await p.fecha();

    // A bad file: main's own line, under the banner of an empty session; a missing one too.
    p = await Pagina.abre(endereco + 'index.html?volume=lab2.json');
    const mensagem = recusa(mau);
    assert.equal(await p.le((y) => window.zunoteste.logica(y), (await p.cursor()).y - 1), mensagem);
    await p.comando('verd');
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], ' Arquivo nao encontrado');
    await p.fecha();
    p = await Pagina.abre(endereco + 'index.html?volume=nenhum.json');
    assert.match((await p.linhas((await p.cursor()).y - 1))[0], /^zuno: nenhum\.json: não pode ser buscado: 404\b/);
    await p.fecha();
    p = await Pagina.abre(endereco + 'index.html?volume=..%2Fsegredo.json');
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0],
                 "zuno: ../segredo.json: não é o nome de um arquivo da pasta da página");
  } finally {
    await p.fecha();
    if (contexto) await contexto.close();
  }
});

// ---- Nothing lost on the page, nothing let in from its address ----

// The names that `verd` lists at the root, sorted.
async function raiz(p) {
  await p.comando('verd');
  const y0 = await p.onde('#verd');
  const l = await p.linhas(y0 + 1, (await p.cursor()).y);
  return l.filter((x) => / <DIR> /.test(x)).map((x) => x.split(/ +/)[0]).sort();
}

// The names in the list of the volumes that the browser keeps, in its order.
function guardados(p) {
  return p.le(() => [...document.querySelectorAll('#guardados-lista li')].map((li) => li.dataset.nome));
}

// A lab's file beside the page, made by the native program: the directories `dirs` at its root.
function lab(nome, ...dirs) {
  const f = arquivo(nome, '');
  fs.rmSync(f);
  assert.equal(nativo(f, dirs.map((d) => `criad ${d}\n`).join(''), '--clock=1999-03-05 09:07').status, 0);
  return f;
}

test('each volume kept apart: two labs by link, an opened file and an empty volume, listed, opened and removed',
     {skip: SEMPROGRAMA}, async () => {
  lab('aulaA.json', 'prof_a');
  lab('aulaB.json', 'prof_b');
  const meu = lab('meu.json', 'meu');
  const p = await Pagina.abre(endereco + 'index.html?volume=aulaA.json', true);
  const perguntas = [];
  p.responde = (d) => {
    perguntas.push(d.message());
    d.accept();
  };
  try {
    assert.equal(await p.aviso('laboratorio'), null);  // the teacher's file, the first time
    assert.deepEqual(await raiz(p), ['prof_a']);
    await p.comando('criad ana_a');
    // A second lab's link: its own volume, and the first one's work is kept.
    await p.page.goto(endereco + 'index.html?volume=aulaB.json');
    await p.prompt();
    assert.deepEqual(await raiz(p), ['prof_b']);
    await p.comando('criad ana_b');
    await p.page.goto(endereco + 'index.html?volume=aulaA.json');
    await p.prompt();
    assert.deepEqual(await raiz(p), ['ana_a', 'prof_a']);
    assert.match(await p.aviso('laboratorio'), /^Continuando aulaA\.json como está guardado /);
    // An opened file, then the other lab's link: the file's work is listed, and opens again.
    await p.novasessao(() => p.abrevolume(meu));
    await p.comando('criad ana_m');
    await p.page.goto(endereco + 'index.html?volume=aulaB.json');
    await p.prompt();
    assert.deepEqual(await raiz(p), ['ana_b', 'prof_b']);
    assert.deepEqual((await guardados(p)).slice().sort(), ['aulaA.json', 'aulaB.json', 'meu.json']);
    assert.equal((await guardados(p))[0], 'meu.json');  // the last changed first
    await p.novasessao(() => p.page.click('#guardados-lista li[data-nome="meu.json"] button'));
    assert.deepEqual(await raiz(p), ['ana_m', 'meu']);
    // An empty volume, named by the page, and a reload of the tab: that is what comes back.
    await p.novasessao(() => p.page.click('#novo'));
    await p.comando('criad ana_v');
    await p.page.reload();
    await p.prompt();
    assert.deepEqual(await raiz(p), ['ana_v']);
    assert.deepEqual((await guardados(p)).slice().sort(), ['aulaA.json', 'aulaB.json', 'meu.json', 'volume.json']);
    // The lab's file again, after a question; a volume removed, after another.
    await p.page.goto(endereco + 'index.html?volume=aulaA.json');
    await p.prompt();
    await p.novasessao(() => p.page.click('#avisos [data-aviso="laboratorio"] button'));
    assert.deepEqual(await raiz(p), ['prof_a']);
    await p.page.click('#guardados-lista li[data-nome="aulaB.json"] button:last-of-type');
    await p.espera('aulaB.json out of the list', () => !document.querySelector('#guardados-lista li[data-nome="aulaB.json"]'));
    assert.deepEqual((await guardados(p)).slice().sort(), ['aulaA.json', 'meu.json', 'volume.json']);
    assert.equal(await p.le(() => localStorage.getItem('zuno.v:aulaB.json')), null);
    assert.equal(perguntas.length, 3);
    assert.match(perguntas[0], /volume vazio/);
    assert.match(perguntas[1], /^Recomeçar aulaA\.json /);
    assert.match(perguntas[2], /^Remover aulaB\.json /);
  } finally {
    await p.le(() => localStorage.clear()).catch(() => {});
    await p.fecha();
  }
});

test('one tab writes a volume: a second one says so and keeps nothing, until it takes it over after asking',
     {skip: SEMPROGRAMA}, async () => {
  lab('aulaC.json', 'prof_c');
  const url = endereco + 'index.html?volume=aulaC.json';
  const a = await Pagina.abre(url, true);
  let b = null;
  const guardado = () => a.le(() => JSON.parse(localStorage.getItem('zuno.v:aulaC.json')).texto);
  try {
    await a.comando('criad a1');
    b = await Pagina.abre(url, true);
    assert.equal(await b.acima(), 'zuno: aulaC.json: aberto em outra aba; o que esta aba fizer não é guardado');
    const y = (await b.cursor()).y - 1;
    assert.equal(await b.le((l) => window.zunoteste.cor(l, 0), y), 'default');  // not the welcome line's green
    assert.match(await b.aviso('aba'), /^aulaC\.json está aberto em outra aba/);
    assert.deepEqual(await raiz(b), ['a1', 'prof_c']);
    await b.comando('criad b1');
    await a.page.bringToFront();  // a tab behind draws no frames, which the waits count on
    await a.comando('criad a2');
    assert.match(await guardado(), /"a2"/);
    assert.doesNotMatch(await guardado(), /"b1"/);
    // b takes it over: a new session on a's work, and a is told, here and in its terminal.
    await b.page.bringToFront();
    await b.novasessao(() => b.page.click('#avisos [data-aviso="aba"] button'));
    assert.deepEqual(await raiz(b), ['a1', 'a2', 'prof_c']);
    await a.page.bringToFront();
    await a.espera('the line that another tab keeps it now', () =>
      window.zunoteste.linhas().some((l) => l.includes('aberto em outra aba, que agora o guarda')));
    assert.match(await a.aviso('aba'), /^Outra aba passou a guardar aulaC\.json/);
    await a.comando('criad a3');
    await b.page.bringToFront();
    await b.comando('criad b2');
    assert.match(await guardado(), /"b2"/);
    assert.doesNotMatch(await guardado(), /"a3"|"b1"/);
  } finally {
    await a.le(() => localStorage.clear()).catch(() => {});
    await a.fecha();
    if (b) await b.fecha();
  }
});

test('the session text and the picture\'s steps are kept across a reload and a new session', async () => {
  const p = await Pagina.abre(endereco, true);
  try {
    await p.comando('criad s1');
    await p.comando('criaa s1\\f', 'Digite o tamanho do arquivo: ');
    await p.comando('600');
    await painel(p, 2);
    await p.page.reload();
    await p.prompt();
    await painel(p, 2);
    await p.comando('criad s2');
    await p.digita('shutdown\n');
    await p.espera('the end', (f) => window.zunoteste.tela().includes(f), FIMGUARDADO);
    await p.novasessao(() => p.tecla('Enter'));
    await p.comando('criad s3');
    await painel(p, 4);
    const texto = (await p.baixa('#baixasessao')).bytes.toString('utf8');
    const onde = ['#criad s1', 'Digite o tamanho do arquivo: 600', '#criad s2', '#shutdown', '#criad s3']
      .map((l) => texto.indexOf(l));
    assert.ok(onde.every((i, k) => i >= 0 && (k === 0 || i > onde[k - 1])), `${onde}\n${texto}`);
    // Step 1, the first session's first command, as it was.
    await vaiaopasso(p, 1);
    const v = await painel(p, 1, 5);
    assert.deepEqual(v.donos.slice(0, 2), ['s1', '']);
  } finally {
    await p.le(() => localStorage.clear()).catch(() => {});
    await p.fecha();
  }
});

test('the link control\'s address goes after a change, and a word says that it was copied', async () => {
  const p = await Pagina.abre(endereco);
  let contexto = null;
  const endereco_ = () => p.le(() => {
    const e = document.getElementById('endereco');
    return e.hidden ? null : e.value;
  });
  try {
    await p.comando('criad l1');
    await p.page.click('#link');
    await p.espera('the address', () => !document.getElementById('endereco').hidden);
    assert.match(await p.aviso('link'), /^Endereço do volume copiado/);
    const velho = await endereco_();
    await p.comando('criad l2');
    assert.equal(await endereco_(), null);
    assert.equal(await p.aviso('link'), null);
    await p.page.click('#link');
    await p.espera('the address again', () => !document.getElementById('endereco').hidden);
    const novo = await endereco_();
    assert.notEqual(novo, velho);
    contexto = await navegador.createBrowserContext();
    const q = await Pagina.abre(novo, false, contexto);
    try {
      assert.deepEqual(await raiz(q), ['l1', 'l2']);
    } finally {
      await q.fecha();
    }
  } finally {
    await p.fecha();
    if (contexto) await contexto.close();
  }
});

test('keys typed as a new session starts are its own: right after "Novo volume vazio", and during a slow load',
     {skip: SEMPROGRAMA}, async () => {
  const p = await Pagina.abre(endereco);
  lab('lento.json', 'devagar');
  try {
    await p.comando('criad velho');
    await p.novasessao(async () => {
      await p.page.click('#novo');
      await p.digita('criad novo\n');
    });
    assert.deepEqual(await raiz(p), ['novo']);
    // The server answers for the lab only after a while: what is typed meanwhile waits for it.
    await p.page.goto(endereco + 'index.html?volume=lento.json');
    await p.digita('criad cedo\n');
    assert.deepEqual(await raiz(p), ['cedo', 'devagar']);
  } finally {
    await p.fecha();
  }
});

test('a volume that the browser refuses to keep is said at once, in the page', {skip: SEMPROGRAMA}, async () => {
  const f = lab('cheio.json', 'grande');
  const p = await Pagina.abre(endereco, true);
  try {
    await p.le(() => {
      const poe = Storage.prototype.setItem;
      Storage.prototype.setItem = function (chave, valor) {
        if (chave.startsWith('zuno.v:')) throw new DOMException('full', 'QuotaExceededError');
        return poe.call(this, chave, valor);
      };
    });
    await p.novasessao(() => p.abrevolume(f));
    assert.match(await p.aviso('cheio:cheio.json'), /^O navegador recusou guardar cheio\.json /);
  } finally {
    await p.le(() => localStorage.clear()).catch(() => {});
    await p.fecha();
  }
});

test('from disk, a lab by ?volume= says in Portuguese that the page must be served, and offers to open the file', async () => {
  const p = await Pagina.abre('file://' + path.join(SITE, 'index.html') + '?volume=aula.json');
  try {
    assert.equal(await p.acima(), 'zuno: aula.json: a página aberta do disco não busca arquivos; use "Abrir um volume…"');
    assert.match(await p.aviso('disco'), /precisa ser servida/);
    const [escolha] = await Promise.all([p.page.waitForFileChooser({timeout: PRAZO}),
                                         p.page.click('#avisos [data-aviso="disco"] button')]);
    await escolha.cancel();
  } finally {
    await p.fecha();
  }
});

test('nothing let in from the address: control characters shown as ?, a bomb given up at once, no name outside the folder fetched',
     {skip: SEMPROGRAMA}, async () => {
  // A name that would clear the screen and plant a hyperlink, in the address and in a file's name.
  let p = await Pagina.abre(endereco + 'index.html?volume=a%1B%5B2J%1B%5D8%3B%3Bhttp%3A%2F%2Fx%1B%5Cb.json');
  try {
    assert.deepEqual((await p.tela()).slice(0, 7), BANNER.slice(0, 7));
    assert.equal(await p.acima(), 'zuno: a?[2J?]8;;http://x?\\b.json: não é o nome de um arquivo da pasta da página');
    const f = arquivo('\x1b]8;;x\x1b\\y.json', '{oops');
    const mensagem = recusa(f);
    await p.abrevolume(f);
    await p.espera('the refusal', (m) => window.zunoteste.logica(window.zunoteste.cursor().y - 1) === m,
                   mensagem.replace(/\x1b/g, '?'));
  } finally {
    await p.fecha();
  }

  // A link that would inflate to 256 MiB: inflated no further than a volume may hold.
  const bomba = zlib.deflateRawSync(Buffer.alloc(256 << 20), {level: 9}).toString('base64url');
  p = new Pagina();
  p.page = await navegador.newPage();
  try {
    await p.page.evaluateOnNewDocument(leitores);
    await p.page.evaluateOnNewDocument(() => {
      const D = window.DecompressionStream;
      window.infladas = 0;
      window.DecompressionStream = class extends D {
        constructor(formato) {
          super(formato);
          const conta = new TransformStream({transform(c, ctl) {
            window.infladas += c.length;
            ctl.enqueue(c);
          }});
          Object.defineProperty(this, 'readable', {value: super.readable.pipeThrough(conta)});
        }
      };
    });
    const inicio = Date.now();
    await p.page.goto(endereco + 'index.html#nome=bomba.json&volume=' + bomba);
    await p.prompt();
    assert.equal(await p.acima(), 'zuno: bomba.json: maior que 4 MiB; nenhum volume chega a tanto');
    const infladas = await p.le(() => window.infladas);
    console.log(`# the bomb of 256 MiB in a link of ${bomba.length} characters: given up after ` +
                `${infladas} bytes inflated, ${Date.now() - inicio} ms from the address to the prompt`);
    assert.ok(infladas < 16 << 20, `${infladas} bytes inflated`);
  } finally {
    await p.fecha();
  }

  // Names that a second decoding, the server's or the address's own, would take out of the
  // page's folder: refused, and nothing but the page's own files asked of the server.
  for (const [nome, visto] of [['%252e%252e%252fsegredo.json', '%2e%2e%2fsegredo.json'], ['%252e%252e', '%2e%2e'],
                               ['.%2Fsegredo.json', './segredo.json']]) {
    const antes = pedidos.length;
    p = await Pagina.abre(endereco + 'index.html?volume=' + nome);
    try {
      assert.equal(await p.acima(), `zuno: ${visto}: não é o nome de um arquivo da pasta da página`);
      assert.deepEqual(pedidos.slice(antes).filter((u) => !/^\/(index\.html\?volume=|[a-z]+\.(js|css)$)/.test(u)), []);
    } finally {
      await p.fecha();
    }
  }
});

test('two tabs: a removal or the storage turned off in one is no takeover in the other; a new empty volume in the second is its own',
     {skip: SEMPROGRAMA}, async () => {
  lab('aulaD.json', 'prof_d');
  const a = await Pagina.abre(endereco + 'index.html?volume=aulaD.json', true);
  let b = null;
  try {
    await a.comando('criad a1');
    b = await Pagina.abre(endereco, true);  // the volume any tab opened last: a's, not written here
    assert.match(await b.aviso('aba'), /^aulaD\.json está aberto em outra aba/);
    // A new empty volume in b: a name of its own, kept by b.
    await b.novasessao(() => b.page.click('#novo'));
    await b.comando('criad b1');
    assert.equal(await b.aviso('aba'), null);
    const nomes = (await guardados(b)).slice().sort();
    assert.deepEqual(nomes, ['aulaD.json', 'volume.json']);
    // Removing a's from b is refused while a has it open.
    await b.page.click('#guardados-lista li[data-nome="aulaD.json"] button:last-of-type');
    await b.espera('the word that it is open elsewhere', () => {
      const e = document.querySelector('#avisos [data-aviso="lista"]');
      return e && e.textContent.startsWith('aulaD.json está aberto em outra aba');
    });
    assert.deepEqual((await guardados(b)).slice().sort(), nomes);
    // b turns the storage off: a is told so, and is not told that another tab took its volume.
    await b.page.click('#guarda');
    await a.page.bringToFront();
    await a.espera('the word that the storage is off', () =>
      document.querySelector('#avisos [data-aviso="desligada"]') !== null);
    assert.equal(await a.aviso('aba'), null);
    assert.equal(await a.le(() => document.getElementById('guarda').checked), false);
  } finally {
    await a.le(() => localStorage.clear()).catch(() => {});
    await a.fecha();
    if (b) await b.fecha();
  }
});

test('one tab, one writer: two quick opens of one volume, and a browser without Web Locks',
     {skip: SEMPROGRAMA}, async () => {
  lab('aulaE.json', 'prof_e');
  let p = await Pagina.abre(endereco + 'index.html?volume=aulaE.json', true);
  try {
    await p.comando('criad e1');
    await p.novasessao(() => p.page.click('#novo'));
    // Two clicks on Abrir before the first session has taken the terminal.
    await p.novasessao(() => p.le(() => {
      const b = document.querySelector('#guardados-lista li[data-nome="aulaE.json"] button');
      b.click();
      b.click();
    }));
    await p.comando('criad e2');
    assert.equal(await p.aviso('aba'), null);
    assert.match(await p.le(() => JSON.parse(localStorage.getItem('zuno.v:aulaE.json')).texto), /"e2"/);
  } finally {
    await p.le(() => localStorage.clear()).catch(() => {});
    await p.fecha();
  }
  // No Web Locks (a page served over plain http from another machine): the last tab to open a
  // volume writes it, and the one before is told at once.
  const semtravas = () => {
    Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined});
  };
  let q = null;
  const abre = async () => {
    const r = new Pagina();
    r.page = await navegador.newPage();
    r.responde = (d) => d.accept();
    r.page.on('dialog', (d) => r.responde(d));
    await r.page.evaluateOnNewDocument(semtravas);
    await r.page.evaluateOnNewDocument(leitores);
    await r.page.goto(endereco + 'index.html?volume=aulaE.json');
    await r.prompt();
    return r;
  };
  try {
    p = await abre();
    await p.comando('criad f1');
    q = await abre();
    await q.comando('criad g1');
    await p.page.bringToFront();
    await p.espera('the line that another tab keeps it now', () =>
      window.zunoteste.linhas().some((l) => l.includes('aberto em outra aba, que agora o guarda')));
    await p.comando('criad f2');
    const texto = await p.le(() => JSON.parse(localStorage.getItem('zuno.v:aulaE.json')).texto);
    assert.match(texto, /"g1"/);
    assert.doesNotMatch(texto, /"f2"/);
  } finally {
    await p.le(() => localStorage.clear()).catch(() => {});
    await p.fecha().catch(() => {});
    if (q) await q.fecha();
  }
});

test('a link\'s name that no file may have is made one, and a volume that does not fit takes the room of old steps',
     {skip: SEMPROGRAMA}, async () => {
  const p = await Pagina.abre(endereco, true);
  let contexto = null;
  try {
    await p.comando('criad minha');  // the student's own volume.json
    const bytes = fs.readFileSync(lab('aula,1.json', 'tarefa'));
    const dados = zlib.deflateRawSync(bytes).toString('base64url');
    await p.page.goto(endereco + `index.html#nome=${encodeURIComponent('aula,1.json')}&volume=${dados}`);
    await p.prompt();
    assert.deepEqual(await raiz(p), ['tarefa']);
    assert.deepEqual((await guardados(p)).slice().sort(), ['aula-1.json', 'volume.json']);
    // The storage filled by an old volume's history: the lab's file still goes in, the history
    // giving up its oldest steps.
    await p.le(() => {
      const passo = 'x'.repeat(100000);
      localStorage.setItem('zuno.v:velho.json', JSON.stringify({texto: '{}', quando: 1}));
      const passos = [];
      for (;;) {
        passos.push(passo);
        try {
          localStorage.setItem('zuno.h:velho.json', JSON.stringify({texto: '', passos}));
        } catch (e) {
          break;
        }
      }
    });
    await p.comando('criaa grande', 'Digite o tamanho do arquivo: ');
    await p.comando('9000');
    assert.match((await p.linhas((await p.cursor()).y - 1))[0], /^#$|^Digite/);
    assert.equal(await p.aviso('cheio:aula-1.json'), null);
    assert.match(await p.le(() => JSON.parse(localStorage.getItem('zuno.v:aula-1.json')).texto), /"grande"/);
    assert.ok(await p.le(() => JSON.parse(localStorage.getItem('zuno.h:velho.json')).passos.length) > 0);
  } finally {
    await p.le(() => localStorage.clear()).catch(() => {});
    await p.fecha();
    if (contexto) await contexto.close();
  }
});

test('keys typed while the lab\'s file is fetched again are the new session\'s', {skip: SEMPROGRAMA}, async () => {
  lab('lentoB.json', 'devagar');
  const p = await Pagina.abre(endereco + 'index.html?volume=lentoB.json', true);
  try {
    await p.comando('criad antes');
    await p.page.goto(endereco + 'index.html?volume=lentoB.json');
    await p.prompt();
    assert.deepEqual(await raiz(p), ['antes', 'devagar']);
    await p.novasessao(async () => {
      await p.page.click('#avisos [data-aviso="laboratorio"] button');
      await p.digita('criad durante\n');
    });
    assert.deepEqual(await raiz(p), ['devagar', 'durante']);
  } finally {
    await p.le(() => localStorage.clear()).catch(() => {});
    await p.fecha();
  }
});

// Keys as a terminal sends them, and what the line at the cursor shows when the step is over
// (and the line above it, where that is needed to tell the end of the step).
const PASSOS = [
  ['criad docs\r', '#'],
  ['criad docs\\cartas\r', '#'],
  ['criaa docs\\cartas\\velho.txt\r', 'Digite o tamanho do arquivo: '],
  ['700\r', '#'],
  ['criad dados\r', '#'],
  ['criad ocupação\r', '#'],  // a name of 8 characters and 10 bytes
  ['verd d\t\t', '#verd d', 'dados\\  docs\\'],
  ['\x15verd ocupação\\\x01\x1b[C\x1b[C\x1b[C\x1b[C\x1b[C\x1bOC\x0b', '#verd o'],
  ['\x05c\t', '#verd ocupação'],
  ['\x15arvore\r', '#'],
  ['mapa\r', '#'],
  ['mapa\r', '#'],  // the same line again: it joins the history once
  ['criaa x\r', 'Digite o tamanho do arquivo: '],
  ['100 abc\r', '#', '#Comando ou nome de arquivo invalido'],
  ['\x1b[A', '#criaa x'],  // "abc" came from the size answer's line: not in the history
  ['\x1b[A', '#mapa'],
  ['\x1b[A', '#arvore'],
  ['\x03', '#', '#arvore^C'],
  ['deletaa docs\\cartas\\v\t', '#deletaa docs\\cartas\\velho.txt'],
  ['\x01' + '\x1b[C'.repeat(7) + '\x0b', '#deletaa'],
  ['\x15criaa docs\\ca\t', '#criaa docs\\cartas\\'],  // a lone directory gone into: its "\"
  ['\x15deletad docs\\ca\t', '#deletad docs\\cartas'],  // ... but not one deletad may remove
  ['\x15' + 'a'.repeat(85), 'a'.repeat(6), '#' + 'a'.repeat(79)],
  ['\r', '#', 'Erro: Linha muito longa (maximo 59 caracteres)'],
  ['criaa y\r', 'Digite o tamanho do arquivo: '],
  ['12', 'Digite o tamanho do arquivo: 12'],
  ['\x03', '#', 'Digite o tamanho do arquivo: 12^C'],  // alone: the tty drops what Ctrl-C follows
  ['ajuda\r', '#'],
  ['cri\t\t\t', '#cria', 'criaa  criad'],
  ['\x15clear\r', '#'],
  ['ver\r', '#', 'ZUNO 99 Kernel 1.6.1'],
  ['\x04', ''],  // Ctrl-D: the end; the line below the last prompt
];

test('a paste is kept once, when the page waits for keys, and never left unkept', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.page.click('#guarda');
    await p.le(() => {
      window.gravacoes = 0;
      const grava = Storage.prototype.setItem;
      Storage.prototype.setItem = function (chave, valor) {
        if (chave.startsWith('zuno.v:')) window.gravacoes++;
        return grava.call(this, chave, valor);
      };
    });
    const cola = async (texto, espera) => {
      const antes = await p.le(() => window.gravacoes);
      await p.le((t) => window.zunoTerminal.paste(t), texto);
      await p.linhaatual(espera);
      assert.equal(await p.le(() => window.gravacoes), antes + 1, JSON.stringify(texto));
    };
    // Five changes and a line still being typed; the size question, whose answer is awaited;
    // an ESC that takes the line end after it as its own key; a block that ends with its line
    // end. Each is kept once, as the page starts waiting.
    await cola([...Array(5).keys()].map((i) => `criad c${i}\n`).join('') + 'criaa c4\\x', '#criaa c4\\x');
    await cola('\n7\ncriad d1\ncriaa d1\\f\n', 'Digite o tamanho do arquivo: ');
    await cola('9\ncriad e1\n\x1b\n', '#');
    await cola('criad e2\n', '#');
    await p.page.reload();
    await p.prompt();
    await p.comando('verd');
    assert.match((await p.linhas((await p.cursor()).y - 2))[0], /^ +8 diretorio\(s\) +0 bytes$/);
    await p.comando('verd c4');
    assert.match((await p.linhas((await p.cursor()).y - 3))[0], /^x +7 /);
    await p.comando('verd d1');
    assert.match((await p.linhas((await p.cursor()).y - 3))[0], /^f +9 /);
  } finally {
    await p.le(() => localStorage.clear()).catch(() => {});
    await p.fecha();
  }
});

test('a save the browser refuses is said as natively, before the next prompt', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.page.click('#guarda');
    await p.le(() => {
      Storage.prototype.setItem = function () {
        throw new DOMException('full', 'QuotaExceededError');
      };
    });
    await p.comando('criad cheio');
    const y = (await p.cursor()).y;
    assert.deepEqual(await p.linhas(y - 3, y + 1), [  // the terminal wraps it at 80 columns
      '#criad cheio',
      'zuno: volume.json: nao gravado: o armazenamento do navegador recusou (cheio, ou',
      'desligado)',
      '#']);
    await p.comando('verd');  // the session goes on, and tries again only after a change
    assert.match((await p.linhas((await p.cursor()).y - 3))[0], /^cheio +<DIR> /);
    assert.equal((await p.cursor()).linha, '#');
  } finally {
    await p.le(() => localStorage.clear()).catch(() => {});
    await p.fecha();
  }
});

// The rows that a terminal `colunas` wide wraps `linha` into; a line that fills its last row
// leaves the cursor on a new one, empty.
function fileiras(linha, colunas) {
  const c = [...linha];
  const r = [];
  for (let i = 0; i < c.length; i += colunas) r.push(c.slice(i, i + colunas).join(''));
  if (c.length % colunas === 0) r.push('');
  return r;
}

// The rows that the program breaks `linha` into on a terminal `colunas` wide: before a word that
// would pass the edge and fits on a row of its own; the terminal cuts the rest.
function quebradas(linha, colunas) {
  const r = [];
  let f = '';
  const largura = (t) => [...t].length;
  for (const w of linha.split(' ')) {
    if (f === '') {
      f = w;
    } else if (largura(f) + 1 + largura(w) > colunas && largura(f) < colunas && largura(w) <= colunas) {
      r.push(f);
      f = w;
    } else {
      f += ' ' + w;
    }
  }
  r.push(f);
  return r.flatMap((x) => fileiras(x, colunas).filter((y) => y !== ''));
}

// PASSOS on a terminal `colunas` wide: what each step waits for is the last row of its line.
function passosem(colunas) {
  return PASSOS.map(([teclas, linha, acima]) => {
    if (teclas.startsWith('\x15aaaa')) {
      const r = fileiras('#' + teclas.slice(1), colunas);
      return [teclas, r[r.length - 1], r[r.length - 2]];
    }
    const ultima = (l) => (l === undefined || [...l].length <= colunas ? l
      : quebradas(l, colunas).pop());
    return acima === undefined ? [teclas, ultima(linha)] : [teclas, ultima(linha), ultima(acima)];
  });
}

// The page at a window of `largura` by `altura` (a phone's, with `toque`), and the native
// program on pyte at the columns the page's terminal took there, given the same keys.
async function comparacom(largura, altura, toque) {
  const p = await Pagina.abre(endereco);
  try {
    await p.page.setViewport({width: largura, height: altura, hasTouch: toque, isMobile: toque});
    await p.page.reload();
    await p.prompt();
    const colunas = await p.le(() => window.zunoTerminal.cols);
    const passos = passosem(colunas);
    const nativas = JSON.parse(execFileSync('/usr/bin/python3',
        [path.join(__dirname, 'tela_passos.py'), NATIVO, String(colunas)], {input: JSON.stringify(passos)}));
    for (let i = 0; i < passos.length; i++) {
      const [teclas, linha, acima] = passos[i];
      // The keys run the program at once; then the terminal has parsed all it was given.
      await p.le((t) => new Promise((feito) => {
        window.zunoTerminal.input(t);
        window.zunoTerminal.write('', feito);
      }), teclas);
      await p.espera(JSON.stringify(passos[i]), (l, c) => {
        const t = window.zunoteste;
        const k = t.cursor();
        return k.linha === l.trimEnd() && k.x === [...l].length &&
          (c === null || t.linha(k.y - 1) === c);
      }, linha, acima ?? null);
      const tela = await p.le(() => {
        const b = window.zunoTerminal.buffer.active;
        return {linhas: window.zunoteste.tela(), cursor: [b.cursorY, b.cursorX]};
      });
      const nativa = nativas[i];
      if (teclas === '\x04') {  // the end, where the page says so from the next line on
        for (const f of fileiras(FIM, colunas).filter((f) => f !== '')) {
          nativa.linhas[nativa.cursor[0]++] = f.trimEnd();
          if (nativa.cursor[0] === nativa.linhas.length) {
            nativa.linhas.shift();
            nativa.linhas.push('');
            nativa.cursor[0]--;
          }
        }
      }
      assert.deepEqual(tela, nativa, `${colunas} columns, after step ${i + 1}, ${JSON.stringify(passos[i])}`);
    }
  } finally {
    await p.fecha();
  }
}

test('the same keys show the same screen as the native program on a terminal',
     {skip: !NATIVO && 'no native program with its line editor given'}, async () => {
  await comparacom(900, 640, false);  // 80 columns
  await comparacom(390, 844, true);   // a phone's, fewer
});

// The terminal's box, its columns and font, and the picture of the volume's box.
function medidas() {
  const t = document.getElementById('terminal').getBoundingClientRect();
  const d = document.getElementById('disco').getBoundingClientRect();
  const tela = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
  return {esquerda: t.left, direita: t.right, fim: t.bottom, largura: document.documentElement.clientWidth,
          colunas: window.zunoTerminal.cols, fonte: window.zunoTerminal.options.fontSize,
          celula: tela.width / window.zunoTerminal.cols, disco: {x: d.left, y: d.top}};
}

test('the terminal shows all its columns at any width: 80 where they fit, fewer where not', async () => {
  const p = await Pagina.abre(endereco);
  try {
    for (const [largura, altura, toque] of [[1366, 768, false], [700, 500, false], [390, 844, true]]) {
      await p.page.setViewport({width: largura, height: altura, hasTouch: toque, isMobile: toque});
      await p.page.reload();
      await p.prompt();
      const m = await p.le(medidas);
      const onde = `${largura} x ${altura}: ${JSON.stringify(m)}`;
      assert.ok(m.esquerda >= 0 && m.direita <= m.largura, onde);
      if (largura === 390) {
        // At the least legible font, or the first above it that draws every glyph whole, and
        // one column more would not fit.
        assert.ok(m.fonte >= 14 && m.fonte <= 16, onde);
        assert.ok(m.colunas >= 40 && m.colunas < 80, onde);
        assert.ok((m.colunas + 1) * m.celula > m.largura - 24, onde);
      } else {
        assert.equal(m.colunas, 80, onde);
      }
      if (largura === 1366) {
        assert.ok(m.fonte > 16, onde);  // grown, and the picture still beside it
        assert.ok(m.disco.x >= m.direita && m.disco.y < m.fim, onde);
      } else {
        assert.ok(m.disco.y >= m.fim, onde);  // under it
      }
      // The program is told the width: the typed line wraps there.
      await p.digita('a'.repeat(m.colunas));
      await p.linhaatual('a');
      await p.ctrl('u');
      await p.linhaatual('#');
    }
  } finally {
    await p.fecha();
  }
});

test('a resize mid-line draws the line once at the new width; the keys typed meanwhile follow', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.comando('criad docs');
    await p.digita('b'.repeat(100));
    await p.tecla('ArrowLeft', 10);
    // 80 columns: "#" and 79 b, then 21 b; the cursor under the eleventh of them.
    await p.espera('the cursor in the line', () => {
      const c = window.zunoteste.cursor();
      return c.linha === 'b'.repeat(21) && c.x === 11;
    });
    const y0 = await p.onde('#criad docs');
    await p.le(() => {
      window.limpezas = 0;
      const escreve = window.zunoTerminal.write.bind(window.zunoTerminal);
      window.zunoTerminal.write = (d, fn) => {
        const t = typeof d === 'string' ? d : new TextDecoder().decode(d);
        window.limpezas += t.split('\x1b[J').length - 1;
        return escreve(d, fn);
      };
    });
    await p.page.setViewport({width: 390, height: 844});
    const colunas = await p.le(() => new Promise((pronto) => {
      const olha = () => (window.zunoTerminal.cols < 80 ? pronto(window.zunoTerminal.cols) : requestAnimationFrame(olha));
      olha();
    }));
    await p.digita('c');
    const r = fileiras('#' + 'b'.repeat(90) + 'c' + 'b'.repeat(10), colunas);
    await p.espera('the line at the new width', (linhas, y) => {
      const t = window.zunoteste;
      return linhas.every((l, i) => t.linha(y + 1 + i) === l) && t.linha(y + 1 + linhas.length) === '';
    }, r, y0);
    assert.deepEqual(await p.linhas(y0, y0 + 2), ['#criad docs', r[0]]);
    const c = await p.cursor();
    assert.deepEqual([c.y - y0 - 1, c.x], [Math.floor(92 / colunas), 92 % colunas]);
    assert.equal(await p.le(() => window.limpezas), 2, 'one drawing for the resize, one for the c');
    await p.tecla('Enter');
    await p.linhaatual('#');
    const y = (await p.cursor()).y - 1;  // broken at a space at the new width
    assert.deepEqual(await p.linhas(y - 1, y + 1), quebradas('Erro: Linha muito longa (maximo 59 caracteres)', colunas));
  } finally {
    await p.fecha();
  }
});

test('copy and paste keys as in a desktop terminal; Ctrl-C copies a selection, not interrupts', async () => {
  await navegador.defaultBrowserContext().overridePermissions(endereco.replace(/\/$/, ''),
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const p = await Pagina.abre(endereco);
  try {
    const copiado = () => p.le(() => navigator.clipboard.readText());
    const poe = (t) => p.le((x) => navigator.clipboard.writeText(x), t);
    await p.comando('criad docs');
    const y = await p.onde('#criad docs');
    await p.digita('verd');
    for (const [tecla, shift] of [['KeyC', false], ['KeyC', true], ['Insert', false]]) {
      await poe('');
      await p.le((linha) => window.zunoTerminal.select(1, linha, 10), y);
      await p.page.keyboard.down('Control');
      if (shift) await p.page.keyboard.down('Shift');
      await p.page.keyboard.press(tecla);
      if (shift) await p.page.keyboard.up('Shift');
      await p.page.keyboard.up('Control');
      assert.equal(await copiado(), 'criad docs', `${shift ? 'Ctrl-Shift' : 'Ctrl'}-${tecla}`);
      await p.linhaatual('#verd');  // not interrupted
    }
    assert.equal(await p.le(() => window.zunoTerminal.hasSelection()), true);  // kept but by Ctrl-C
    await p.le(() => window.zunoTerminal.clearSelection());
    await p.ctrl('c');  // with nothing selected, it interrupts
    await p.linhaatual('#');
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], '#verd^C');
    for (const [tecla, mods] of [['KeyV', ['Control', 'Shift']], ['Insert', ['Shift']]]) {
      await poe(' docs');
      await p.digita('verd');
      for (const m of mods) await p.page.keyboard.down(m);
      await p.page.keyboard.press(tecla);
      for (const m of mods.reverse()) await p.page.keyboard.up(m);
      await p.linhaatual('#verd docs');
      await p.ctrl('u');
      await p.linhaatual('#');
    }
  } finally {
    await p.fecha();
  }
});

test('the picture of the page for the README', {skip: !FOTO && 'no PNG asked for'}, async () => {
  const p = await Pagina.abre(endereco);
  try {
    // A common laptop's window, where the font the page picks once drew no underscore.
    await p.page.setViewport({width: 1280, height: 800});
    await p.page.reload();
    await p.prompt();
    await p.comando('criad docs');
    await p.comando('criaa docs\\carta.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('600');
    await p.comando('criad docs\\fotos');
    await p.comando('criad jogos');
    await p.comando('arvore');
    await p.comando('verset docs\\carta.txt');
    await p.digita('verset docs\\c');
    await p.tecla('Tab');
    await p.linhaatual('#verset docs\\carta.txt');
    const caixa = await (await p.page.$('#terminal')).boundingBox();
    await p.page.screenshot({path: FOTO, clip: caixa});
  } finally {
    await p.fecha();
  }
});

// ---- The picture of the volume (web/disco.js) ----

// What the panel shows, read from its data- attributes and its lines.
function lepainel() {
  const r = document.getElementById('disco');
  return {
    passo: Number(r.dataset.passo),
    passos: Number(r.dataset.passos),
    donos: [...r.querySelectorAll('[data-granulo]')].map((c) => c.dataset.dono),
    proximos: [...r.querySelectorAll('[data-granulo]')].map((c) => c.dataset.proximo),
    marcas: [...r.querySelectorAll('[data-granulo]')].map((c) => c.dataset.marca || ''),
    granulos: [...r.querySelectorAll('[data-granulo]')].map((c) => Number(c.dataset.granulo)),
    valores: [...r.querySelectorAll('[data-granulo]')].map((c) => c.dataset.valor),
    palavras: [...r.querySelectorAll('[data-granulo] .disco-valor')].map((c) => c.textContent),
    cores: [...r.querySelectorAll('[data-granulo]')].map((c) => c.dataset.cor + (c.querySelector('.disco-letra').textContent)),
    vista: r.dataset.vista,
    mudou: r.querySelector('.disco-mudou').textContent,
    detalhe: r.querySelector('.disco-detalhe').textContent,
    setas: r.querySelectorAll('.disco-cadeia g path').length,
  };
}

// The panel once it shows step `passo` of `passos` (the last one when `passos` is left out).
async function painel(p, passo, passos = passo + 1) {
  await p.espera(`the panel at step ${passo} of ${passos}`, (a, b) => {
    const r = document.getElementById('disco');
    return r.dataset.passo === String(a) && r.dataset.passos === String(b);
  }, passo, passos);
  // Drawn in one frame with its attributes: the next frame sees all of it.
  await p.le(() => new Promise((pronto) => requestAnimationFrame(() => pronto())));
  return p.le(lepainel);
}

// Moves the step control to step `passo`, as its slider's keys or a drag would.
async function vaiaopasso(p, passo) {
  await p.le((k) => {
    const e = document.getElementById('disco-passo');
    e.value = String(k);
    e.dispatchEvent(new Event('input'));
  }, passo);
}

// Owner and next granule per granule, read from a volume file (THE VOLUME FILE in the manual),
// the paths written as the shell writes them.
function donosdoarquivo(bytes) {
  const donos = new Array(256).fill('');
  const proximos = new Array(256).fill('');
  const arquivos = [];
  const nome = (e) => (e.ext ? `${e.name}.${e.ext}` : e.name);
  const poe = (caminho, gs) => gs.forEach((g, i) => {
    assert.equal(donos[g], '', `granule ${g} in two chains`);
    donos[g] = caminho;
    proximos[g] = i + 1 < gs.length ? String(gs[i + 1]) : 'fim';
  });
  const desce = (d, pai) => {
    for (const s of d.directories) {
      poe(pai + nome(s), [s.granule]);
      desce(s, pai + nome(s) + '\\');
    }
    for (const f of d.files) {
      poe(pai + nome(f), f.granules);
      arquivos.push({caminho: pai + nome(f), granulos: f.granules});
    }
  };
  if (bytes) desce(JSON.parse(Buffer.from(bytes).toString('utf8')), '');
  return {donos, proximos, arquivos};
}

// The lines that the command typed at row y printed, each line as the program wrote it (the
// rows that the terminal wrapped joined again), up to the prompt after them.
async function saida(p, y) {
  return p.le((y0) => {
    const t = window.zunoteste;
    const fim = t.cursor().y;
    const r = [];
    for (let i = y0 + 1; i < fim; i++) {
      if (t.continua(i)) r[r.length - 1] = t.logica(i);
      else r.push(t.logica(i));
    }
    return r;
  }, y);
}

// Types a command line and waits for the next prompt or the size question; true for the question.
async function comandoou(p, linha) {
  const antes = (await p.cursor()).y;
  await p.page.keyboard.type(linha + '\n');
  const pergunta = 'Digite o tamanho do arquivo: ';
  await p.espera(`the prompt or the size question after ${JSON.stringify(linha)}`, (y0, q) => {
    const c = window.zunoteste.cursor();
    return c.y > y0 && ((c.linha === '#' && c.x === 1) || (c.linha === q.trimEnd() && c.x === q.length));
  }, antes, pergunta);
  return (await p.cursor()).linha !== '#';
}

// A small generator of its own, so that a seed gives the same session every time.
function aleatorio(semente) {
  let a = semente >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

test('random sessions: every cell agrees with the downloaded volume, with verset and with mapa', async () => {
  for (const semente of [7, 1999]) {
    const sorte = aleatorio(semente);
    const um = (v) => v[Math.floor(sorte() * v.length)];
    const p = await Pagina.abre(endereco);
    try {
      let arquivo = null;  // the last file downloaded: none before the first change
      let passo = 0;
      let visto = await painel(p, 0);
      assert.deepEqual(visto.donos, new Array(256).fill(''));
      for (let i = 0; i < 24; i++) {
        const v = donosdoarquivo(arquivo);
        const diretorios = [...new Set(v.donos.filter((d, g) => d && !v.arquivos.some((f) => f.caminho === d)))];
        const pai = () => um(['', '', ...diretorios.map((d) => d + '\\')]);
        const r = sorte();
        // Creations by names that recur (refused as already there), sizes that fill the volume
        // (refused for space), deletions of files, of directories full or empty, of nothing.
        let linha, tamanho = null;
        if (r < 0.25) linha = `criad ${pai()}${um(['d1', 'd2', 'fotos'])}`;
        else if (r < 0.6) {
          linha = `criaa ${pai()}${um(['a', 'b.txt', 'carta.txt', 'x.c'])}`;
          tamanho = um([1, 511, 512, 513, 600, 1500, 3000, 40000, 90000]);
        } else if (r < 0.8 && v.arquivos.length) linha = `deletaa ${um(v.arquivos).caminho}`;
        else if (r < 0.9 && diretorios.length) linha = `deletad ${um(diretorios)}`;
        else linha = um(['deletaa nada.txt', 'criaa fantasma\\a', 'deletad nada']);
        if (await comandoou(p, linha)) await p.comando(String(tamanho ?? 5));

        const agora = await p.le(() => !document.getElementById('baixa').disabled) ? (await p.baixa()).bytes : null;
        const mudou = !(arquivo === null ? agora === null : agora !== null && Buffer.compare(arquivo, agora) === 0);
        if (mudou) passo++;
        arquivo = agora;
        visto = await painel(p, passo);
        const esperado = donosdoarquivo(arquivo);
        assert.deepEqual(visto.granulos, [...Array(256).keys()]);
        assert.deepEqual(visto.donos, esperado.donos, `seed ${semente}, after ${linha}`);
        assert.deepEqual(visto.proximos, esperado.proximos, `seed ${semente}, after ${linha}`);
        // The table's own values: the next granule, -3 at a chain's end, -1 when free; and the
        // words the view of the table shows for them.
        const valores = esperado.proximos.map((x) => (x === '' ? '-1' : x === 'fim' ? '-3' : x));
        assert.deepEqual(visto.valores, valores, `seed ${semente}, after ${linha}`);
        assert.deepEqual(visto.palavras, esperado.proximos.map((x) => (x === '' ? 'livre' : x)),
                         `seed ${semente}, after ${linha}`);
        // An owner's colour and letter are one per owner, and no two owners share them.
        const deDono = new Map();
        visto.donos.forEach((d, g) => {
          if (!d) return;
          if (!deDono.has(d)) deDono.set(d, visto.cores[g]);
          assert.equal(visto.cores[g], deDono.get(d), `seed ${semente}: two colours for ${d}`);
        });
        assert.equal(new Set(deDono.values()).size, deDono.size, `seed ${semente}: a colour and letter shared`);
        // And they are the owner's own, as its line in the tree shows them.
        const naArvore = await p.le(() => Object.fromEntries([...document.querySelectorAll('#disco [data-caminho]')]
          .map((li) => [li.dataset.caminho, li.dataset.cor + li.querySelector('.disco-amostra').textContent])));
        for (const [d, cor] of deDono) assert.equal(cor, naArvore[d], `seed ${semente}: the colour of ${d}`);
        // The marks of the step: those whose owner changed, and those alone.
        if (!mudou) continue;
        assert.ok(visto.marcas.some((m) => m), `seed ${semente}: no mark after ${linha}`);

        // What the program prints of the same volume: each file's sectors, granules + 10 in
        // chain order, and the map's used and free cells.
        for (const f of esperado.arquivos) {
          await p.comando(`verset ${f.caminho}`);
          const linhas = await saida(p, await p.onde(`#verset ${f.caminho}`));
          assert.equal(linhas[0], 'Arquivo ocupando os setores:');
          const setores = linhas[1].trim().split(/ +/).map(Number);
          const cadeia = [];
          for (let g = visto.donos.indexOf(f.caminho); g >= 0;) {
            cadeia.push(g + 10);
            g = visto.proximos[g] === 'fim' ? -1 : Number(visto.proximos[g]);
          }
          assert.deepEqual(setores, cadeia, `seed ${semente}: verset ${f.caminho}`);
        }
        await p.comando('mapa');
        const [faixa] = await saida(p, await p.onde('#mapa'));
        assert.deepEqual([...faixa.slice(10)].map((c) => c === '░'), visto.donos.map((d) => d === ''),
                         `seed ${semente}: mapa after ${linha}`);
      }
      assert.ok(passo > 8, `seed ${semente}: only ${passo} changes`);
    } finally {
      await p.fecha();
    }
  }
});

test('the panel says what each command did to the table, and nothing for one that changed nothing', async () => {
  const p = await Pagina.abre(endereco);
  const tomados = (v) => v.granulos.filter((g) => v.marcas[g] === 'tomado');
  const liberados = (v) => v.granulos.filter((g) => v.marcas[g] === 'liberado');
  try {
    let v = await painel(p, 0);
    assert.equal(v.mudou, 'Início: um volume vazio.');
    assert.deepEqual(tomados(v).concat(liberados(v)), []);
    await p.comando('criad docs');
    v = await painel(p, 1);
    assert.equal(v.mudou, 'Passo 1: criad docs: granulo 0 (primeiro livre)');
    assert.deepEqual(tomados(v), [0]);
    await p.comando('criaa docs\\carta.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('600');
    v = await painel(p, 2);
    assert.equal(v.mudou, 'Passo 2: criaa docs\\carta.txt: granulos 1, 2 (primeiro livre)');
    assert.deepEqual([tomados(v), liberados(v)], [[1, 2], []]);
    await p.comando('criaa nota', 'Digite o tamanho do arquivo: ');
    await p.comando('1500');
    await painel(p, 3);
    await p.comando('deletaa docs\\carta.txt');
    v = await painel(p, 4);
    assert.equal(v.mudou, 'Passo 4: deletaa docs\\carta.txt: granulos 1, 2 livres');
    assert.deepEqual([tomados(v), liberados(v)], [[], [1, 2]]);
    assert.equal(v.donos[1], '');
    // First fit: the freed granules first, then the lowest free after the others; the program
    // says so itself.
    await p.comando('criaa b.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('2000');
    v = await painel(p, 5);
    assert.equal(v.mudou, 'Passo 5: criaa b.txt: granulos 1, 2, 6, 7 (primeiro livre, num buraco, ' +
                 'reusando os liberados no passo anterior)');
    assert.deepEqual([tomados(v), liberados(v)], [[1, 2, 6, 7], []]);
    const depois = v;

    // A refused command and a size question left with Ctrl-C: no save, no step, no new marks.
    await p.comando('criad docs');
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], 'Diretorio ja existe');
    await p.comando('criaa x', 'Digite o tamanho do arquivo: ');
    await p.digita('12');
    await p.ctrl('c');
    await p.prompt();
    await p.comando('criaa grande', 'Digite o tamanho do arquivo: ');
    await p.comando('999999');
    assert.equal((await p.linhas((await p.cursor()).y - 1))[0], 'Espaco insuficiente em disco');
    await p.comando('verd');  // one more command that reads, and a frame for a late drawing
    assert.deepEqual(await painel(p, 5), depois);

    // A pasted block is a step for each command that changed the volume, though it is one save.
    await p.le(() => window.zunoTerminal.paste('criad d1\ncriad d2\ndeletaa nota\n'));
    v = await painel(p, 8);
    assert.equal(v.mudou, 'Passo 8: deletaa nota: granulos 3, 4, 5 livres');
    assert.deepEqual([tomados(v), liberados(v)], [[], [3, 4, 5]]);
    for (const [passo, linha, g] of [[6, 'criad d1: granulo 8 (primeiro livre)', 8],
                                     [7, 'criad d2: granulo 9 (primeiro livre)', 9]]) {
      await vaiaopasso(p, passo);
      v = await painel(p, passo, 9);
      assert.equal(v.mudou, `Passo ${passo}: ${linha}`);
      assert.deepEqual([tomados(v), liberados(v)], [[g], []]);
      assert.equal(v.donos[g], linha.split(':')[0].split(' ')[1]);
      assert.equal(v.donos[3], 'nota');  // not yet deleted
    }
    // One save of a deletion and a creation: the program says the new one took the granule just
    // freed.
    await p.page.click('#terminal');
    await p.le(() => window.zunoTerminal.paste('criaa n\n1500\ndeletad d1\ncriad c\n'));
    v = await painel(p, 11);
    assert.equal(v.mudou, 'Passo 11: criad c: granulo 8 (primeiro livre, num buraco, reusando o liberado no passo anterior)');
    assert.equal(v.donos[8], 'c');
  } finally {
    await p.fecha();
  }
});

test('selecting a file, a directory or a cell draws its chain; the keyboard does it too', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.comando('criad docs');
    await p.comando('criaa docs\\a.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('600');
    await p.comando('criaa nota', 'Digite o tamanho do arquivo: ');
    await p.comando('100');
    await p.comando('deletaa docs\\a.txt');
    await p.comando('criaa longo.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('1600');  // 4 granules: 1, 2, then 4 and 5 after nota's 3
    let v = await painel(p, 5);
    assert.equal(v.setas, 0);
    await p.page.click('#disco [data-caminho="longo.txt"]');
    await p.espera('the chain of longo.txt', () => document.querySelector('.disco-detalhe').textContent.startsWith('longo.txt'));
    v = await p.le(lepainel);
    assert.equal(v.detalhe, 'longo.txt: 1 -> 2 -> 4 -> 5 -> fim (setores 11, 12, 14, 15)');
    assert.equal(v.setas, 3);
    // The tree says its size, granules and the bytes its last granule leaves unused.
    assert.match(await p.le(() => document.querySelector('#disco [data-caminho="longo.txt"]').textContent),
                 /1600 bytes, 4 granulos em 2 pedaços, 448 bytes sem uso no último granulo/);
    assert.match(await p.le(() => document.querySelector('#disco [data-caminho="nota"]').textContent),
                 /100 bytes, 1 granulo em 1 pedaço, 412 bytes sem uso no último granulo/);
    assert.equal(await p.le(() => document.querySelector('.disco-livres').textContent),
                 `Livres: 250 granulos, ${250 * 512} bytes. Sem uso nos últimos granulos dos arquivos: 860 bytes.`);

    await p.page.click('#disco [data-granulo="3"]');
    v = await p.le(lepainel);
    assert.equal(v.detalhe, 'granulo 3 - setor 13: de nota, próximo fim. nota: 3 -> fim (setores 13)');
    assert.equal(v.setas, 0);
    await p.page.click('#disco [data-granulo="100"]');
    v = await p.le(lepainel);
    assert.equal(v.detalhe, 'granulo 100 - setor 110: livre');

    // From the keyboard: the table is one stop of Tab, its arrows move, Enter selects.
    await p.le(() => document.querySelector('#disco [data-granulo="100"]').focus());
    await p.tecla('Home');
    await p.tecla('PageUp');
    await p.tecla('ArrowRight', 4);
    await p.tecla('Enter');
    v = await p.le(lepainel);
    assert.equal(v.detalhe, 'granulo 4 - setor 14: de longo.txt, próximo 5. ' +
                 'longo.txt: 1 -> 2 -> 4 -> 5 -> fim (setores 11, 12, 14, 15)');
    assert.equal(await p.le(() => document.activeElement.dataset.granulo), '4');
    assert.deepEqual(await p.le(() => [...document.querySelectorAll('#disco [data-granulo]')]
        .filter((c) => c.tabIndex === 0).map((c) => c.dataset.granulo)), ['4']);
    // docs, the first; then longo.txt and nota, the root's files, newest first as verd lists them
    await p.le(() => document.querySelector('#disco [data-caminho]').focus());
    await p.tecla('ArrowDown', 2);
    await p.tecla(' ');
    v = await p.le(lepainel);
    assert.equal(v.detalhe, 'nota: 3 -> fim (setores 13)');
  } finally {
    await p.fecha();
  }
});

test('the view of the table shows each granule\'s value; switching keeps the selection', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.comando('criad docs');
    await p.comando('criaa a.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('1100');  // granules 1, 2, 3
    let v = await painel(p, 2);
    assert.equal(v.vista, 'donos');
    await p.page.click('#disco [data-caminho="a.txt"]');
    await p.espera('the chain of a.txt', () => document.querySelector('.disco-detalhe').textContent.startsWith('a.txt'));
    const detalhe = (await p.le(lepainel)).detalhe;
    await p.page.click('#disco [data-vista-botao="tabela"]');
    v = await p.le(lepainel);
    assert.equal(v.vista, 'tabela');
    assert.equal(v.detalhe, detalhe);
    assert.deepEqual(v.palavras.slice(0, 5), ['fim', '2', '3', 'fim', 'livre']);
    assert.deepEqual(v.valores.slice(0, 5), ['-3', '2', '3', '-3', '-1']);
    assert.deepEqual(await p.le(() => [...document.querySelectorAll('#disco [data-vista-botao]')]
      .map((b) => [b.dataset.vistaBotao, b.getAttribute('aria-pressed')])), [['donos', 'false'], ['tabela', 'true']]);
    // What a cell shows is what it is: its value read on screen, not only in its attributes.
    assert.deepEqual(await p.le(() => [0, 1, 4].map((g) => {
      const c = document.querySelector(`#disco [data-granulo="${g}"]`);
      return [c.querySelector('.disco-valor').getBoundingClientRect().width > 0,
              c.querySelector('.disco-num').getBoundingClientRect().width > 0, c.title];
    })), [[true, false, 'granulo 0 - setor 10: fim (-3)'], [true, false, 'granulo 1 - setor 11: 2'],
          [true, false, 'granulo 4 - setor 14: livre (-1)']]);
    assert.match(await p.le(() => document.querySelector('.disco-chave').textContent), /fim \(-3\).*livre \(-1\)/);
    await p.page.click('#disco [data-vista-botao="donos"]');
    v = await p.le(lepainel);
    assert.equal(v.vista, 'donos');
    assert.equal(v.detalhe, detalhe);
    // A command typed while a cell has the focus goes to the terminal.
    await p.page.click('#disco [data-granulo="4"]');
    await p.comando('criad dois');
    v = await painel(p, 3);
    assert.equal(v.donos[4], 'dois');
  } finally {
    await p.fecha();
  }
});

test('every arrow of a chain starts in its granule\'s cell and ends in the next one\'s, a row\'s wrap too', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.comando('criaa um', 'Digite o tamanho do arquivo: ');
    await p.comando('100');  // granule 0
    await p.comando('criaa longo', 'Digite o tamanho do arquivo: ');
    await p.comando(String(20 * 512));  // granules 1 to 20: the end of row 0, the start of row 1
    await p.comando('deletaa um');
    await p.comando('criaa salto', 'Digite o tamanho do arquivo: ');
    await p.comando('2000');  // granules 0, 21, 22, 23: a jump over a row
    await painel(p, 4);
    for (const [nome, cadeia] of [['longo', [...Array(20).keys()].map((g) => g + 1)], ['salto', [0, 21, 22, 23]]]) {
      await p.page.click(`#disco [data-caminho="${nome}"]`);
      const setas = await p.le(() => [...document.querySelectorAll('.disco-cadeia g path')].map((l) => {
        // Points along the arrow on the screen, and the boxes of the two cells.
        const m = l.getScreenCTM();
        const comp = l.getTotalLength();
        const pontos = [0, 0.5, 1].map((f) => {
          const q = l.getPointAtLength(f * comp);
          return [q.x * m.a + q.y * m.c + m.e, q.x * m.b + q.y * m.d + m.f];
        });
        const caixa = (g) => {
          const r = document.querySelector(`#disco [data-granulo="${g}"]`).getBoundingClientRect();
          return [r.left, r.top, r.right, r.bottom];
        };
        return {de: Number(l.dataset.de), para: Number(l.dataset.para), pontos,
                caixas: [caixa(l.dataset.de), caixa(l.dataset.para)]};
      }));
      assert.deepEqual(setas.map((s) => [s.de, s.para]), cadeia.slice(0, -1).map((g, i) => [g, cadeia[i + 1]]), nome);
      const dentro = ([x, y], [a, b, c, d]) => x > a && x < c && y > b && y < d;
      for (const s of setas) {
        assert.ok(dentro(s.pontos[0], s.caixas[0]), `${nome}: ${s.de} -> ${s.para} starts outside ${s.de}`);
        assert.ok(dentro(s.pontos[2], s.caixas[1]), `${nome}: ${s.de} -> ${s.para} ends outside ${s.para}`);
      }
      // The wrap from 15 to 16 passes through no other cell: its middle is at the grid's edge.
      const volta = setas.find((s) => s.de === 15);
      const junto = ([x, y], [a, b, c, d]) => x >= a - 0.5 && x <= c + 0.5 && y >= b - 0.5 && y <= d + 0.5;
      if (volta) assert.ok(junto(volta.pontos[1], volta.caixas[0]) || junto(volta.pontos[1], volta.caixas[1]), 'the wrap crosses a cell');
      assert.equal(nome === 'longo', Boolean(volta));
    }
  } finally {
    await p.fecha();
  }
});

test('an entry keeps its colour and letter across other commands and steps; a new one never takes a deleted one\'s', async () => {
  const p = await Pagina.abre(endereco);
  const de = (v, caminho) => v.cores[v.donos.indexOf(caminho)];
  try {
    await p.comando('criaa leia.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('100');
    await p.comando('criaa carta.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('100');
    let v = await painel(p, 2);
    const leia = de(v, 'leia.txt');
    const carta = de(v, 'carta.txt');
    assert.notEqual(leia, carta);
    // Ten other commands, creations and deletions before and after them in the tree.
    const outros = ['criad a', 'criad lixo', 'criad z', 'deletad a', 'criad b', 'criad c', 'deletad lixo',
                    'criad d', 'criad e', 'deletad c'];
    for (const linha of outros) await p.comando(linha);
    v = await painel(p, 2 + outros.length);
    assert.deepEqual([de(v, 'leia.txt'), de(v, 'carta.txt')], [leia, carta]);
    await p.page.click('#disco button[aria-label="Passo anterior"]');
    await p.page.click('#disco button[aria-label="Passo anterior"]');
    v = await painel(p, outros.length, 3 + outros.length);
    assert.deepEqual([de(v, 'leia.txt'), de(v, 'carta.txt')], [leia, carta]);
    await p.page.click('#disco button[aria-label="Voltar ao volume de agora"]');
    v = await painel(p, 2 + outros.length);
    assert.deepEqual([de(v, 'leia.txt'), de(v, 'carta.txt')], [leia, carta]);
    // A file made right after one is deleted takes neither its colour nor its letter.
    await p.page.click('#terminal');
    await p.comando('deletaa carta.txt');
    await p.comando('criaa aula.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('100');
    v = await painel(p, 4 + outros.length);
    const aula = de(v, 'aula.txt');
    assert.notEqual(aula[0], carta[0], 'the colour of the deleted carta.txt');
    assert.notEqual(aula.slice(1), carta.slice(1), 'the letter of the deleted carta.txt');
    assert.equal(de(v, 'leia.txt'), leia);
  } finally {
    await p.fecha();
  }
});

test('the step control shows an earlier step, read-only; a new command brings it back to now', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.comando('criaa a.txt', 'Digite o tamanho do arquivo: ');
    await p.comando('1000');
    await p.comando('criad docs');
    await p.comando('deletaa a.txt');
    const agora = await painel(p, 3);
    await p.page.click('#disco button[aria-label="Passo anterior"]');
    let v = await painel(p, 2, 4);
    assert.deepEqual(v.donos.slice(0, 3), ['a.txt', 'a.txt', 'docs']);
    assert.equal(v.mudou, 'Passo 2: criad docs: granulo 2 (primeiro livre)');
    // The slider's own keys.
    await p.le(() => document.getElementById('disco-passo').focus());
    await p.tecla('Home');
    v = await painel(p, 0, 4);
    assert.deepEqual(v.donos, new Array(256).fill(''));
    await p.tecla('ArrowRight');
    v = await painel(p, 1, 4);
    assert.deepEqual([v.donos.slice(0, 3), v.proximos.slice(0, 3)], [['a.txt', 'a.txt', ''], ['1', 'fim', '']]);
    await p.tecla('End');
    assert.deepEqual(await painel(p, 3), agora);
    await p.tecla('Home');
    await painel(p, 0, 4);
    // The terminal stays live: a command that changes nothing keeps the step shown...
    await p.page.click('#terminal');
    await p.comando('verd');
    await painel(p, 0, 4);
    // ...and one that changes the table shows now.
    await p.comando('criad z');
    v = await painel(p, 4);
    assert.equal(v.mudou, 'Passo 4: criad z: granulo 0 (primeiro livre, num buraco, reusando o liberado no passo anterior)');
  } finally {
    await p.fecha();
  }
});

test('an opened volume file is drawn before any command', async () => {
  // The manual's example, as written there.
  const f = arquivo('manual.json', JSON.stringify({
    format: 'zuno-volume', version: 1, limits: 'bytes',
    directories: [{name: 'docs', ext: '', date: '1999-03-05', time: '09:07:00.00', granule: 0,
                   directories: [],
                   files: [{name: 'carta', ext: 'txt', date: '1999-03-05', time: '09:07:00.00',
                            size: 600, granules: [1, 2]}]}],
    files: [],
  }, null, 2) + '\n');
  const p = await Pagina.abre(endereco);
  try {
    await p.comando('criad antes');
    await painel(p, 1);
    await p.novasessao(() => p.abrevolume(f));
    const v = await painel(p, 0);
    assert.deepEqual(v.donos.slice(0, 4), ['docs', 'docs\\carta.txt', 'docs\\carta.txt', '']);
    assert.deepEqual(v.proximos.slice(0, 4), ['fim', '2', 'fim', '']);
    assert.equal(v.mudou, 'Início: o volume aberto.');
    assert.deepEqual(v.marcas, new Array(256).fill(''));
  } finally {
    await p.fecha();
  }
});

test('a pasted block\'s steps name their entries as the file does, a directory named "" too', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.le(() => window.zunoTerminal.paste('criad \ncriad \\docs\ncriaa \\docs\\a.txt\n600\ncriad z\n'));
    const agora = await painel(p, 4);
    assert.deepEqual(agora.donos.slice(0, 5), ['', '\\docs', '\\docs\\a.txt', '\\docs\\a.txt', 'z']);
    for (const [passo, donos] of [[2, ['', '\\docs', '', '', '']], [3, ['', '\\docs', '\\docs\\a.txt', '\\docs\\a.txt', '']]]) {
      await vaiaopasso(p, passo);
      const v = await painel(p, passo, 5);
      assert.deepEqual(v.donos.slice(0, 5), donos, `step ${passo}`);
      // Each entry's colour and letter are those it has when the file is read.
      for (let g = 0; g < 5; g++) if (v.donos[g]) assert.equal(v.cores[g], agora.cores[g], `step ${passo}, granule ${g}`);
      assert.deepEqual(await p.le(() => [...document.querySelectorAll('#disco [data-caminho]')].map((li) => li.dataset.caminho)),
                       passo === 2 ? ['', '\\docs'] : ['', '\\docs', '\\docs\\a.txt'], `the tree at step ${passo}`);
    }
  } finally {
    await p.fecha();
  }
});

test('printed, the picture and the tree come on white in black, the terminal left out', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.comando('criad docs');
    await painel(p, 1);
    await p.page.emulateMediaType('print');
    const visto = await p.le(() => {
      const estilo = (s) => getComputedStyle(document.querySelector(s));
      return {fundo: estilo('body').backgroundColor, terminal: estilo('#terminal').display,
              celula: estilo('#disco [data-granulo="0"]').backgroundColor,
              letra: estilo('#disco [data-granulo="0"] .disco-letra').color,
              arvore: estilo('#disco .disco-arvore').display !== 'none'};
    });
    await p.page.emulateMediaType(null);
    assert.deepEqual(visto, {fundo: 'rgb(255, 255, 255)', terminal: 'none', celula: 'rgb(255, 255, 255)',
                             letra: 'rgb(0, 0, 0)', arvore: true});
  } finally {
    await p.fecha();
  }
});

test('pictures of the panel at a laptop size and at a phone size', {skip: !FOTO && 'no PNG asked for'}, async () => {
  for (const [largura, altura, nome] of [[1366, 768, 'portatil'], [390, 844, 'fone']]) {
    const p = await Pagina.abre(endereco);
    try {
      await p.page.setViewport({width: largura, height: altura});
      await p.le(() => window.zunoTerminal.paste(
        'criad docs\ncriaa docs\\carta.txt\n600\ncriad docs\\fotos\ncriaa nota\n1500\n' +
        'criaa a.txt\n2000\ndeletaa nota\n'));
      await painel(p, 6);
      await p.comando('criaa b.txt', 'Digite o tamanho do arquivo: ');
      await p.comando('3000');
      await painel(p, 7);
      await p.page.click('#disco [data-caminho="b.txt"]');
      await p.page.screenshot({path: FOTO.replace(/\.png$/, `-${nome}.png`), fullPage: true});
      await p.page.click('#disco [data-vista-botao="tabela"]');
      await p.page.screenshot({path: FOTO.replace(/\.png$/, `-${nome}-tabela.png`), fullPage: true});
      await p.page.click('#disco [data-vista-botao="donos"]');
      // Beside the terminal where the window has room, under it where it has not.
      const [t, d] = await p.le(() => ['#terminal', '#disco'].map((s) => {
        const c = document.querySelector(s).getBoundingClientRect();
        return {x: c.x, y: c.y, fim: c.bottom, direita: c.right};
      }));
      if (nome === 'portatil') assert.ok(d.x >= t.direita && d.y < t.fim, JSON.stringify([t, d]));
      else assert.ok(d.y >= t.fim, JSON.stringify([t, d]));
    } finally {
      await p.fecha();
    }
  }
});

test('no page showed an error', () => {
  assert.deepEqual(erros, []);
});
