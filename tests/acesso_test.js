// The page for every student, in headless Chromium: a screen reader's (what the accessibility
// tree holds, and what is said), the keyboard's (where the focus goes), a small window's and a
// phone's (the typed line in sight, the finger that scrolls, the controls a finger's size), and
// the colours against what they sit on. Every step waits for a state of the page, never for a
// fixed time.
//
// Usage: node acesso_test.js SITE   (puppeteer-core and axe-core on NODE_PATH; FIREFOX=PATH for
// Firefox, where what only Chromium's protocol does is skipped: touch, the accessibility tree)
'use strict';

const assert = require('node:assert/strict');
const {test, before, after} = require('node:test');
const {comeca, termina, erros, Pagina, FIREFOX} = require('./pagina_comum.js');

const SOCHROMIUM = FIREFOX ? 'touch and the accessibility tree are Chromium\'s protocol alone' : false;

let endereco;
before(async () => ({endereco} = await comeca()));
after(termina);

const PERGUNTA = 'Digite o tamanho do arquivo: ';

// Every name and text of the page's accessibility tree, in order (a text once: not again for
// each of its boxes on screen).
async function nomesdaarvore(p) {
  const arvore = await p.page.accessibility.snapshot({interestingOnly: false});
  const nomes = [];
  const anda = (n) => {
    if (n.name && n.role !== 'InlineTextBox') nomes.push(n.name);
    for (const f of n.children || []) anda(f);
  };
  anda(arvore);
  return nomes;
}

// The lines of the screen reader's log, as the page holds them.
function falado(p) {
  return p.le(() => [...document.querySelectorAll('#falado p')].map((e) => e.textContent));
}

test('a screen reader hears each line once: the output, the size question, the strips and the tree in words', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.page.click('#leitor');
    await p.page.focus('#terminal textarea');
    await p.comando('criad docs');
    await p.comando('criaa docs\\a.txt', PERGUNTA);
    await p.comando('600');
    await p.comando('verd docs');
    await p.comando('mapa');
    await p.comando('verset docs\\a.txt');
    await p.comando('arvore');
    // Tab completes the line, which is heard as it now stands.
    await p.digita('deletaa docs\\a');
    await p.tecla('Tab');
    await p.linhaatual('#deletaa docs\\a.txt');
    await p.espera('the line completed said', () =>
      [...document.querySelectorAll('#falado p')].some((e) => e.textContent === '#deletaa docs\\a.txt'));
    const linhas = await falado(p);
    // verd's lines, as the terminal shows them
    const verd = await p.linhas((await p.onde('#verd docs')) + 1, await p.onde('#mapa'));
    assert.match(verd[0], /^a +txt +600 /);
    // The prompt once a read, with the line entered at it, the question once, the output's
    // lines once each, in order: none of the line's redraws. (The mode was turned on at the
    // first prompt, which was said before.)
    assert.deepEqual(linhas, [
      '#criaa docs\\a.txt', PERGUNTA + '600', '#verd docs', ...verd.map((l) => l.trimEnd()), '#mapa',
      'Mapa dos 256 grânulos: 3 usados, 253 livres. Usados: 0 a 2.', '#verset docs\\a.txt',
      'Arquivo ocupando os setores:', ' 11  12 ', 'O arquivo no disco: grânulos 1 a 2.', '#arvore',
      'RAIZ', 'nível 1: docs', '#', '#deletaa docs\\a.txt']);
    // The accessibility tree holds each line once, and no piece of one: the terminal's rows
    // are the log's alone.
    if (!FIREFOX) {
      const nomes = await nomesdaarvore(p);
      const junto = (t) => t.replace(/\s+/g, ' ').trim();  // as a reader says it
      for (const l of verd) assert.equal(nomes.filter((n) => junto(n) === junto(l)).length, 1, `${l}\n${nomes.join('\n')}`);
      for (const pedaco of ['#v', '#ve', '#ver', '#verd', '#verd d', '#verd do', '#verd doc']) {
        assert.ok(!nomes.includes(pedaco), `${pedaco} in\n${nomes.join('\n')}`);
      }
      assert.equal(nomes.filter((n) => n === '#verd docs').length, 1);
      assert.ok(!nomes.some((n) => n.includes('▓')));
    }
    assert.equal(await p.le(() => document.getElementById('falado').getAttribute('aria-live')), 'polite');

    // Remembered: after a reload it is on, and said to be.
    await p.page.reload();
    await p.prompt();
    assert.deepEqual(await p.le(() => [document.getElementById('leitor').checked,
                                       document.getElementById('falado').hidden]), [true, false]);
    await p.comando('ver');
    await p.espera('ver said', () => [...document.querySelectorAll('#falado p')].some((e) => e.textContent.includes('Kernel 1.6.1')));
    // Turned off, nothing more is said, and it stays off.
    await p.page.click('#leitor');
    await p.page.reload();
    await p.prompt();
    assert.deepEqual(await p.le(() => [document.getElementById('leitor').checked,
                                       document.getElementById('falado').hidden,
                                       document.querySelectorAll('#falado p').length]), [false, true, 0]);
  } finally {
    await p.le(() => localStorage.removeItem('zuno.leitor')).catch(() => {});
    await p.fecha();
  }
});

test('the way out of the terminal is its description; F6 lands on the mode, Tab reaches every control, each seen', async () => {
  const p = await Pagina.abre(endereco);
  try {
    const [rotulo, descricao] = await p.le(() => {
      const t = window.zunoTerminal.textarea;
      return [t.getAttribute('aria-label'), document.getElementById(t.getAttribute('aria-describedby')).textContent];
    });
    assert.equal(rotulo, 'Terminal do ZUNO 99: digite os comandos aqui');
    assert.match(descricao.replace(/\s+/g, ' '), /^F6 leva o foco para fora do terminal, ao modo para leitor de tela; Shift-F6/);
    await p.page.focus('#terminal textarea');
    await p.tecla('F6');
    assert.equal(await p.le(() => document.activeElement.id), 'leitor');

    const vistos = [];
    for (let i = 0; i < 60; i++) {  // to the page's end, or round to the terminal
      const f = await p.le(() => {
        const el = document.activeElement;
        const c = getComputedStyle(el);
        return {id: el.id || el.className || el.tagName, fim: el === document.body || el.tagName === 'TEXTAREA',
                visto: (c.outlineStyle !== 'none' && c.outlineWidth !== '0px') || c.boxShadow !== 'none' ||
                  getComputedStyle(el, '::after').borderTopStyle !== 'none'};
      });
      if (f.fim) break;
      vistos.push(f);
      await p.tecla('Tab');
    }
    const ids = vistos.map((v) => v.id);
    for (const id of ['leitor', 'abre', 'novo', 'guarda', 'cola']) assert.ok(ids.includes(id), ids.join(' '));
    // In the page's order: the mode, the picture's controls, then the volume's.
    assert.ok(ids.indexOf('leitor') < ids.indexOf('disco-passo') && ids.indexOf('disco-passo') < ids.indexOf('abre'),
              ids.join(' '));
    for (const v of vistos) assert.ok(v.visto, `${v.id} has no visible focus`);
    await p.page.focus('#terminal textarea');
    await p.page.keyboard.down('Shift');
    await p.tecla('F6');
    await p.page.keyboard.up('Shift');
    assert.notEqual(await p.le(() => document.activeElement.tagName), 'TEXTAREA');
  } finally {
    await p.fecha();
  }
});

test('the focus stays where the keys are: a checkbox, a download by Enter; a click gives it to the terminal', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.comando('criad docs');
    const foco = () => p.le(() => document.activeElement.id || document.activeElement.tagName);
    // The storage control by Space: on, and the focus on it still.
    await p.page.focus('#guarda');
    await p.tecla(' ');
    await p.espera('the storage on', () => document.getElementById('guarda').checked);
    assert.equal(await foco(), 'guarda');
    await p.page.focus('#leitor');
    await p.tecla(' ');
    assert.equal(await foco(), 'leitor');
    await p.tecla(' ');
    // A download by Enter: the focus stays on its button. (Not in Firefox, whose question of
    // where a download goes, a window of its own, would take the keys of the tests after.)
    if (!FIREFOX) {
      await p.page.focus('#baixa');
      await p.tecla('Enter');
      assert.equal(await foco(), 'baixa');
    }
    // A click on a control: the keys are the terminal's again.
    await p.page.click('#guarda');
    await p.espera('the storage off', () => !document.getElementById('guarda').checked);
    assert.equal(await foco(), 'TEXTAREA');
  } finally {
    await p.le(() => localStorage.clear()).catch(() => {});
    await p.fecha();
  }
});

test('a kept volume opened by Enter: its button can no longer be used, and the focus goes on to the other\'s', async () => {
  const p = await Pagina.abre(endereco, true);  // the storage on, as it comes
  try {
    await p.comando('criad a');
    await p.novasessao(() => p.page.click('#novo'));
    await p.comando('criad b');
    await p.espera('b kept, and both volumes listed', () =>
      /"b"/.test(JSON.parse(localStorage.getItem('zuno.v:volume-2.json') || '{}').texto) &&
      document.querySelectorAll('#guardados-lista li').length === 2);
    const primeiro = '#guardados-lista li[data-nome="volume.json"] button';
    await p.page.focus(primeiro);
    await p.novasessao(() => p.tecla('Enter'));
    assert.equal(await p.le((b) => document.querySelector(b).disabled, primeiro), true);
    assert.deepEqual(await p.le(() => [document.activeElement.closest('li')?.dataset.nome, document.activeElement.textContent,
                                       document.activeElement.disabled]), ['volume-2.json', 'Abrir', false]);
  } finally {
    await p.le(() => localStorage.clear()).catch(() => {});
    await p.fecha();
  }
});

// The box of the terminal's row that the cursor is on, and what of the window is seen above the
// key row (the whole window where there is none).
function cursornavista() {
  const t = window.zunoTerminal;
  const tela = t.element.querySelector('.xterm-screen').getBoundingClientRect();
  const altura = tela.height / t.rows;
  const topo = tela.top + t.buffer.active.cursorY * altura;
  const fila = document.getElementById('teclado');
  const baixo = fila.offsetHeight ? fila.getBoundingClientRect().top : window.innerHeight;
  return {topo, fundo: topo + altura, baixo, terminal: t.element.getBoundingClientRect().height, linhas: t.rows};
}

test('the typed line in sight at 200% zoom and on a phone either way round', async () => {
  const tamanhos = [
    {width: 640, height: 400},                                    // 1280 x 800 at 200%
    {width: 844, height: 390, hasTouch: true, isMobile: true},    // a phone on its side
    {width: 390, height: 844, hasTouch: true, isMobile: true},    // a phone upright
  ];
  for (const v of tamanhos.filter((t) => !(FIREFOX && t.hasTouch))) {
    const p = await Pagina.abre(endereco);
    try {
      await p.page.setViewport(v);
      await p.page.reload();
      await p.prompt();
      for (let i = 0; i < 30; i++) await p.comando(`criad d${i}`);
      let c = await p.le(cursornavista);
      assert.ok(c.terminal <= c.baixo, `${v.width}x${v.height}: the terminal, ${JSON.stringify(c)}`);
      assert.ok(c.topo >= 0 && c.fundo <= c.baixo, `${v.width}x${v.height}: ${JSON.stringify(c)}`);
      // Scrolled away to the page's end, a key typed brings the row back in sight.
      await p.le(() => window.scrollTo(0, document.documentElement.scrollHeight));
      await p.digita('v');
      await p.linhaatual('#v');
      await p.espera('the row in sight', `(() => {
        const r = (${cursornavista})();
        return r.topo >= 0 && r.fundo <= r.baixo;
      })()`);
      c = await p.le(cursornavista);
      assert.ok(c.topo >= 0 && c.fundo <= c.baixo, `${v.width}x${v.height} after scrolling: ${JSON.stringify(c)}`);
    } finally {
      await p.fecha();
    }
  }
});

// A phone's page, upright, and a finger's drag of `passo` pixels a move, `vezes` moves, from
// the middle of the terminal's screen.
async function telefone(p, largura = 390, altura = 844) {
  await p.page.setViewport({width: largura, height: altura, hasTouch: true, isMobile: true});
  await p.page.reload();
  await p.prompt();
}

async function arrasta(p, passo, vezes) {
  const m = await p.le(() => {
    const r = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
    return {x: r.x + r.width / 2, y: r.y + r.height / 2};
  });
  const s = await p.page.createCDPSession();
  try {
    const toque = (type, y) => s.send('Input.dispatchTouchEvent', {type, touchPoints: y === null ? [] : [{x: m.x, y}]});
    await toque('touchStart', m.y);
    for (let i = 1; i <= vezes; i++) await toque('touchMove', m.y + passo * i);
    await toque('touchEnd', null);
  } finally {
    await s.detach();
  }
}

test('a finger drags the terminal back through its history, and forth again', {skip: SOCHROMIUM}, async () => {
  const p = await Pagina.abre(endereco);
  try {
    await telefone(p);
    for (let i = 0; i < 3; i++) await p.comando('ajuda');
    const fundo = await p.le(() => window.zunoTerminal.buffer.active.viewportY);
    assert.ok(fundo > 10, `${fundo} rows of history`);
    await arrasta(p, 20, 10);  // down: the rows above come into view
    await p.espera('the terminal scrolled back', (y) => window.zunoTerminal.buffer.active.viewportY < y, fundo);
    await arrasta(p, -20, 20);
    await p.espera('the terminal at its end again', (y) => window.zunoTerminal.buffer.active.viewportY === y, fundo);
  } finally {
    await p.fecha();
  }
});

test('the scroll bar stands beside the last column, not over it', async () => {
  const p = await Pagina.abre(endereco);
  try {
    for (let i = 0; i < 2; i++) await p.comando('ajuda');
    const r = await p.le(() => {
      const b = document.querySelector('#terminal .xterm-scrollbar.xterm-vertical').getBoundingClientRect();
      const t = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
      const caixa = document.getElementById('terminal').getBoundingClientRect();
      return {barra: [b.left, b.right], tela: t.right, caixa: caixa.right, largura: b.width,
              cursor: getComputedStyle(document.querySelector('#terminal .xterm-slider')).backgroundColor};
    });
    assert.ok(r.largura > 0 && r.barra[0] >= r.tela && r.barra[1] <= r.caixa, JSON.stringify(r));
    assert.ok(contraste(r.cursor, 'rgb(0, 0, 0)') >= 3, JSON.stringify(r));  // its slider seen on black
  } finally {
    await p.fecha();
  }
});

// The controls of the page (the picture's are its own test's) whose box is under 44 x 44 CSS
// pixels, a checkbox by its label, which a finger presses too.
function pequenos() {
  const r = [];
  for (const el of document.querySelectorAll('#sessao input, #controles button, #controles input, #teclado button, #guia button')) {
    if (el.hidden || el.offsetParent === null || el.type === 'file') continue;
    const alvo = el.type === 'checkbox' ? el.closest('label') : el;
    const b = alvo.getBoundingClientRect();
    if (b.width < 44 || b.height < 44) r.push(`${el.id || el.dataset.tecla || el.textContent} ${b.width}x${b.height}`);
  }
  return r;
}

test('on a phone: the picture right under the terminal, every control a finger\'s size, nothing under the key row, no F6',
     {skip: SOCHROMIUM}, async () => {
  const p = await Pagina.abre(endereco);
  try {
    for (const [largura, altura] of [[390, 844], [320, 640], [844, 390]]) {
      await telefone(p, largura, altura);
      await p.comando('criad docs');  // a notice's or a list's controls among them, if any
      assert.deepEqual(await p.le(pequenos), [], `${largura}x${altura}`);
      const caixas = await p.le(() => Object.fromEntries(['sessao', 'disco', 'controles', 'teclas', 'teclado'].map((id) => {
        const b = document.getElementById(id).getBoundingClientRect();
        return [id, {topo: b.top + window.scrollY, fundo: b.bottom + window.scrollY, altura: b.height, esquerda: b.left, direita: b.right}];
      })));
      if (largura < 844) {
        assert.ok(caixas.sessao.fundo <= caixas.disco.topo && caixas.disco.topo - caixas.sessao.fundo <= 24 &&
                  caixas.disco.fundo <= caixas.controles.topo, JSON.stringify(caixas));
      }
      assert.equal(caixas.teclas.altura, 0, 'the F6 line on a touch screen');
      // The keys fit the row, each label inside its key.
      const fora = await p.le(() => [...document.querySelectorAll('#teclado button')]
        .filter((b) => b.scrollWidth > b.clientWidth || b.getBoundingClientRect().right > window.innerWidth)
        .map((b) => b.textContent));
      assert.deepEqual(fora, [], `${largura}x${altura}`);
      // At the page's end, its last line stands above the key row.
      const fim = await p.le(async () => {
        window.scrollTo(0, document.documentElement.scrollHeight);
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        const ultimo = document.querySelector('#guia > :last-child').getBoundingClientRect();
        return {ultimo: ultimo.bottom, fila: document.getElementById('teclado').getBoundingClientRect().top};
      });
      assert.ok(fim.ultimo <= fim.fila, `${largura}x${altura}: ${JSON.stringify(fim)}`);
    }
  } finally {
    await p.fecha();
  }
});

// WCAG's contrast of two colours 'rgb(r, g, b)'.
function contraste(a, b) {
  const luz = (c) => {
    const [r, g, bl] = c.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((v) => {
      const x = v / 255;
      return x <= 0.03928 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [l1, l2] = [luz(a), luz(b)].sort((x, y) => y - x);
  return (l1 + 0.05) / (l2 + 0.05);
}

test('colours hold: the dim hint as a colour that reads, the phone\'s keys against their row', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.comando('ls');
    await p.espera('the hint', () => [...document.querySelectorAll('#terminal .xterm-rows span')]
      .some((e) => e.textContent.includes('Dica:')));
    const dica = await p.le(() => {
      const e = [...document.querySelectorAll('#terminal .xterm-rows span')].find((x) => x.textContent.includes('Dica:'));
      const c = getComputedStyle(e);
      return {cor: c.color, opacidade: c.opacity, fundo: getComputedStyle(document.getElementById('terminal')).backgroundColor,
              dim: e.classList.contains('xterm-dim')};
    });
    assert.ok(dica.dim, 'the hint is drawn dim');
    // Every letter on the screen, the banner's in the program's dark colours too, reads on black.
    const cores = await p.le(() => [...document.querySelectorAll('#terminal .xterm-rows span')]
      .filter((e) => e.textContent.trim()).map((e) => [e.textContent.trim(), getComputedStyle(e).color]));
    for (const [texto, cor] of cores) assert.ok(contraste(cor, 'rgb(0, 0, 0)') >= 4.5, `${texto}: ${cor}`);
    assert.equal(dica.opacidade, '1');
    assert.ok(contraste(dica.cor, dica.fundo) >= 4.5, JSON.stringify(dica));
    if (FIREFOX) return;
    // In forced colours the cursor keeps a colour of its own, apart from the background.
    const s = await p.page.createCDPSession();
    try {
      // (With less motion, so that no blink stands for the cursor.)
      await s.send('Emulation.setEmulatedMedia', {features: [{name: 'forced-colors', value: 'active'},
                                                            {name: 'prefers-reduced-motion', value: 'reduce'}]});
      await p.espera('the cursor in forced colours', () => {
        const c = document.querySelector('#terminal .xterm-rows .xterm-cursor');
        return c && matchMedia('(forced-colors: active)').matches && !window.zunoTerminal.options.cursorBlink &&
          !c.classList.contains('xterm-cursor-blink') &&
          getComputedStyle(c).backgroundColor !== getComputedStyle(document.getElementById('terminal')).backgroundColor;
      });
      await s.send('Emulation.setEmulatedMedia', {features: []});
    } finally {
      await s.detach();
    }
    await telefone(p);
    const tecla = await p.le(() => {
      const b = document.querySelector('#teclado button');
      const c = getComputedStyle(b);
      return {borda: c.borderTopColor, texto: c.color, fundo: c.backgroundColor,
              fila: getComputedStyle(document.getElementById('teclado')).backgroundColor};
    });
    assert.ok(contraste(tecla.borda, tecla.fila) >= 3, JSON.stringify(tecla));
    assert.ok(contraste(tecla.texto, tecla.fundo) >= 4.5, JSON.stringify(tecla));
  } finally {
    await p.fecha();
  }
});

test('reduced motion: the cursor does not blink', {skip: FIREFOX ? 'media emulation is Chromium\'s protocol alone' : false}, async () => {
  const p = await Pagina.abre(endereco);
  try {
    assert.equal(await p.le(() => window.zunoTerminal.options.cursorBlink), true);
    await p.page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
    await p.espera('no blinking', () => window.zunoTerminal.options.cursorBlink === false);
  } finally {
    await p.fecha();
  }
});

// axe-core's serious and critical findings on the whole page.
async function axe(p) {
  await p.page.addScriptTag({content: require('axe-core').source});
  return p.le(async () => {
    const r = await window.axe.run(document, {resultTypes: ['violations']});
    return r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

test('axe finds nothing serious at a laptop\'s size and at a phone\'s', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.page.setViewport({width: 1280, height: 800});
    await p.comando('criad docs');
    await p.page.click('#leitor');
    assert.deepEqual(await axe(p), []);
    if (FIREFOX) return;
    await telefone(p);
    assert.deepEqual(await axe(p), []);
  } finally {
    await p.le(() => localStorage.removeItem('zuno.leitor')).catch(() => {});
    await p.fecha();
  }
});

test('no page showed an error', () => {
  assert.deepEqual(erros, []);
});
