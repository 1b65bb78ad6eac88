// The picture of the volume (web/disco.js and disco.css) for every student: heard through a
// screen reader, driven by the keyboard alone, seen with low vision or in the system's forced
// colours, touched on a phone. Headless Chromium (the system's, through puppeteer-core) opens
// the site from the shared harness's server, and the test reads what the browser made of the
// picture: the colours as computed, compared by WCAG's relative luminance (text 4.5:1, lines and
// rings 3:1), the boxes of the cells and their text, where the focus goes, what the live region
// is written, the sizes of the controls on a touch screen, and axe-core's findings. Every step
// waits for a state of the page, never for a time.
//
// Usage: node desenho_test.js SITE [PASTA]   (puppeteer-core and axe-core on NODE_PATH; PASTA:
// where the picture of the panel at each width goes, desenho-WIDTH.png)
'use strict';

const assert = require('node:assert/strict');
const {test, before, after} = require('node:test');
const path = require('node:path');
const axe = require('axe-core');
const {comeca, termina, erros, Pagina} = require('./pagina_comum.js');

const PASTA = process.argv[3];
let navegador, endereco;
before(async () => ({navegador, endereco} = await comeca()));
after(termina);

// ---- Colours ----

// WCAG's relative luminance of [r, g, b] (0-255), and the contrast of two colours.
function luminancia([r, g, b]) {
  const f = (c) => {
    const s = c / 255;
    return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
}

// [r, g, b, a] laid over the opaque `fundo`.
function sobre([r, g, b, a = 1], fundo) {
  return [r, g, b].map((c, i) => c * a + fundo[i] * (1 - a));
}

function contraste(a, fundo) {
  const [x, y] = [luminancia(sobre(a, fundo)), luminancia(fundo)].sort((p, q) => p - q);
  return (y + 0.05) / (x + 0.05);
}

// The best contrast that one of a ring's or line's colours makes on `fundo`: a light line with
// a dark edge holds where either of the two does.
function melhor(cores, fundo) {
  return Math.max(0, ...cores.map((c) => contraste(c, fundo)));
}

const rgb = (c) => `rgb(${c.slice(0, 3).map(Math.round).join(', ')})`;

// What the page reads of its colours, put in it after each load: each colour as [r, g, b, a].
function ferramentas() {
  const cor = (s) => {
    const m = /rgba?\(([^)]*)\)/.exec(s);
    if (!m) return null;
    const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
    return [r, g, b, a];
  };
  const todas = (s) => (s.match(/rgba?\([^)]*\)/g) || []).map(cor);
  const visivel = (c) => c && c[3] > 0;
  const linha = (estilo, lado) => estilo[`${lado}Style`] !== 'none' && parseFloat(estilo[`${lado}Width`]) > 0;
  window.desenho = {
    // The opaque colour behind and under element e: its own background and its ancestors',
    // laid over one another.
    fundo(e) {
      const camadas = [];
      for (let x = e; x; x = x.parentElement) {
        const c = cor(getComputedStyle(x).backgroundColor);
        if (visivel(c)) camadas.push(c);
        if (c && c[3] === 1) break;
      }
      let f = [255, 255, 255];
      for (const [r, g, b, a] of camadas.reverse()) f = [r, g, b].map((v, i) => v * a + f[i] * (1 - a));
      return f;
    },
    // The colours drawn as rings of element e: its outline, its box-shadows, and the borders
    // and outlines of its ::before and ::after.
    aneis(e) {
      const r = [];
      const s = getComputedStyle(e);
      if (linha(s, 'outline')) r.push(cor(s.outlineColor));
      r.push(...todas(s.boxShadow === 'none' ? '' : s.boxShadow));
      for (const p of ['::before', '::after']) {
        const q = getComputedStyle(e, p);
        if (q.content === 'none' || q.content === 'normal') continue;
        if (linha(q, 'borderTop')) r.push(cor(q.borderTopColor));
        if (linha(q, 'outline')) r.push(cor(q.outlineColor));
      }
      return r.filter(visivel);
    },
    // The colours of an SVG line or mark: its stroke and fill, its marker's, and the floods of
    // the filter that its group is drawn through (the dark edge around it).
    traco(e) {
      const r = [];
      const s = getComputedStyle(e);
      if (s.stroke !== 'none') r.push(cor(s.stroke));
      if (s.fill !== 'none') r.push(cor(s.fill));
      const alvo = (url) => {
        const m = /url\("?#([^")]+)/.exec(url);
        return m ? document.getElementById(m[1]) : null;
      };
      const marca = alvo(s.markerEnd);
      if (marca) for (const m of marca.querySelectorAll('path')) r.push(cor(getComputedStyle(m).fill));
      for (let x = e; x && x.tagName !== 'svg'; x = x.parentElement) {
        const f = alvo(getComputedStyle(x).filter);
        if (f) for (const fl of f.querySelectorAll('feFlood, feDropShadow')) r.push(cor(getComputedStyle(fl).floodColor));
      }
      return r.filter(visivel);
    },
    cor,
  };
}

// A page of the site in a window of `largura` x `altura` (the harness's own unless told), a touch
// screen's when `toque`, with `ferramentas` in it.
async function abre(largura = 900, altura = 640, toque = false) {
  const p = await Pagina.abre(endereco);
  if (largura !== 900 || altura !== 640 || toque) {
    await p.page.setViewport({width: largura, height: altura, hasTouch: toque, isMobile: toque});
    await p.page.reload();
    await p.prompt();
  }
  await p.le(ferramentas);
  return p;
}

// ---- The picture's state ----

const quadro = (p) => p.le(() => new Promise((pronto) => requestAnimationFrame(() => pronto())));

// Waits for the picture to show step `passo` of `passos` (the last one unless told), and for the
// frame after the one that drew it.
async function nopasso(p, passos, passo = passos - 1) {
  await p.espera(`the picture at step ${passo} of ${passos}`, (a, b) => {
    const r = document.getElementById('disco');
    return r.dataset.passo === String(a) && r.dataset.passos === String(b);
  }, passo, passos);
  await quadro(p);
}

// Types a block of lines at once (one save, a step for each command that changed the volume) and
// waits for the picture's last step.
async function cola(p, linhas, passos) {
  await p.le((t) => window.zunoTerminal.paste(t), linhas);
  await nopasso(p, passos);
  await p.prompt();
}

// Clicks (or taps) what `seletor` names, brought to the middle of the window first: on a touch
// screen the page's key row covers the window's foot.
async function clica(p, seletor, como = 'click') {
  await p.le((s) => document.querySelector(s).scrollIntoView({block: 'center'}), seletor);
  await p.page[como](seletor);
}

// Picks an entry in the tree, and waits for its chain in the detail line.
async function escolhe(p, caminho, como = 'click') {
  await clica(p, `#disco [data-caminho="${caminho.replace(/\\/g, '\\\\')}"]`, como);
  await p.espera(`the chain of ${caminho}`,
                 (c) => document.querySelector('.disco-detalhe').textContent.startsWith(c + ':'), caminho);
}

// The step control moved to step k, as the slider's keys or a drag move it.
async function vaiaopasso(p, k, passos) {
  await p.le((x) => {
    const e = document.getElementById('disco-passo');
    e.value = String(x);
    e.dispatchEvent(new Event('input'));
  }, k);
  await nopasso(p, passos, k);
}

// Ten files of two granules each: f0 in granules 0 and 1, ... f9 in 18 and 19, each with a
// colour of its own, all ten of the palette.
const DEZ = Array.from({length: 10}, (_, k) => `criaa f${k}\n600\n`).join('');

test('rings, lines and marks hold 3:1 on every owner\'s colour and a free cell; the tree\'s text 4.5:1', async () => {
  const p = await abre();
  try {
    await cola(p, DEZ, 11);
    const celula = (g) => `#disco [data-granulo="${g}"]`;
    const cores = await p.le(() => [...document.querySelectorAll('#disco [data-granulo]')].slice(0, 21)
      .map((c) => [c.dataset.cor, window.desenho.fundo(c)]));
    // The owners' colours, each by its file, and a free cell's (granule 20).
    assert.deepEqual(new Set(cores.slice(0, 20).map(([k]) => k)), new Set([...Array(10).keys()].map(String)));
    assert.equal(cores[20][0], '');
    // [name, colour] of each cell's background: granules 0, 2, ... 18 and 20.
    const fundos = cores.filter((_, g) => g % 2 === 0).map(([k, f]) => [k ? `colour ${k}` : 'a free cell', f]);
    const pagina = await p.le(() => window.desenho.fundo(document.querySelector('.disco-grade')));
    const todos = [...fundos, ['the page', pagina]];
    const falhas = [];
    const confere = (oque, cores, onde, minimo = 3) => {
      for (const [nome, f] of onde) {
        const c = melhor(cores, f);
        const com = cores.map(rgb).join(' and ') || 'nothing drawn';
        if (c < minimo) falhas.push(`${oque} on ${nome} (${rgb(f)}): ${c.toFixed(2)}:1 with ${com}`);
      }
    };

    // A free cell's edge against the page.
    const borda = await p.le((s) => {
      const e = getComputedStyle(document.querySelector(s));
      const linha = parseFloat(e.borderTopWidth) > 0 && e.borderTopStyle !== 'none';
      return linha ? [window.desenho.cor(e.borderTopColor)] : [];
    }, celula(20));
    confere('a free cell\'s edge', borda, [['the page', pagina]]);

    // The marks of the last step (f9 took 18 and 19), on every colour they may sit on.
    const marcas = await p.le(() => [...document.querySelectorAll('.disco-marcas rect, .disco-marcas text')]
      .map((e) => window.desenho.traco(e)));
    assert.equal(marcas.length, 4);
    for (const m of marcas) confere('a step\'s mark', m, todos);

    // The focus, moved by the keyboard from cell to cell: on each colour, and on a free cell.
    await p.le((s) => document.querySelector(s).focus(), celula(1));
    await p.tecla('ArrowLeft');
    for (let g = 0; g <= 20; g += 2) {
      const [visto, aneis] = await p.le((s) => {
        const e = document.activeElement;
        return [e === document.querySelector(s) && e.matches(':focus-visible'), window.desenho.aneis(e)];
      }, celula(g));
      assert.ok(visto, `cell ${g} has not the keyboard's focus`);
      // On its cell, and on the neighbours and the page that its outer ring covers.
      confere(`the focus on cell ${g}`, aneis, todos);
      await p.tecla('ArrowRight', 2);
    }

    // Each file's chain: its cells' ring on the file's colour, its arrow on every colour it may
    // cross; and the tree's text, the selected entry's and the others'.
    for (let k = 0; k < 10; k++) {
      await escolhe(p, `f${k}`);
      const g = cores.findIndex(([c]) => c === String(k));
      const visto = await p.le((s) => {
        const d = window.desenho;
        const setas = [...document.querySelectorAll('.disco-cadeia g path')];
        const textos = [...document.querySelectorAll('#disco [data-caminho]')].flatMap((li) => {
          const nome = li.dataset.caminho + (li.getAttribute('aria-selected') === 'true' ? ' (selected)' : '');
          return [...li.querySelectorAll('span')].filter((t) => t.textContent.trim())
            .map((t) => [`${nome} "${t.textContent}"`, d.cor(getComputedStyle(t).color), d.fundo(t)]);
        });
        return {anel: d.aneis(document.querySelector(s)), setas: setas.map((l) => [l.dataset.de, d.traco(l)]), textos};
      }, celula(g));
      confere(`the chain's ring of f${k}`, visto.anel, [fundos[g / 2]]);
      assert.deepEqual(visto.setas.map(([de]) => de), [String(g)]);
      confere(`the arrow of f${k}`, visto.setas[0][1], todos);
      for (const [oque, cor, fundo] of visto.textos) {
        const c = contraste(cor, fundo);
        if (c < 4.5) falhas.push(`the tree's ${oque}: ${c.toFixed(2)}:1, ${rgb(cor)} on ${rgb(fundo)}`);
      }
    }
    assert.deepEqual([...new Set(falhas)], []);
  } finally {
    await p.fecha();
  }
});

// Each cell's text inside its box and clear of its letter, each column under its header, none
// cut: the failures, as lines.
function medegrade() {
  const r = document.getElementById('disco');
  const caixa = (e) => e.getBoundingClientRect();
  const doTexto = (e) => {
    const q = document.createRange();
    q.selectNodeContents(e);
    return q.getBoundingClientRect();
  };
  const E = 0.01;
  const dentro = (a, b) => a.left >= b.left - E && a.right <= b.right + E &&
    a.top >= b.top - E && a.bottom <= b.bottom + E;
  const cruza = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  const cabecas = [...r.querySelectorAll('.disco-cabeca [role="columnheader"]')].slice(1);
  // What is seen of the picture: the window's width, and the picture's box (it clips its paint).
  const limite = {esquerda: Math.max(0, caixa(r).left),
                  direita: Math.min(document.documentElement.clientWidth, caixa(r).right)};
  const falhas = [];
  const inteiro = (c, nome) => {
    if (c.left < limite.esquerda - E || c.right > limite.direita + E) {
      falhas.push(`${nome} is cut: it spans ${c.left}..${c.right} of ${limite.esquerda}..${limite.direita}`);
    }
  };
  cabecas.forEach((h, x) => inteiro(caixa(h), `the header of column ${x}`));
  for (const c of r.querySelectorAll('[data-granulo]')) {
    const g = Number(c.dataset.granulo);
    const cc = caixa(c);
    const texto = [...c.children].find((s) => !s.classList.contains('disco-letra') && caixa(s).width > 0);
    const letra = c.querySelector('.disco-letra');
    if (!texto) falhas.push(`cell ${g} shows no text`);
    else if (!dentro(doTexto(texto), cc)) falhas.push(`cell ${g}'s "${texto.textContent}" leaves the cell`);
    else if (letra.textContent && cruza(doTexto(letra), doTexto(texto))) {
      falhas.push(`cell ${g}'s letter runs into "${texto.textContent}"`);
    }
    if (!c.title.startsWith(`granulo ${g} `)) falhas.push(`cell ${g} is named ${JSON.stringify(c.title)}`);
    const h = caixa(cabecas[g % 16]);
    const desvio = (cc.left + cc.right) / 2 - (h.left + h.right) / 2;
    if (Math.abs(desvio) > 0.5) falhas.push(`cell ${g} is ${desvio.toFixed(2)} px off its column's header`);
    if (g % 16 === 15) inteiro(cc, `cell ${g}`);
  }
  return falhas;
}

// The cells whose letter the frame of a step's mark covers: the frame's band, measured on
// screen, and the letter's box.
function letrasemmarcas() {
  const r = [];
  for (const q of document.querySelectorAll('.disco-marcas rect')) {
    const banda = q.getBoundingClientRect();
    const largura = Number(getComputedStyle(q).strokeWidth.replace('px', '')) *
      (banda.width / q.width.baseVal.value) / 2;
    const g = 16 * Math.round(q.y.baseVal.value) + Math.round(q.x.baseVal.value);
    const l = document.querySelector(`#disco [data-granulo="${g}"] .disco-letra`).getBoundingClientRect();
    if (l.left < banda.left + largura || l.top < banda.top + largura) r.push(`${g}: ${JSON.stringify({banda, l})}`);
  }
  return r;
}

test('the grid at every width: each number in its cell, each column under its header, none cut', async () => {
  for (const [largura, altura, toque] of [[1280, 800, false], [390, 844, true], [320, 640, false]]) {
    const p = await abre(largura, altura, toque);
    const onde = `${largura} x ${altura}`;
    try {
      await cola(p, 'criad docs\ncriaa docs\\carta.txt\n600\ncriaa b\n9000\ncriad e\n', 5);
      if (largura === 1280) {
        const [t, d] = await p.le(() => ['#terminal', '#disco']
          .map((s) => document.querySelector(s).getBoundingClientRect().toJSON()));
        assert.ok(d.left >= t.right && d.top < t.bottom, `${onde}: the picture is not beside the terminal`);
      }
      for (const vista of ['donos', 'tabela']) {
        await clica(p, `#disco [data-vista-botao="${vista}"]`);
        await p.espera(`the view ${vista}`, (v) => document.getElementById('disco').dataset.vista === v, vista);
        assert.deepEqual(await p.le(medegrade), [], `${onde}, ${vista}`);
      }
      // A step's mark frames the cell and leaves its letter seen (e, taken in the last step).
      assert.equal(await p.le(() => document.querySelectorAll('.disco-marcas rect').length), 1);
      assert.deepEqual(await p.le(letrasemmarcas), [], onde);
      await clica(p, '#disco [data-vista-botao="donos"]');
      if (PASTA) {
        await (await p.page.$('#disco')).screenshot({path: path.join(PASTA, `desenho-${largura}.png`)});
      }
    } finally {
      await p.fecha();
    }
  }
});

test('a button that disables itself hands the focus to its neighbour in the step row', async () => {
  const p = await abre();
  try {
    await cola(p, 'criad a\ncriad b\ncriad c\n', 4);
    const nome = {anterior: 'Passo anterior', proximo: 'Próximo passo', agora: 'Voltar ao volume de agora',
                  escala: 'Passo da sessão'};
    for (const [de, controle, tecla, para, foco] of [
      [1, 'anterior', 'Enter', 0, 'proximo'],
      [1, 'agora', 'Enter', 3, 'anterior'],
      [2, 'proximo', 'Enter', 3, 'anterior'],
      [2, 'anterior', 'Enter', 1, 'anterior'],  // still enabled: the focus stays
      [1, 'escala', 'End', 3, 'escala'],
    ]) {
      const caso = `${tecla} on ${controle} at step ${de}`;
      await vaiaopasso(p, de, 4);
      await p.page.focus(`#disco [aria-label="${nome[controle]}"]`);
      await p.tecla(tecla);
      await nopasso(p, 4, para);
      const visto = await p.le(() => {
        const e = document.activeElement;
        return {nome: e.getAttribute('aria-label'), desligado: Boolean(e.disabled),
                corpo: e === document.body, visto: e.matches(':focus-visible')};
      });
      assert.deepEqual(visto, {nome: nome[foco], desligado: false, corpo: false, visto: true}, caso);
    }
  } finally {
    await p.fecha();
  }
});

test('the picture speaks through one live region, once a step, and not when the student picks', async () => {
  const p = await abre();
  try {
    const vivos = await p.le(() => {
      const vivo = ['[aria-live]:not([aria-live="off"])', '[role="status"]', '[role="alert"]', '[role="log"]',
                    '[role="marquee"]', '[role="timer"]'];
      const vivos = [...document.querySelectorAll(vivo.map((s) => `#disco ${s}, #disco${s}`).join(', '))];
      window.falas = 0;
      const o = new MutationObserver((rs) => { window.falas += rs.length; });
      for (const v of vivos) o.observe(v, {childList: true, characterData: true, subtree: true});
      window.falou = () => (window.falas += o.takeRecords().length);
      return vivos.map((v) => v.className);
    });
    assert.deepEqual(vivos, ['disco-mudou']);
    const terminal = () => p.page.click('#terminal');
    for (const [oque, acao, falas] of [
      ['criad docs', async () => {
        await p.comando('criad docs');
        await nopasso(p, 2);
      }, 1],
      ['criaa and its size', async () => {
        await p.comando('criaa docs\\carta.txt', 'Digite o tamanho do arquivo: ');
        await p.comando('600');
        await nopasso(p, 3);
      }, 1],
      ['verd, which changes nothing, then criad', async () => {
        await p.comando('verd');
        await p.comando('criad d2');
        await nopasso(p, 4);
      }, 1],
      ['a file picked in the tree', () => escolhe(p, 'docs\\carta.txt'), 0],
      ['a cell picked', async () => {
        await p.page.click('#disco [data-granulo="200"]');
        await p.espera('the free cell picked',
                       () => document.querySelector('.disco-detalhe').textContent === 'granulo 200 - setor 210: livre');
      }, 0],
      ['the view of the table', async () => {
        await p.page.click('#disco [data-vista-botao="tabela"]');
        await p.espera('the view of the table', () => document.getElementById('disco').dataset.vista === 'tabela');
      }, 0],
      ['deletaa', async () => {
        await terminal();
        await p.comando('deletaa docs\\carta.txt');
        await nopasso(p, 5);
      }, 1],
    ]) {
      const antes = await p.le(() => window.falou());
      await acao();
      assert.equal(await p.le(() => window.falou()) - antes, falas, `the live region's writes for ${oque}`);
    }
    assert.match(await p.le(() => document.querySelector('.disco-mudou').textContent),
                 /^Passo 4: deletaa docs\\carta\.txt/);
  } finally {
    await p.fecha();
  }
});

test('in forced colours an owner is its letter and border, the lines stay seen; nothing moves if asked', async () => {
  const p = await abre();
  try {
    await cola(p, 'criad docs\ncriaa b\n9000\n', 3);
    await escolhe(p, 'b');
    const cdp = await p.page.createCDPSession();
    // Through the protocol: puppeteer's own call knows no forced-colors.
    await cdp.send('Emulation.setEmulatedMedia', {features: [
      {name: 'forced-colors', value: 'active'}, {name: 'prefers-reduced-motion', value: 'reduce'}]});
    await p.espera('forced colours', () => matchMedia('(forced-colors: active)').matches &&
      matchMedia('(prefers-reduced-motion: reduce)').matches);
    await quadro(p);
    const v = await p.le(() => {
      const d = window.desenho;
      const cel = (g) => document.querySelector(`#disco [data-granulo="${g}"]`);
      const borda = (e) => {
        const s = getComputedStyle(e);
        return {linha: `${s.borderTopWidth} ${s.borderTopStyle}`, cor: d.cor(s.borderTopColor)};
      };
      const celula = (g) => ({fundo: d.fundo(cel(g)), borda: borda(cel(g)), aneis: d.aneis(cel(g)),
                              letra: cel(g).querySelector('.disco-letra').textContent,
                              corletra: d.cor(getComputedStyle(cel(g).querySelector('.disco-letra')).color)});
      const li = document.querySelector('#disco [aria-selected="true"]');
      const tracos = (s) => [...document.querySelectorAll(s)].map((e) => d.traco(e));
      return {pagina: d.fundo(document.querySelector('.disco-grade')),
              docs: celula(0), b: celula(1), livre: celula(200),
              setas: tracos('.disco-cadeia g path'), marcas: tracos('.disco-marcas rect, .disco-marcas text'),
              escolhido: [...li.querySelectorAll('span')].map((t) => [d.cor(getComputedStyle(t).color), d.fundo(t)])};
    });
    const falhas = [];
    const confere = (oque, cor, fundo, minimo) => {
      const c = contraste(cor, fundo);
      if (c < minimo) falhas.push(`${oque}: ${c.toFixed(2)}:1, ${rgb(cor)} on ${rgb(fundo)}`);
    };
    for (const dono of ['docs', 'b']) {
      const c = v[dono];
      assert.notEqual(c.letra, '', `${dono}'s cell has no letter`);
      confere(`${dono}'s letter`, c.corletra, c.fundo, 4.5);
      confere(`${dono}'s border`, c.borda.cor, c.fundo, 3);
      assert.notDeepEqual(c.borda, v.livre.borda, `${dono}'s cell is bordered as a free one`);
    }
    // The grid's lines: a free cell's edge is still drawn.
    assert.notDeepEqual(v.livre.borda.cor.slice(0, 3), v.livre.fundo.map(Math.round), 'the grid\'s lines are gone');
    assert.notEqual(v.livre.borda.linha.split(' ')[1], 'none');
    // b's chain: its cells ringed, its arrows and the step's marks drawn in their own colour
    // (the first of each, its stroke or its fill) on the page's.
    if (melhor(v.b.aneis, v.b.fundo) < 3) {
      falhas.push(`the ring of b's chain: ${v.b.aneis.map(rgb).join(' and ') || 'none'} on ${rgb(v.b.fundo)}`);
    }
    assert.equal(v.setas.length, 17);
    assert.equal(v.marcas.length, 2 * 18);
    for (const [i, [cor]] of [...v.setas, ...v.marcas].entries()) {
      if (!cor) falhas.push(`line ${i} is drawn in no colour`);
      else confere(`line ${i}`, cor, v.pagina, 3);
    }
    for (const [i, [cor, fundo]] of v.escolhido.entries()) confere(`the selected entry's text ${i}`, cor, fundo, 4.5);
    assert.deepEqual(falhas, []);

    // Reduced motion: a step draws without anything in the picture moving.
    await p.page.click('#terminal');
    await p.comando('criad z');
    await nopasso(p, 4);
    assert.deepEqual(await p.le(() => document.getAnimations()
      .filter((a) => document.getElementById('disco').contains(a.effect && a.effect.target))
      .map((a) => a.animationName || a.transitionProperty || 'an animation')), []);
  } finally {
    await p.fecha();
  }
});

test('on a touch screen every control of the picture is 44 x 44 px at least, but the cells', async () => {
  const p = await Pagina.abre(endereco);
  try {
    await p.page.emulate({userAgent: await navegador.userAgent(),
                          viewport: {width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true}});
    await p.page.reload();
    await p.prompt();
    assert.ok(await p.le(() => matchMedia('(pointer: coarse)').matches), 'the touch screen is not emulated');
    await cola(p, 'criad docs\ncriaa docs\\carta.txt\n600\ncriaa b\n2000\ncriad z\n', 5);
    await vaiaopasso(p, 3, 5);  // every button enabled
    await escolhe(p, 'b', 'tap');
    const controles = await p.le(() => {
      const s = ['button', 'input', 'select', 'a[href]', '[tabindex]', '[role="treeitem"]'].map((x) => `#disco ${x}`);
      return [...document.querySelectorAll(s.join(', '))]
        .filter((e) => !e.classList.contains('disco-celula') && e.getClientRects().length)
        .map((e) => {
          const c = e.getBoundingClientRect();
          return {nome: e.getAttribute('aria-label') || e.textContent.trim().slice(0, 24), largura: c.width, altura: c.height};
        });
    });
    // The slider, the buttons of the steps (3) and of the views (2), and the step's 3 entries.
    assert.ok(controles.length >= 6 + 3, JSON.stringify(controles));
    assert.deepEqual(controles.filter((c) => c.largura < 44 || c.altura < 44), []);
  } finally {
    await p.fecha();
  }
});

// axe-core on the picture alone (the rest of the page is the page's own test's): its serious and
// critical findings, one line each.
async function graves(p) {
  if (!(await p.le(() => Boolean(window.axe)))) await p.le(axe.source);
  return p.le(async () => {
    const r = await window.axe.run('#disco', {resultTypes: ['violations']});
    return r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).slice(0, 4).join(', ')}`);
  });
}

test('axe finds nothing serious in the picture, at a laptop\'s size and a phone\'s', async () => {
  for (const [largura, altura, toque] of [[1280, 800, false], [390, 844, true]]) {
    const p = await abre(largura, altura, toque);
    const onde = `${largura} x ${altura}`;
    try {
      await nopasso(p, 1);
      assert.deepEqual(await graves(p), [], `${onde}, an empty volume`);
      await cola(p, 'criad docs\ncriaa docs\\carta.txt\n600\ncriaa nota\n1500\ndeletaa nota\n', 5);
      await escolhe(p, 'docs\\carta.txt', toque ? 'tap' : 'click');
      await p.le(() => document.querySelector('#disco [data-granulo="1"]').focus());
      assert.deepEqual(await graves(p), [], `${onde}, a file picked`);
      await vaiaopasso(p, 3, 5);
      await clica(p, '#disco [data-vista-botao="tabela"]');
      await p.espera('the view of the table', () => document.getElementById('disco').dataset.vista === 'tabela');
      assert.deepEqual(await graves(p), [], `${onde}, an earlier step in the view of the table`);
    } finally {
      await p.fecha();
    }
  }
});

test('no page showed an error', () => {
  assert.deepEqual(erros, []);
});
