// The page: one terminal of 25 rows and as many columns as fit, up to 80 (tamanho() below),
// its keyboard (editor.js), and zuno in it,
// one session after another. A session is a fresh instance of the program (zuno.js), on an
// empty volume unless the browser keeps one or a file is opened; when it ends, Enter starts the
// next one without reloading the page. Under the terminal, the volume's controls: download its
// file, open one (a new session on it), keep it in the browser's storage (on unless turned
// off), each volume under its own name, with its sessions' text and steps, one tab writing it;
// then the page's notices and the list of the volumes kept. Beside the terminal, or under it
// on a narrow window, the picture of the volume (disco.js), handed the session's file at its
// start and at every save.
//
// Everything the page asks of the program, and every call the program makes to the page, goes
// through `programa` below: a new control of the page (a button that works on the volume, say)
// is one more function there over one more export of the program.
'use strict';

(function () {
  // The colours of the PC's text screen, which the program's 16 colours name.
  const vga = {
    background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa',
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55',
    brightYellow: '#ffff55', brightBlue: '#5555ff', brightMagenta: '#ff55ff',
    brightCyan: '#55ffff', brightWhite: '#ffffff',
    // The scroll bar's slider, seen on black (3.3:1 and up).
    scrollbarSliderBackground: '#666666', scrollbarSliderHoverBackground: '#888888',
    scrollbarSliderActiveBackground: '#aaaaaa',
  };

  // The terminal's size. 80 columns by 25 rows where 80 columns fit at a legible size (FONTE.menor),
  // the font grown to fill the room, to at most FONTE.maior and no taller than the window; the
  // room is beside the picture of the volume when both fit side by side. Where 80 do not fit,
  // the columns that do at that size, and never fewer than 40 (the font smaller then). A size at
  // which the browser would not draw every glyph whole gives way to the next one down by half a
  // pixel that it does (inteira() below). The program is told the width as a terminal's driver
  // tells it (platform/web/editor_web.cpp).
  const FONTE = {menor: 14, maior: 24, familia: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace'};
  const COLUNAS = {mais: 80, menos: 40};
  const LINHAS = 25;
  const MOLDURA = 18 + 6;       // #terminal's padding (its scroll bar's in it), and a margin
  const AOLADO = 16 + 320;      // the gap and the picture's least width (disco.css)
  const ALTURA = 1.2;           // a row's height per pixel of font, about
  const ACIMA = 16 + 16 + 48;   // the page's padding, the terminal's, the controls under it
  const regua = document.createElement('canvas').getContext('2d', {willReadFrequently: true});

  // A cell's width at font size `f`.
  function celula(f) {
    regua.font = `${f}px ${FONTE.familia}`;
    return regua.measureText('W'.repeat(40)).width / 40;
  }

  // Whether the terminal's rows hold its glyphs whole at font size `f`. A row is the font's
  // ascent and descent as the terminal measures them here, each rounded to a pixel by the
  // browser (Chromium to the nearest, Firefox up), and each glyph's edges are snapped to pixels
  // on their own: at some sizes the underscore, which DejaVu Sans Mono draws on its descent
  // line, falls a pixel below the row, which clips it (Chromium, 14 and 19 px), at others the
  // shade block and the tree's lines stop a pixel short of the row's edge, a dark line between
  // the map's rows and a broken tree (Firefox, 14 px). No row height mends such a size: at 14 px
  // both draw the underscore a pixel below the shade block's foot. So each size is tried on a
  // canvas, which the browser draws as it draws the page's text, in a row as the terminal lays
  // it out, in the screen's pixels: the underscore must show in it, ▓ reach its top and bottom
  // rows of pixels, │ ├ its top and bottom and └ its top, each with the least ink (255 a whole
  // pixel) at which Chromium and Firefox were seen to draw them unbroken with Debian's fonts.
  const TINTA = {sublinha: 85, bloco: 102, linha: 128};
  const vistas = new Map();  // desenha(f) by `${devicePixelRatio} ${f}`
  function desenha(f) {
    const k = window.devicePixelRatio || 1;
    const chave = `${k} ${f}`;
    if (vistas.has(chave)) return vistas.get(chave);
    regua.font = `${f}px ${FONTE.familia}`;
    const m = regua.measureText('W');
    const altura = Math.ceil((m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) * k);  // the screen's pixels
    const largura = Math.ceil(m.width * k);
    const glifos = ['_', '▓', '│', '├', '└'];
    let inteiros = true;  // a browser without the font's metrics: its terminal measures its own way
    if (altura > 0) {
      regua.canvas.width = largura * glifos.length;  // cleared, its font and scale with it
      regua.canvas.height = altura;
      regua.setTransform(k, 0, 0, k, 0, 0);
      regua.font = `${f}px ${FONTE.familia}`;
      const base = (altura / k + m.fontBoundingBoxAscent - m.fontBoundingBoxDescent) / 2;
      glifos.forEach((g, i) => regua.fillText(g, i * largura / k, base));
      const tinta = regua.getImageData(0, 0, largura * glifos.length, altura).data;
      // Glyph i's most ink in the rows of pixels y0 to y1.
      const mais = (i, y0, y1 = y0) => {
        let t = 0;
        for (let y = y0; y <= y1; y++) {
          for (let x = i * largura; x < (i + 1) * largura; x++) t = Math.max(t, tinta[(y * largura * glifos.length + x) * 4 + 3]);
        }
        return t;
      };
      const fim = altura - 1;
      inteiros = mais(0, 0, fim) >= TINTA.sublinha && Math.min(mais(1, 0), mais(1, fim)) >= TINTA.bloco &&
        Math.min(mais(2, 0), mais(2, fim), mais(3, 0), mais(3, fim), mais(4, 0)) >= TINTA.linha;
    }
    vistas.set(chave, inteiros);
    return inteiros;
  }

  // The largest size up to `f`, by half pixels, at which the glyphs are whole; `f` if none is.
  function inteira(f) {
    for (let g = f; g >= 6; g -= 0.5) if (desenha(g)) return g;
    return f;
  }

  // {colunas, fonte, aolado} for a window `largura` by `altura` CSS pixels; aolado: the picture
  // goes beside the terminal.
  function tamanho(largura, altura) {
    const t = colunasefonte(largura, altura);
    return {...t, aolado: largura - MOLDURA - AOLADO >= COLUNAS.mais * celula(t.fonte)};
  }

  function colunasefonte(largura, altura) {
    const cabe = (sala, f) => sala >= COLUNAS.mais * celula(f);
    const maior = (sala) => {
      let f = FONTE.menor;
      const teto = Math.max(FONTE.menor, Math.min(FONTE.maior, Math.floor((altura - ACIMA) / (LINHAS * ALTURA))));
      while (f < teto && cabe(sala, f + 1)) f++;
      return inteira(f);
    };
    const aolado = largura - MOLDURA - AOLADO;
    if (cabe(aolado, FONTE.menor)) return {colunas: COLUNAS.mais, fonte: maior(aolado)};
    const sala = largura - MOLDURA;
    if (cabe(sala, FONTE.menor)) return {colunas: COLUNAS.mais, fonte: maior(sala)};
    // Fewer than 80: the least legible size, or the first whole one above it at which 40 still
    // fit, else the first whole one below it.
    let menor = FONTE.menor;
    while (!desenha(menor) && menor < FONTE.maior && sala >= COLUNAS.menos * celula(menor + 0.5)) menor += 0.5;
    if (!desenha(menor)) menor = inteira(FONTE.menor);
    const colunas = Math.min(COLUNAS.mais, Math.floor(sala / celula(menor)));
    if (colunas >= COLUNAS.menos) return {colunas, fonte: menor};
    let f = FONTE.menor;
    while (f > 6 && sala < COLUNAS.menos * celula(f)) f -= 0.5;
    return {colunas: COLUNAS.menos, fonte: inteira(f)};
  }

  // "\n" from the program starts a new line at its left edge, as a terminal's output
  // processing makes it. The row the cursor is on is the line editor's to draw again at a new
  // width; the terminal rewraps the others.
  // The names that a screen reader says, in the page's language.
  Terminal.strings.promptLabel = 'Terminal do ZUNO 99: digite os comandos aqui';
  Terminal.strings.tooMuchOutput = 'Saída demais para ler de uma vez; percorra as linhas para lê-la';

  // No blinking cursor where the student asked for less motion.
  const menosmovimento = window.matchMedia('(prefers-reduced-motion: reduce)');
  const inicial = tamanho(document.documentElement.clientWidth, document.documentElement.clientHeight);
  document.querySelector('main').toggleAttribute('data-aolado', inicial.aolado);
  const term = new Terminal({
    cols: inicial.colunas,
    rows: LINHAS,
    convertEol: true,
    reflowCursorLine: false,
    cursorBlink: !menosmovimento.matches,
    // The program's dark colours (the banner's red, say) drawn lighter where they would not
    // read on black: text at 4.5:1 at the least, as the page's own.
    minimumContrastRatio: 4.5,
    fontFamily: FONTE.familia,
    fontSize: inicial.fonte,
    theme: vga,
  });
  term.open(document.getElementById('terminal'));
  window.zunoTerminal = term;
  menosmovimento.addEventListener('change', () => {
    term.options.cursorBlink = !menosmovimento.matches;
  });
  // The key that leaves the terminal is its text box's own description, for a screen reader.
  term.textarea.setAttribute('aria-describedby', 'teclas');

  // The terminal's rows: 25, or as many as the window shows whole, above the key row of a touch
  // screen (and above its soft keyboard, which makes the page seen shorter), so that the row
  // being typed is never out of sight; never fewer than LINHASMIN. A row's height is the
  // terminal's own, measured.
  const LINHASMIN = 8;
  function linhasquecabem() {
    const tela = term.element && term.element.querySelector('.xterm-screen');
    const linha = tela ? tela.getBoundingClientRect().height / term.rows : 0;
    if (!(linha > 0)) return term.rows;
    const visto = window.visualViewport ? window.visualViewport.height
                                        : document.documentElement.clientHeight;
    const teclado = document.getElementById('teclado').offsetHeight;
    const livre = visto - teclado - 16 - 16 - 2;  // the page's padding, the terminal's, and a margin
    return Math.max(LINHASMIN, Math.min(LINHAS, Math.floor(livre / linha)));
  }
  if (linhasquecabem() !== term.rows) term.resize(term.cols, linhasquecabem());

  const utf8 = new TextEncoder();
  const deutf8 = new TextDecoder();

  // ---- What a screen reader hears ----
  //
  // The terminal's rows are drawn, not read: while the mode for screen readers is on, what the
  // program writes, and the page's own lines, go line by line into a log (#falado) that a reader
  // says as it grows and lets the student go back through. The line being typed is the line
  // editor's drawing, made again at every key: none of it goes there (a reader echoes the keys
  // itself), only each read's question, once, as it starts. The map's line of 256 shade blocks
  // is said in words, as is verset's strip of a file's granules; the tree's lines by their
  // level, and drawings of signs (the banner's, a rule of ====) not at all. A line entered joins
  // its prompt in the log, unsaid. The log keeps its last FALA.linhas lines.
  const FALA = {linhas: 500, trechos: 12};
  const fala = {
    ligada: false,
    caixa: document.getElementById('falado'),
    resto: '',  // written, not yet up to a line end
    setores: 0,  // lines since verset's heading ("Arquivo ocupando os setores:"), up to its strip
    prompt: null,  // the <p> of the read under way's prompt
    decodifica: new TextDecoder(),

    liga(sim) {
      fala.ligada = sim;
      fala.caixa.hidden = !sim;
      fala.resto = '';
      if (!sim) fala.caixa.replaceChildren();
    },

    // Bytes the program wrote to its terminal.
    escreve(bytes) {
      if (fala.ligada) fala.texto(fala.decodifica.decode(bytes, {stream: true}));
    },

    // Text of the page's own for the terminal: its whole lines are said.
    texto(t) {
      if (!fala.ligada) return;
      const partes = (fala.resto + t).split('\n');
      fala.resto = partes.pop();
      fala.diz(partes);
    },

    // A read starts: what is written of its line so far, and its prompt, said once.
    pergunta(prompt) {
      if (!fala.ligada) return;
      const linha = fala.resto + fala.decodifica.decode(prompt);
      fala.resto = '';
      fala.prompt = fala.diz([linha], false).pop() || null;
    },

    // The line entered at that prompt: it joins the prompt in the log, unsaid (the log speaks
    // what is added, not what changes), for the student going back through it.
    leu(bytes) {
      const p = fala.prompt;
      fala.prompt = null;
      if (fala.ligada && p && p.isConnected) p.textContent += fala.limpa(fala.decodifica.decode(bytes));
    },

    // Lines the terminal shows again (Tab's completion and its choices, a line brought back by
    // Up or Down): said as they stand.
    ve(linhas) {
      if (fala.ligada) fala.diz(linhas, false);
    },

    limpa(t) {
      return t.replace(/\x1b\[[0-?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|\x1b[@-Z\\-_]|[\x00-\x1f\x7f]/g, '');
    },

    // Lines into the log, without the terminal's escape sequences, as a reader says them
    // (`comodita`: the program's own output, else a prompt or a line as it stands); lines that
    // say nothing are left out. Returns the <p>s added.
    diz(linhas, comodita = true) {
      const novas = [];
      for (const l of linhas) {
        const t = fala.limpa(l);
        const dito = comodita ? fala.comoe(t) : t;
        if (dito === null || !dito.trim()) continue;
        const p = document.createElement('p');
        p.textContent = dito;
        novas.push(p);
      }
      if (!novas.length) return novas;
      fala.caixa.append(...novas);
      while (fala.caixa.childElementCount > FALA.linhas) fala.caixa.firstElementChild.remove();
      return novas;
    },

    // A line of the program's as said: the strips of mapa and verset in words, the tree's lines
    // by level; null for one of signs alone, whose signs a reader would spell out.
    comoe(t) {
      if (/^Arquivo ocupando os setores:/.test(t)) {
        fala.setores = 1;
        return t;
      }
      const faixa = /^ {10}([▓░]{256})$/.exec(t);
      if (faixa) {
        const doarquivo = fala.setores > 0;
        fala.setores = 0;
        return fala.mapa(faixa[1], doarquivo);
      }
      if (fala.setores > 0) fala.setores++;
      const ramo = /^([│ ]*)[├└]──(.*)$/.exec(t);
      if (ramo) return `nível ${Math.floor(ramo[1].length / 3) + 1}: ${ramo[2]}`;
      const palavras = t.replace(/[^\p{L}\p{N}\s]{2,}/gu, ' ').replace(/(^|\s)[^\p{L}\p{N}\s](?=\s|$)/gu, '$1');
      return /[\p{L}\p{N}]{2}/u.test(palavras) ? t : null;
    },

    // A strip of 256 cells (a block a granule, dark the ones it marks) in words: mapa's, the
    // granules in use and free, and where the used ones lie; verset's, where its file lies.
    mapa(celulas, doarquivo) {
      const trechos = [];
      for (const r of celulas.matchAll(/▓+/g)) {
        trechos.push(r[0].length === 1 ? `${r.index}` : `${r.index} a ${r.index + r[0].length - 1}`);
      }
      const usados = (celulas.match(/▓/g) || []).length;
      const mais = trechos.length - FALA.trechos;
      const onde = trechos.slice(0, FALA.trechos).join(', ') +
        (mais > 0 ? `, e mais ${mais} trecho${mais === 1 ? '' : 's'}` : '');
      if (doarquivo) return `O arquivo no disco: grânulo${usados === 1 ? '' : 's'} ${onde}.`;
      return `Mapa dos 256 grânulos: ${usados} usado${usados === 1 ? '' : 's'}, ${256 - usados} ` +
        `livre${256 - usados === 1 ? '' : 's'}.` + (trechos.length ? ` Usados: ${onde}.` : '');
    },
  };

  const NOME = 'volume.json';  // the file's name when none was opened
  // What the browser keeps of a volume's sessions beside its file, the newest first when there
  // is more (the guide under the list says so): their text, and the files of the picture's steps.
  // The steps are whole files, so their count is bounded and their characters too.
  const HISTORIA = {texto: 200000, passos: 100, caracteres: 1000000};

  // ---- What the browser keeps ----
  //
  // While the storage is on (the control, on unless turned off), the browser keeps every volume
  // the student worked on, each under its own name: a lab's under its file's name (?volume=) or
  // its link's nome=, an opened file under that file's name, an empty volume under a name the
  // page gives it (volume.json, volume-2.json, ...). In localStorage, per name:
  //   zuno.v:NAME     {texto, quando}: the file as main saved it last, and when (ms since 1970)
  //   zuno.h:NAME     {texto, passos}: the text of its sessions, as Baixar a sessão gives it, and
  //                   the files of the picture's steps, within HISTORIA
  //   zuno.dono:NAME  the tab that writes it (abas, below)
  // and zuno.ultimo, the name a new tab starts on; a tab's own, for its reload, is in
  // sessionStorage. Off, only that it is off is kept (zuno.guarda = '0'). On or off, zuno.leitor
  // keeps the mode for screen readers ('1' on).
  const CHAVE = {ligada: 'zuno.guarda', leitor: 'zuno.leitor', volume: 'zuno.v:', historia: 'zuno.h:',
                 dono: 'zuno.dono:', ultimo: 'zuno.ultimo', trava: 'zuno.volume:',
                 velhas: ['zuno.volume', 'zuno.nome']};
  const guarda = {
    ligada() {
      try {
        return localStorage.getItem(CHAVE.ligada) !== '0' && guarda.pode();
      } catch (e) {
        return false;  // storage that the browser does not give this page
      }
    },

    // Whether the browser gives this page its storage at all.
    pode() {
      try {
        return typeof localStorage !== 'undefined' && localStorage !== null;
      } catch (e) {
        return false;
      }
    },

    // The value of `chave` read as JSON, or null.
    objeto(chave) {
      try {
        const t = localStorage.getItem(chave);
        return t === null ? null : JSON.parse(t);
      } catch (e) {
        return null;
      }
    },

    // False when the browser refuses (its storage full, or not given to the page).
    poe(chave, valor) {
      try {
        localStorage.setItem(chave, valor);
        return true;
      } catch (e) {
        return false;
      }
    },

    // The one volume that the page kept before it kept each under its name becomes one of them.
    migra() {
      try {
        const texto = localStorage.getItem(CHAVE.velhas[0]);
        if (texto === null) return;
        const nome = localStorage.getItem(CHAVE.velhas[1]) || NOME;
        if (localStorage.getItem(CHAVE.volume + nome) === null &&
            !guarda.poe(CHAVE.volume + nome, JSON.stringify({texto, quando: Date.now()}))) return;
        if (localStorage.getItem(CHAVE.ultimo) === null) guarda.poe(CHAVE.ultimo, nome);
        for (const k of CHAVE.velhas) localStorage.removeItem(k);
      } catch (e) { /* no storage */ }
    },

    // The kept volumes, {nome, quando}, the last changed first.
    lista() {
      const r = [];
      try {
        for (let i = 0; i < localStorage.length; i++) {
          const k = localStorage.key(i);
          if (!k || !k.startsWith(CHAVE.volume)) continue;
          const v = guarda.objeto(k);
          r.push({nome: k.slice(CHAVE.volume.length), quando: (v && v.quando) || 0});
        }
      } catch (e) { /* no storage */ }
      return r.sort((a, b) => b.quando - a.quando || (a.nome < b.nome ? -1 : 1));
    },

    // The kept volume `nome`, {nome, bytes, quando}, or null.
    le(nome) {
      const v = guarda.objeto(CHAVE.volume + nome);
      if (!v || typeof v.texto !== 'string') return null;
      return {nome, bytes: utf8.encode(v.texto), quando: v.quando || 0};
    },

    // A volume comes before any history: while the browser refuses it, the histories give up
    // their oldest steps, then their oldest text, the least recently changed volume's first.
    grava(nome, bytes) {
      // The text was taken by the parser, which reads UTF-8 alone: it comes back as it was.
      const texto = new TextDecoder('utf-8', {ignoreBOM: true}).decode(bytes);
      const valor = JSON.stringify({texto, quando: Date.now()});
      while (!guarda.poe(CHAVE.volume + nome, valor)) if (!guarda.abreespaco()) return false;
      return true;
    },

    // Makes room by halving one history, the oldest volume's that has anything; false when no
    // history is left to give any.
    abreespaco() {
      for (const v of guarda.lista().reverse()) {
        const h = guarda.objeto(CHAVE.historia + v.nome);
        if (!h || (!h.texto && !(h.passos && h.passos.length))) continue;
        const passos = Array.isArray(h.passos) ? h.passos : [];
        const texto = typeof h.texto === 'string' ? h.texto : '';
        const menor = passos.length ? {texto, passos: passos.slice(Math.ceil(passos.length / 2))}
                                    : {texto: corta(texto, Math.floor(texto.length / 2)), passos: []};
        try {
          localStorage.removeItem(CHAVE.historia + v.nome);
        } catch (e) { /* no storage */ }
        guarda.poe(CHAVE.historia + v.nome, JSON.stringify(menor));
        return true;
      }
      return false;
    },

    // The history of volume `nome`: {texto, passos}, the steps as files (Uint8Array or null).
    historia(nome) {
      const h = guarda.objeto(CHAVE.historia + nome);
      if (!h || typeof h.texto !== 'string' || !Array.isArray(h.passos)) return {texto: '', passos: []};
      return {texto: h.texto, passos: h.passos.map((p) => (typeof p === 'string' ? utf8.encode(p) : null))};
    },

    // Kept within HISTORIA, beside a kept volume only; when the browser refuses it, the oldest
    // steps go first, then the oldest text. False when not even that is kept.
    gravahistoria(nome, texto, passos) {
      if (guarda.objeto(CHAVE.volume + nome) === null) return true;  // nothing to list it under
      let t = corta(texto, HISTORIA.texto);
      let p = passos.slice(-HISTORIA.passos).map(textodopasso);
      for (let n = 0, i = p.length - 1; i >= 0; i--) {
        n += p[i] ? p[i].length : 0;
        if (n > HISTORIA.caracteres) {
          p = p.slice(i + 1);
          break;
        }
      }
      for (;;) {
        if (guarda.poe(CHAVE.historia + nome, JSON.stringify({texto: t, passos: p}))) return true;
        if (p.length) p = p.slice(Math.ceil(p.length / 2));
        else if (t.length) t = corta(t, Math.floor(t.length / 2));
        else return false;
      }
    },

    remove(nome) {
      try {
        for (const k of [CHAVE.volume, CHAVE.historia, CHAVE.dono]) localStorage.removeItem(k + nome);
      } catch (e) { /* nothing was kept */ }
    },

    // Every volume kept, and what goes with them: only that the storage is off stays, and the
    // mode for screen readers.
    esquecetudo() {
      try {
        for (let i = localStorage.length - 1; i >= 0; i--) {
          const k = localStorage.key(i);
          if (k && k.startsWith('zuno') && k !== CHAVE.ligada && k !== CHAVE.leitor) localStorage.removeItem(k);
        }
        sessionStorage.removeItem(CHAVE.ultimo);
      } catch (e) { /* nothing was kept */ }
    },

    liga(sim) {
      if (!sim) guarda.esquecetudo();
      return guarda.poe(CHAVE.ligada, sim ? '1' : '0');
    },

    // The volume this tab opened last (its reload's), else the one any tab opened last.
    ultimo() {
      try {
        return guarda.daaba() || localStorage.getItem(CHAVE.ultimo);
      } catch (e) {
        return null;
      }
    },

    // The volume this tab opened last, or null.
    daaba() {
      try {
        return sessionStorage.getItem(CHAVE.ultimo);
      } catch (e) {
        return null;
      }
    },

    // `nome` is the tab's, and any new tab's too when `todos`.
    poeultimo(nome, todos = true) {
      if (todos) guarda.poe(CHAVE.ultimo, nome);
      try {
        sessionStorage.setItem(CHAVE.ultimo, nome);
      } catch (e) { /* the tab's own is only a help */ }
    },

    // `nome`, or while a volume of that name is kept (or in `fora`), the first of nome-2.json,
    // nome-3.json, ... that is not.
    livre(nome, fora = new Set()) {
      if (!guarda.ligada()) return nome;
      const kept = new Set([...guarda.lista().map((v) => v.nome), ...fora]);
      if (!kept.has(nome)) return nome;
      const m = /^(.*?)(\.json)?$/i.exec(nome);
      for (let i = 2; ; i++) {
        const n = `${m[1]}-${i}${m[2] || '.json'}`;
        if (!kept.has(n)) return n;
      }
    },
  };

  // A step's file as text, decoded once: the history is written again after every burst of
  // output, with the same steps.
  const textos = new WeakMap();
  function textodopasso(b) {
    if (!b) return null;
    if (!textos.has(b)) textos.set(b, deutf8.decode(b));
    return textos.get(b);
  }

  // The last `maximo` characters of `texto`, from the start of a line.
  function corta(texto, maximo) {
    if (texto.length <= maximo) return texto;
    const i = texto.indexOf('\n', texto.length - maximo - 1);
    return i < 0 ? '' : texto.slice(i + 1);
  }

  // One tab writes a volume: the one holding its lock (the Web Locks API), asked for when a
  // session on it starts. Another tab on it runs sessions that keep nothing, and says so, until
  // it takes the volume over after asking; the first one is then told that it no longer writes.
  // Where the browser has no Web Locks (a page served over plain http from another machine),
  // the last tab to open a volume writes it, and the one before is told at once. Either way the
  // writer's id is in zuno.dono:NAME, which a tab reads before it writes.
  const abas = {
    id: Array.from(crypto.getRandomValues(new Uint32Array(4)), (n) => n.toString(36)).join(''),
    travas: new Map(),  // name -> the function that lets its lock go
    pedidas: new Map(),  // name -> the answer of a request under way, which a second one joins

    // Whether this tab may write volume `nome` (a promise).
    pede(nome, tomar = false) {
      if (abas.travas.has(nome) && !tomar) return Promise.resolve(true);
      if (abas.pedidas.has(nome) && !tomar) return abas.pedidas.get(nome);
      if (!navigator.locks) {
        guarda.poe(CHAVE.dono + nome, abas.id);
        abas.travas.set(nome, () => {});
        return Promise.resolve(true);
      }
      const resposta = new Promise((pronto) => {
        const opcoes = tomar ? {steal: true} : {ifAvailable: true};
        navigator.locks.request(CHAVE.trava + nome, opcoes, (trava) => {
          if (!trava) {
            pronto(false);
            return null;
          }
          guarda.poe(CHAVE.dono + nome, abas.id);
          return new Promise((solta) => {
            abas.travas.set(nome, solta);
            pronto(true);
          });
        }).catch(() => {
          // Taken over by another tab.
          if (abas.travas.has(nome)) {
            abas.travas.delete(nome);
            programa.perdeu(nome);
          }
          pronto(false);
        });
      }).finally(() => abas.pedidas.delete(nome));
      abas.pedidas.set(nome, resposta);
      return resposta;
    },

    // The names of the volumes that other tabs write now (a promise).
    async alheias() {
      if (!navigator.locks) return new Set();
      const {held} = await navigator.locks.query();
      return new Set(held.filter((t) => t.name.startsWith(CHAVE.trava))
        .map((t) => t.name.slice(CHAVE.trava.length)).filter((n) => !abas.travas.has(n)));
    },

    solta(nome) {
      const f = abas.travas.get(nome);
      abas.travas.delete(nome);
      if (f) f();
    },

    // Still the writer of `nome`: no other tab has written its id there since.
    escreve(nome) {
      if (!abas.travas.has(nome)) return false;
      try {
        const dono = localStorage.getItem(CHAVE.dono + nome);
        return dono === null || dono === abas.id;
      } catch (e) {
        return false;
      }
    },
  };

  // ---- Where the focus goes ----
  //
  // After a control's action a click of the pointer gives the keys back to the terminal, as a
  // terminal's page does; a key (Enter, Space) leaves the focus on the control, where the
  // student is. A control that goes, or can no longer be used, hands the focus on to the next
  // one that can (or the one before it), never to the page's body.
  let apontou = false;  // the last press was the pointer's, not a key's
  document.addEventListener('pointerdown', () => {
    apontou = true;
  }, true);
  document.addEventListener('keydown', () => {
    apontou = false;
  }, true);
  function devolvefoco() {
    if (apontou) term.focus();
  }
  const focaveis = () => [...document.querySelectorAll('button, input, select, textarea, [tabindex]')]
    .filter((el) => !el.disabled && el.tabIndex >= 0 && !el.hidden && el.offsetParent !== null);
  // `el` is about to go or to be disabled: while it has the focus, the focus goes on to the
  // next control, or with `antes` to the one before it (the nearest, for what stands last in
  // its part of the page).
  function passafoco(el, antes = false) {
    if (!el.contains(document.activeElement)) return;
    const todos = focaveis().filter((f) => f === document.activeElement || !el.contains(f));
    const aqui = todos.indexOf(document.activeElement);
    const fora = (f) => !el.contains(f);
    const depois = todos.slice(aqui + 1).find(fora);
    const atras = todos.slice(0, aqui).reverse().find(fora);
    const alvo = antes ? atras || depois : depois || atras;
    if (alvo) alvo.focus();
  }

  // The page's lines in the terminal and its notices beside the controls.
  const avisos = document.getElementById('avisos');

  // A notice under the controls, in place of the one of the same `chave`: `texto`, and a button
  // per [label, fn] of `botoes`. An empty texto takes it away.
  function avisa(chave, texto, botoes = []) {
    const velho = [...avisos.children].find((e) => e.dataset.aviso === chave);
    if (!texto) {
      if (velho) {
        passafoco(velho, true);
        velho.remove();
      }
      return;
    }
    const p = document.createElement('p');
    p.dataset.aviso = chave;
    p.textContent = texto;
    for (const [rotulo, fn] of botoes) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = rotulo;
      b.addEventListener('click', () => {
        devolvefoco();
        fn();
      });
      p.append(' ', b);
    }
    if (velho) passafoco(velho, true);
    if (velho) velho.replaceWith(p);
    else avisos.append(p);
  }

  const quando = (ms) => new Date(ms).toLocaleString('pt-BR', {dateStyle: 'short', timeStyle: 'short'});

  const programa = {
    atual: null,   // the session the page shows, or null between sessions
    mostrada: null,  // the session whose text the page shows, ended or not (Baixar a sessão)
    volume: null,  // the file of its volume, {nome, bytes}, or null while it has none
    solto: false,  // it has changed since it was last kept or downloaded
    numero: 0,     // sessions shown so far (data-sessao of #sessao)
    iniciando: new Set(),  // the names of the volumes of sessions asked for and not yet shown
    listavista: '',  // what the list of the kept volumes shows

    // A session from the program's start, in a fresh instance, started with --volume: main reads
    // `arquivo` ({nome, bytes}, bytes null for an empty volume) before its banner, and hands
    // back the file whenever it waits for keys after a change, and at its end. From the moment
    // it is asked for, keys typed wait for it; the session shown before goes on showing until
    // the new one asks for its first line: a volume is never swapped under a command. A file
    // that main refuses ends the new one there, its message shown, and nothing else changes
    // (the keys go on to the session before); `senao` is then called with the message instead.
    // `aviso`, when given, is shown under the new session's banner.
    inicia(arquivo, senao = null, aviso = '') {
      // A second start on a volume whose first is still loading (a double click) is the same.
      if (programa.iniciando.has(arquivo.nome)) return;
      programa.iniciando.add(arquivo.nome);
      const s = {
        modulo: null,
        pedido: arquivo.nome,  // the name asked for (an empty volume may take another)
        guardado: arquivo.quando !== undefined,  // read from the browser's storage (guarda.le)
        nome: arquivo.nome,
        bytes: arquivo.bytes,
        escreve: false,    // this tab writes its volume into the browser's storage
        esperando: false,  // waiting in a read for keys
        aberta: false,     // has taken the page's terminal
        falhou: false,     // aborted
        saida: [],         // written before it took the page's terminal
        sessao: [],        // its log (--log): what it showed, as plain text, the lines typed in it
        passos: [],        // the files of its steps: its start, then each save
        historia: null,    // the volume's earlier sessions, {texto, passos}
        segura: true,      // keys wait for it
        aviso,
      };
      editor.segura(true);
      s.pediu = guarda.ligada();  // whether this tab asked to write it
      (s.pediu ? abas.pede(s.nome) : Promise.resolve(false)).then(async (escreve) => {
        // An empty volume, kept nowhere yet, that another tab has open: a name of its own.
        while (s.pediu && !escreve && s.bytes === null && !guarda.le(s.nome)) {
          s.nome = guarda.livre(s.nome, new Set([s.nome, ...await abas.alheias()]));
          escreve = await abas.pede(s.nome);
        }
        s.escreve = escreve;
        return criazuno({
          // The environment of a terminal emulator: colours and UTF-8 (platform/saida/console.h);
          // zuno's own messages in Portuguese, as the page's (platform/saida/idioma.h).
          preRun: [(m) => {
            m.ENV.TERM = 'xterm-256color';
            m.ENV.LANG = 'C.UTF-8';
            m.ENV.LANGUAGE = 'pt_BR';
          }],
          volume: s.bytes,
          escreve: (fd, bytes) => {
            if (fd === 3) {
              s.sessao.push(bytes);
              if (s === programa.mostrada) {
                document.getElementById('baixasessao').disabled = false;
                programa.agendahistoria();
              }
              return;
            }
            if (s !== programa.atual) {
              s.saida.push(bytes);
            } else {
              term.write(bytes);
              fala.escreve(bytes);
            }
          },
          // The program's line editor (platform/web/editor_web.cpp).
          desenha: (bytes) => term.write(bytes),
          colunas: () => term.cols,
          linhas: () => term.rows,
          comecaleitura: (prompt) => {
            if (s !== programa.atual) programa.assume(s);
            fala.pergunta(prompt);
          },
          leu: (bytes) => fala.leu(bytes),
          temteclas: () => editor.temteclas(),
          leteclas: (maximo, da) => programa.leteclas(s, maximo, da),
          devolve: (bytes) => editor.devolve(bytes),
          guardavolume: (bytes) => programa.guarda(s, bytes),
          passo: (relato) => {
            if (s === programa.atual) disco.relato(JSON.parse(relato));
          },
          onAbort: (motivo) => programa.falhou(s, motivo),
        });
      }).then((m) => {
        s.modulo = m;
        programa.entra(s, () => m.callMain(['--volume', s.nome, '--log', 'sessao']));
        if (!s.aberta && !s.falhou) {
          const mensagem = s.saida.map((b) => deutf8.decode(b)).join('');
          if (s.escreve && (!programa.mostrada || programa.mostrada.nome !== s.nome)) abas.solta(s.nome);
          if (senao) senao(mensagem);
          else programa.linha(mensagem, m);
        }
        programa.soltateclas(s);
      }).catch((e) => {
        if (!s.aberta && (!programa.mostrada || programa.mostrada.nome !== s.nome)) abas.solta(s.nome);
        programa.falhou(s, e);
        programa.soltateclas(s);
      });
    },

    // Keys typed since `s` was asked for go on, to it or to the session before it.
    soltateclas(s) {
      if (!s.segura) return;
      s.segura = false;
      programa.iniciando.delete(s.pedido);
      editor.segura(false);
    },

    // The session of the page's first load and of each Enter after one ended: on the volume
    // this tab opened last while the browser keeps it, otherwise on an empty one (and on an
    // empty one too, with main's message, when the kept one cannot be used).
    comeca() {
      const nome = guarda.ligada() ? guarda.ultimo() : null;
      const v = nome && guarda.le(nome);
      if (!v) {
        programa.inicia({nome: nome || guarda.livre(NOME), bytes: null});
        return;
      }
      programa.inicia(v, (mensagem) => programa.inicia({nome: guarda.livre(NOME), bytes: null}, null, mensagem));
    },

    // Runs a session until it waits for a line or ends: it is over when this returns without a
    // read under way.
    entra(s, fn) {
      fn();
      if (!s.esperando && s === programa.atual) programa.acabou();
    },

    // A session that asks for its first line has loaded its volume: it takes the page's terminal
    // and its file, and the one shown before (waiting in a read, or ended) is let go, its
    // history kept first. Its history is the volume's, as kept: the text and steps of the
    // volume's earlier sessions.
    assume(s) {
      editor.larga();
      const antes = programa.mostrada;
      if (antes) {
        programa.gravahistoria(antes);
        if (antes.nome !== s.nome) {
          abas.solta(antes.nome);
          avisa('laboratorio', '');  // the notices of the link's volume
          avisa('disco', '');
        }
      }
      programa.atual = s;
      programa.mostrada = s;
      programa.numero++;
      document.getElementById('sessao').dataset.sessao = String(programa.numero);
      s.historia = guarda.ligada() ? guarda.historia(s.nome) : {texto: '', passos: []};
      document.getElementById('baixasessao').disabled = s.sessao.length === 0 && !s.historia.texto;
      programa.solto = false;
      s.aberta = true;
      programa.poevolume(s.bytes && {nome: s.nome, bytes: s.bytes});
      s.passos = [s.bytes];
      disco.abre(s.bytes, s.historia.passos);
      avisa('aba', '');
      programa.velholink();
      if (guarda.ligada() && !s.pediu) {
        programa.passaaguardar(s);  // turned on while it loaded
      } else if (guarda.ligada()) {
        guarda.poeultimo(s.nome, s.escreve);
        if (s.escreve) {
          const k = guarda.le(s.nome);
          // A file from elsewhere is kept at once; one read from here is there already.
          if (s.bytes && !s.guardado && !(k && ZunoDisco.iguais(k.bytes, s.bytes))) programa.mantem(s, s.bytes);
        } else {
          s.aviso += `zuno: ${s.nome}: aberto em outra aba; o que esta aba fizer não é guardado\n`;
          programa.outraaba(s);
        }
      }
      programa.mostraguardados();
      for (const b of s.saida) {
        term.write(b);
        fala.escreve(b);
      }
      s.saida = [];
      // In the terminal's own colour, not the welcome line's: the prompt that follows, standard
      // output, asks for that colour anyway.
      if (s.aviso) {
        const aviso = programa.limpa(s.aviso, s.modulo);
        term.write('\x1b[39m' + aviso);
        fala.texto(aviso);
      }
      programa.soltateclas(s);
    },

    // The notice of a tab that does not write its volume, and its way to take it over.
    outraaba(s, texto = `${s.nome} está aberto em outra aba, que o guarda: o que você fizer ` +
                        'aqui não é guardado neste navegador.') {
      avisa('aba', texto, [['Guardar nesta aba', () => programa.toma(s)]]);
    },

    // Another tab took volume `nome` over: this one says so, here and in the terminal, and
    // keeps nothing from now on.
    perdeu(nome) {
      const s = programa.mostrada;
      if (!s || s.nome !== nome || !s.escreve) return;
      s.escreve = false;
      programa.outraaba(s, `Outra aba passou a guardar ${nome}: o que você fizer aqui não é ` +
                           'mais guardado neste navegador.');
      programa.linha(`zuno: ${nome}: aberto em outra aba, que agora o guarda; o que esta aba ` +
                     'fizer não é mais guardado\n');
    },

    // This tab takes the volume over, after asking: a new session on the volume as the other
    // tab kept it, which from then on keeps nothing.
    toma(s) {
      if (!window.confirm(`Guardar ${s.nome} nesta aba? A outra aba deixa de guardá-lo, e esta ` +
                          'recomeça do volume como está guardado: o que foi feito aqui sem ser ' +
                          'guardado se perde.')) return;
      programa.prepara(async () => {
        if (!await abas.pede(s.nome, true)) return;
        programa.inicia(guarda.le(s.nome) || {nome: s.nome, bytes: s.bytes},
                        (mensagem) => programa.linha(mensagem));
      });
    },

    // Keys wait while `fn` (a promise) gets a new session ready and asks for it: none goes to
    // the session that is ending.
    async prepara(fn) {
      editor.segura(true);
      try {
        await fn();
      } finally {
        editor.segura(false);
      }
    },

    // Whether leaving the volume shown may go on: after a question, while it has changes kept
    // nowhere (the storage off or refusing, or another tab writing it).
    deixa() {
      const s = programa.mostrada;
      return !programa.solto || !s || window.confirm(
        `As mudanças de agora em ${s.nome} não estão guardadas neste navegador e se perdem, a menos ` +
        'que você baixe o volume. Continuar?');
    },

    // The storage turned on with `s` shown: it is kept from now on, unless another tab writes it.
    async passaaguardar(s) {
      s.pediu = true;
      s.escreve = await abas.pede(s.nome);
      s.historia = s.historia || {texto: '', passos: []};
      guarda.poeultimo(s.nome, s.escreve);
      if (!s.escreve) {
        programa.outraaba(s);
      } else {
        if (programa.volume) programa.solto = !programa.mantem(s, programa.volume.bytes);
        programa.gravahistoria(s);
      }
      programa.mostraguardados();
    },

    // The storage turned off, here or in another tab (`porque` then says so): nothing is kept
    // from now on, and the notices about what was go.
    desliga(porque) {
      const s = programa.mostrada;
      for (const nome of [...abas.travas.keys()]) abas.solta(nome);
      if (s) {
        s.escreve = false;
        s.pediu = false;
      }
      for (const e of [...avisos.children]) e.remove();
      if (porque) avisa('desligada', porque);
      programa.solto = programa.volume !== null;  // now kept nowhere
      programa.mostraguardados();
    },

    // The volume's file into the browser's storage; a refusal said at once, in the page.
    mantem(s, bytes) {
      const guardou = guarda.grava(s.nome, bytes);
      avisa('cheio:' + s.nome, guardou ? '' : `O navegador recusou guardar ${s.nome} (seu espaço ` +
                                             'está cheio, ou desligado): baixe o volume para não perdê-lo.');
      programa.mostraguardados();
      return guardou;
    },

    // The text of the sessions on the volume of `s`, the earlier ones' first, as kept: the
    // last `maximo` bytes or more of its own, at least.
    textoate(s, maximo) {
      let i = s.sessao.length;
      for (let n = 0; i > 0 && n < maximo;) n += s.sessao[--i].length;
      const d = new TextDecoder();
      const partes = s.sessao.slice(i).map((b) => d.decode(b, {stream: true}));
      partes.push(d.decode());
      return (s.historia ? s.historia.texto : '') + partes.join('');
    },

    // The history of `s` into the browser's storage, when this tab writes its volume: now, or
    // (agendahistoria) a moment after the last output, at most one write for a burst of it.
    gravahistoria(s) {
      clearTimeout(programa.prazo);
      programa.prazo = 0;
      if (!s || !s.aberta || !s.escreve || !guarda.ligada() || !abas.escreve(s.nome)) return;
      const passos = s.historia.passos.concat(
        ZunoDisco.iguais(s.historia.passos[s.historia.passos.length - 1], s.passos[0]) ? s.passos.slice(1) : s.passos);
      if (!guarda.gravahistoria(s.nome, programa.textoate(s, HISTORIA.texto), passos))
        avisa('cheio:' + s.nome, `O navegador não tem espaço para guardar a sessão de ${s.nome}: ` +
                                 'baixe-a para não perdê-la.');
    },

    agendahistoria() {
      if (!programa.prazo) programa.prazo = setTimeout(() => programa.gravahistoria(programa.mostrada), 300);
    },

    // The program's read waits for keys (platform/web/editor_web.cpp). Keys given at once, from
    // those already typed, let the program go on without being suspended.
    leteclas(s, maximo, da) {
      let dentro = true;
      s.esperando = true;
      editor.leteclas({
        maximo,
        da: (bytes) => {
          s.esperando = false;
          if (dentro) da(bytes);
          else programa.entra(s, () => da(bytes));
        },
        // Raw exports only while the program waits, never ccall.
        mostra: (texto) => {
          const m = s.modulo;
          const bytes = utf8.encode(texto);
          m.HEAPU8.set(bytes, m._zuno_area(bytes.length));
          m._zuno_mostra();
        },
        larga: () => s.modulo._zuno_larga(),
      });
      dentro = false;
    },

    // A save of main's: the session's file is now `bytes`, kept by the browser too when asked
    // and while this tab writes it.
    guarda(s, bytes) {
      s.bytes = bytes;
      if (s !== programa.atual) return true;
      s.passos.push(bytes);
      // No more are kept than the history keeps (gravahistoria): a long session's memory stays
      // bounded.
      if (s.passos.length > HISTORIA.passos) s.passos.splice(0, s.passos.length - HISTORIA.passos);
      programa.poevolume({nome: s.nome, bytes});
      disco.passo(bytes);
      programa.velholink();
      if (!guarda.ligada()) {
        programa.solto = true;
        return true;
      }
      if (s.escreve && !abas.escreve(s.nome)) programa.perdeu(s.nome);
      if (!s.escreve) {
        programa.solto = true;
        return true;
      }
      const guardou = programa.mantem(s, bytes);
      programa.solto = !guardou;
      programa.agendahistoria();
      return guardou;
    },

    // The terminal to `colunas` columns. While a read waits, its line is drawn again once at
    // the new width, from its first row (where the cursor is put before the terminal changes),
    // and keys wait meanwhile; a resize asked for meanwhile follows it.
    redimensiona(colunas) {
      if (programa.proxima !== undefined) {
        programa.proxima = colunas;
        return;
      }
      const s = programa.atual;
      if (!s || !s.esperando) {
        term.resize(colunas, term.rows);
        return;
      }
      programa.proxima = colunas;
      editor.segura(true);
      try {
        s.modulo._zuno_volta();
      } catch (e) {  // the program has stopped: the terminal changes alone
        programa.proxima = undefined;
        editor.segura(false);
        term.resize(colunas, term.rows);
        return;
      }
      term.write('', () => {
        term.resize(programa.proxima, term.rows);
        programa.proxima = undefined;
        if (s === programa.atual && s.esperando) s.modulo._zuno_redimensiona();
        editor.segura(false);
      });
    },

    poevolume(volume) {
      programa.volume = volume;
      document.getElementById('baixa').disabled = !volume;
      document.getElementById('link').disabled = !volume;
    },

    // `texto` as the terminal must show it: the names in it come from the page's address and
    // the student's files, and their control characters show as "?", by the program's own rule
    // (zuno_limpa, which any instance answers at any time).
    limpa(texto, m) {
      const bytes = utf8.encode(texto);
      const p = m._zuno_area(bytes.length);
      m.HEAPU8.set(bytes, p);
      const n = m._zuno_limpa();
      return deutf8.decode(m.HEAPU8.slice(p, p + n));
    },

    // Lines of the page's own (ending in a line end) in the terminal: below the line being
    // typed while a read waits, else at the cursor; among the notices while no program has
    // loaded to show them.
    linha(texto, m = programa.mostrada && programa.mostrada.modulo) {
      if (!m) {
        avisa('linha', texto.trim());
        return;
      }
      const limpo = programa.limpa(texto, m);
      editor.mostra(limpo);
      fala.texto(limpo);
    },

    // What Enter does next, in the terminal's own colour: a session on the kept volume, or on
    // an empty one (and this one is lost unless downloaded).
    acabou() {
      programa.atual = null;
      programa.gravahistoria(programa.mostrada);
      const s = programa.mostrada;
      const fim = !guarda.ligada()
        ? 'Sessão encerrada. Tecle Enter para outra, num volume vazio; baixe este antes.\r\n'
        : s && !s.escreve
          ? 'Sessão encerrada. Tecle Enter para outra, neste volume como a outra aba o guarda.\r\n'
          : 'Sessão encerrada. Tecle Enter para outra, neste volume (guardado no navegador).\r\n';
      term.write(fim);
      fala.texto(fim);
      editor.esperaenter(() => programa.comeca());
    },

    falhou(s, motivo) {
      console.error('zuno: ' + motivo);
      s.esperando = false;
      s.falhou = true;
      if (s !== programa.atual) return;
      programa.atual = null;
      const erro = '\r\n\x1b[91mO programa parou com um erro interno.\x1b[39m\r\n';
      term.write(erro);
      fala.texto(erro);
      editor.esperaenter(() => programa.comeca());
    },

    // The list of the volumes kept: each with the time of its last change, opened by a new
    // session, removed after asking; the one this tab has open is marked.
    mostraguardados() {
      const secao = document.getElementById('guardados');
      const lista = guarda.ligada() ? guarda.lista() : [];
      secao.hidden = lista.length === 0;
      const aberto = programa.mostrada && programa.mostrada.nome;
      // Made again only when what it shows changes (a save within the same minute does not):
      // a button is not taken from under a key being pressed.
      const visto = JSON.stringify([aberto, lista.map((v) => [v.nome, quando(v.quando)])]);
      if (visto === programa.listavista) return;
      programa.listavista = visto;
      const itens = lista.map((v) => {
        const li = document.createElement('li');
        li.dataset.nome = v.nome;
        const nome = document.createElement('span');
        nome.className = 'guardado-nome';
        nome.textContent = v.nome;
        li.append(nome, ` mudado em ${quando(v.quando)}` + (v.nome === aberto ? ' (aberto aqui)' : ''));
        const abre = document.createElement('button');
        abre.type = 'button';
        abre.textContent = 'Abrir';
        abre.setAttribute('aria-label', `Abrir ${v.nome}`);
        abre.disabled = v.nome === aberto;
        abre.addEventListener('click', () => {
          devolvefoco();
          const k = guarda.le(v.nome);
          if (k && programa.deixa()) programa.inicia(k, (mensagem) => programa.linha(mensagem));
        });
        const tira = document.createElement('button');
        tira.type = 'button';
        tira.textContent = 'Remover';
        tira.setAttribute('aria-label', `Remover ${v.nome}`);
        tira.disabled = v.nome === aberto;
        // Not while another tab has it open, which would keep it again at its next change.
        tira.addEventListener('click', async () => {
          if ((await abas.alheias()).has(v.nome)) {
            avisa('lista', `${v.nome} está aberto em outra aba: feche-o lá para removê-lo daqui.`);
            return;
          }
          avisa('lista', '');
          if (window.confirm(`Remover ${v.nome} deste navegador? O volume, o texto das suas ` +
                             'sessões e os seus passos se perdem, a menos que você os tenha baixado.')) {
            guarda.remove(v.nome);
            programa.mostraguardados();
          }
        });
        li.append(' ', abre, ' ', tira);
        return li;
      });
      // The focus stays on the same button of the same volume, or the next one that can be used.
      const ul = document.getElementById('guardados-lista');
      const f = document.activeElement;
      const antes = ul.contains(f) && f.closest('li')
        ? {nome: f.closest('li').dataset.nome, texto: f.textContent} : null;
      if (antes) passafoco(ul, true);
      ul.replaceChildren(...itens);
      if (antes) {
        const li = itens.find((i) => i.dataset.nome === antes.nome);
        const b = li ? [...li.querySelectorAll('button')].filter((x) => !x.disabled) : [];
        const alvo = b.find((x) => x.textContent === antes.texto) || b[0] ||
          [...ul.querySelectorAll('button')].find((x) => !x.disabled);
        if (alvo) alvo.focus();
      }
    },

    // The address of the link control holds the volume as it was: after a change it goes,
    // until asked for again.
    velholink() {
      campo.hidden = true;
      campo.value = '';
      avisa('link', '');
    },
  };

  // The file's name with the student's in it, when given: "aula.json", "Ana Lima" -> "aula-Ana-Lima.json".
  function comaluno(nome, aluno) {
    const a = aluno.trim().replace(/[^\p{L}\p{N}_-]+/gu, '-').replace(/^-+|-+$/g, '');
    if (!a) return nome;
    const m = /^(.*?)(\.json)?$/i.exec(nome);
    return `${m[1]}-${a}${m[2] || '.json'}`;
  }

  // The volume's controls. The file downloaded is the one main saved last (or the one it
  // loaded, while nothing has changed): the bytes that zuno --volume leaves in its FILE.
  document.getElementById('baixa').addEventListener('click', () => {
    const v = programa.volume;
    if (!v) return;
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([v.bytes], {type: 'application/json'}));
    a.download = comaluno(v.nome, document.getElementById('aluno').value);
    a.click();
    programa.solto = false;
    setTimeout(() => URL.revokeObjectURL(a.href), 0);
    devolvefoco();
  });

  // The sessions on the volume shown, as `zuno --log` writes them: the text a student hands in,
  // which compares with the native program's --echo of the same lines; with the storage on,
  // the earlier sessions' on this volume too (within HISTORIA), after a reload as well. Named
  // after the volume and the student.
  document.getElementById('baixasessao').addEventListener('click', () => {
    const s = programa.mostrada;  // ended too: its text is still the one on the screen
    if (!s) return;
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([s.historia ? s.historia.texto : '', ...s.sessao],
                                          {type: 'text/plain'}));
    a.download = comaluno(s.nome, document.getElementById('aluno').value)
        .replace(/\.json$/i, '') + '-sessao.txt';
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 0);
    devolvefoco();
  });

  // An opened file is kept under its own name; where another volume of that name is kept, it
  // takes its place only when the student says so, and otherwise a name of its own.
  const arquivo = document.getElementById('arquivo');
  const abrevolume = () => arquivo.click();
  document.getElementById('abre').addEventListener('click', abrevolume);
  arquivo.addEventListener('change', () => programa.prepara(async () => {
    const f = arquivo.files[0];
    arquivo.value = '';  // the same file may be opened again
    devolvefoco();
    if (!f || !programa.deixa()) return;
    const bytes = new Uint8Array(await f.arrayBuffer());
    let nome = f.name;
    const k = guarda.ligada() && guarda.le(nome);
    if (k && !ZunoDisco.iguais(k.bytes, bytes) &&
        !window.confirm(`Já há um volume ${nome} guardado neste navegador, mudado em ${quando(k.quando)}. ` +
                        'Pôr o arquivo aberto no lugar dele? (Cancelar: o arquivo é aberto com outro nome.)'))
      nome = guarda.livre(nome, await abas.alheias());
    programa.inicia({nome, bytes});
  }));

  // A new session on an empty volume, after asking: with the storage on, under a name of its
  // own that no other tab has open, the one shown kept; off, the one shown is lost.
  document.getElementById('novo').addEventListener('click', () => {
    devolvefoco();
    if (!window.confirm(guarda.ligada() && !programa.solto
      ? 'Começar uma nova sessão num volume vazio? O volume de agora fica guardado neste navegador.'
      : 'Começar uma nova sessão num volume vazio? O volume de agora se perde, a menos que você o tenha baixado.')) return;
    programa.solto = false;
    programa.prepara(async () => programa.inicia({nome: guarda.livre(NOME, await abas.alheias()), bytes: null}));
  });

  // Leaving or reloading the page with a change kept nowhere: the browser asks first. The
  // history waiting for its moment is kept before the page goes.
  window.addEventListener('beforeunload', (e) => {
    if (!programa.solto) return;
    e.preventDefault();
    e.returnValue = '';
  });
  window.addEventListener('pagehide', () => programa.gravahistoria(programa.mostrada));

  // Another tab wrote: the writer of this tab's volume changed (a volume removed there is no
  // writer: this tab goes on keeping it), the storage was turned off or on there, or the list
  // changed.
  window.addEventListener('storage', (e) => {
    const s = programa.mostrada;
    if (s && e.key === CHAVE.dono + s.nome && e.newValue !== null && e.newValue !== abas.id &&
        abas.travas.has(s.nome)) {
      abas.solta(s.nome);
      programa.perdeu(s.nome);
    }
    if (e.key === CHAVE.ligada || e.key === null) {
      const sim = guarda.ligada();
      if (sim !== ligada.checked) {
        ligada.checked = sim;
        if (!sim) programa.desliga('A guarda dos volumes foi desligada em outra aba: o que você fizer ' +
                                   'aqui não é guardado neste navegador.');
        else if (s && s.aberta) programa.prepara(() => programa.passaaguardar(s));
      }
    }
    if (e.key === null || e.key.startsWith(CHAVE.volume)) programa.mostraguardados();
  });

  // The storage control. On: the volume shown is kept from now on, when no other tab writes
  // it. Off, after asking while volumes are kept: every one of them is forgotten.
  const ligada = document.getElementById('guarda');
  ligada.checked = guarda.ligada();
  ligada.addEventListener('change', () => {
    const s = programa.mostrada;
    devolvefoco();  // before any wait: keys typed next are the terminal's
    if (!ligada.checked) {
      const n = guarda.lista().length;
      if (n && !window.confirm(`Deixar de guardar volumes neste navegador? ${n === 1 ? 'O volume guardado'
        : `Os ${n} volumes guardados`} (a lista abaixo) se perde${n === 1 ? '' : 'm'}, a menos que você ` +
                               `${n === 1 ? 'o' : 'os'} tenha baixado.`)) {
        ligada.checked = true;
        return;
      }
      guarda.liga(false);
      programa.desliga('');
    } else if (!guarda.liga(true)) {
      ligada.checked = false;
      programa.linha('zuno: o navegador não guarda o volume desta página\n');
    } else if (s && s.aberta) {
      programa.prepara(() => programa.passaaguardar(s));  // the next change is kept, or said not to be
    }
    programa.mostraguardados();
  });

  // The window's size, at a change of it (a phone turned, too, and its soft keyboard opened or
  // closed), once a frame at most.
  let medindo = false;
  function mede() {
    if (medindo) return;
    medindo = true;
    requestAnimationFrame(() => {
      medindo = false;
      const t = tamanho(document.documentElement.clientWidth, document.documentElement.clientHeight);
      document.querySelector('main').toggleAttribute('data-aolado', t.aolado);
      if (t.fonte !== term.options.fontSize) term.options.fontSize = t.fonte;
      const linhas = linhasquecabem();
      if (linhas !== term.rows) term.resize(term.cols, linhas);
      if (t.colunas !== (programa.proxima ?? term.cols)) programa.redimensiona(t.colunas);
    });
  }
  window.addEventListener('resize', mede);
  // The key row's height, which the page's end keeps clear (--teclado in pagina.css).
  const teclado = document.getElementById('teclado');
  new ResizeObserver(() => {
    document.documentElement.style.setProperty('--teclado', `${teclado.offsetHeight}px`);
    mede();
  }).observe(teclado);

  // Copy and paste as in a desktop terminal: Ctrl-C copies when text is selected (and does not
  // interrupt; the selection goes, so that the next Ctrl-C does), Ctrl-Shift-C and Ctrl-Insert
  // copy; Ctrl-Shift-V and Shift-Insert paste. A copy is the browser's copy command, which asks
  // no permission, given the terminal's selection.
  // F6 leaves the terminal for the first control after it, Shift-F6 for the last one before
  // it (the terminal keeps Tab for completion), as the line under it says.
  function saidoterminal(antes) {
    const todos = focaveis();
    const aqui = todos.indexOf(term.textarea);
    const fora = todos.filter((el, i) => (antes ? i < aqui : i > aqui));
    // Nothing on that side: round the page, as Tab does.
    const lado = fora.length ? fora : todos.filter((el) => el !== term.textarea);
    const alvo = antes ? lado[lado.length - 1] : lado[0];
    if (alvo) alvo.focus();
  }
  term.attachCustomKeyEventHandler((e) => {
    if (e.type === 'keydown' && e.code === 'F6' && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      saidoterminal(e.shiftKey);
      return false;
    }
    if (e.type !== 'keydown' || e.altKey || e.metaKey) return true;
    const copia = (e.ctrlKey && e.code === 'KeyC' && (e.shiftKey || term.hasSelection())) ||
      (e.ctrlKey && !e.shiftKey && e.code === 'Insert');
    if (copia) {
      e.preventDefault();
      if (term.hasSelection()) {
        const texto = term.getSelection();
        const poe = (ev) => {
          ev.clipboardData.setData('text/plain', texto);
          ev.preventDefault();
        };
        document.addEventListener('copy', poe, {once: true, capture: true});
        document.execCommand('copy');
        document.removeEventListener('copy', poe, {capture: true});
        if (!e.shiftKey && e.code === 'KeyC') term.clearSelection();
      }
      return false;
    }
    const cola = (e.ctrlKey && e.shiftKey && e.code === 'KeyV') ||
      (e.shiftKey && !e.ctrlKey && e.code === 'Insert');
    if (!cola) return true;
    // Where the page may read the clipboard, it reads it; elsewhere the browser's own paste
    // goes to the terminal's text box, and from there in.
    if (navigator.clipboard && navigator.clipboard.readText) {
      e.preventDefault();
      navigator.clipboard.readText().then((texto) => term.paste(texto), () => {});
    }
    return false;
  });

  // The touch screen's key row: each button is the bytes its key sends from a terminal. A
  // press keeps the focus (and the soft keyboard) in the terminal.
  const TECLAS = {tab: '\t', ctrlc: '\x03', cima: '\x1b[A', baixo: '\x1b[B', esquerda: '\x1b[D',
                  direita: '\x1b[C', barra: '\\', esc: '\x1b'};
  for (const b of document.querySelectorAll('#teclado button')) {
    b.addEventListener('pointerdown', (e) => e.preventDefault());
    b.addEventListener('click', () => {
      term.input(TECLAS[b.dataset.tecla]);
      term.focus();
    });
  }
  // A tap on the terminal is a tap on its text box: the soft keyboard opens.
  document.getElementById('terminal').addEventListener('click', () => term.focus());
  // The soft keyboard opened or closed (the page seen is shorter or taller): the row being
  // typed, where the terminal's text box follows the cursor, kept in sight above the key row.
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', () => {
      mede();
      if (document.activeElement === term.textarea) term.textarea.scrollIntoView({block: 'nearest'});
    });
  }
  // A key typed: once what it drew is on screen, the row being typed is in sight, wherever the
  // page was scrolled to.
  let digitou = false;
  term.onData(() => {
    digitou = document.activeElement === term.textarea;
  });
  term.onWriteParsed(() => {
    if (!digitou) return;
    digitou = false;
    document.getElementById('terminal').scrollIntoView({block: 'nearest'});
    term.textarea.scrollIntoView({block: 'nearest'});
  });

  // The guide's example, pasted into the terminal as a person would paste it.
  document.getElementById('cola').addEventListener('click', () => {
    term.paste(document.getElementById('guia-exemplo').textContent + '\n');
    devolvefoco();
  });

  // The mode for screen readers (fala, above): on from the moment the student turns it on, in
  // every session after it, until turned off; the choice is kept by the browser apart from the
  // volumes, so that forgetting them keeps it.
  const leitor = document.getElementById('leitor');
  const comleitor = () => {
    try {
      return localStorage.getItem(CHAVE.leitor) === '1';
    } catch (e) {
      return false;
    }
  };
  leitor.checked = comleitor();
  fala.liga(leitor.checked);
  leitor.addEventListener('change', () => {
    fala.liga(leitor.checked);
    guarda.poe(CHAVE.leitor, leitor.checked ? '1' : '0');
  });

  const disco = new ZunoDisco(document.getElementById('disco'));
  // A letter, digit or sign typed while the picture has the focus is the terminal's: it goes
  // there, and the focus with it. Space and Enter stay the picture's, to pick.
  document.getElementById('disco').addEventListener('keydown', (e) => {
    if (e.key.length !== 1 || e.key === ' ' || e.ctrlKey || e.metaKey || e.altKey) return;
    e.preventDefault();
    term.focus();
    term.input(e.key);
  });
  const editor = new ZunoEditor(term);
  term.onData((dados) => editor.recebe(dados));
  // Tab, Up and Down draw the line again (Tab may list the choices under it): once it is drawn,
  // a screen reader hears the rows from the line's first to the cursor's.
  term.onData((dados) => {
    if (!fala.ligada || !/^(\t|\x1b\[[AB]|\x1bO[AB])$/.test(dados)) return;
    const b = term.buffer.active;
    let y0 = b.baseY + b.cursorY;
    while (y0 > 0 && b.getLine(y0)?.isWrapped) y0--;
    term.write('', () => {
      const fim = b.baseY + b.cursorY;
      const linhas = [];
      for (let y = y0; y <= fim && y < b.length; y++) {
        const t = b.getLine(y).translateToString(true);
        if (b.getLine(y).isWrapped && linhas.length) linhas[linhas.length - 1] += t;
        else linhas.push(t);
      }
      fala.ve(linhas.map((l) => l.trimEnd()));
    });
  });
  term.focus();
  // A lab by link. ?volume=NAME: the file NAME in the page's own folder, fetched from the page's
  // origin. #nome=NAME&volume=DATA: the file itself in the address, as the link control makes
  // it (deflate-raw, then base64url). Either starts the first session, with main's own refusal
  // for a file it cannot use; while the browser keeps a volume of that name, the kept one does
  // (the student's work on the lab), and the lab's file again only when asked for, after a
  // question.
  const LINK = 65536;  // the longest address the control makes: what browsers accept, and more
  const MAXVOLUME = 4 << 20;  // the largest volume file that main reads (MAX_ARQUIVO)
  // A file's name that names one file of the page's own folder, whatever decodes it on its way:
  // letters, digits, blanks and . _ - ( ) alone, no dot first, and no % that a server would
  // decode into anything else (nor +, which an address's query makes a blank).
  const simples = (nome) => typeof nome === 'string' && nome.length <= 255 &&
    /^[\p{L}\p{N}_(-][\p{L}\p{N} ._()-]*$/u.test(nome);
  // Any name made into one of those, for a link's nome=: "aula,1.json" -> "aula-1.json".
  const parasimples = (nome) => {
    const n = String(nome).replace(/[^\p{L}\p{N} ._()-]/gu, '-').replace(/^[ .]+/, '').slice(0, 255);
    return simples(n) ? n : 'link.json';
  };

  async function comprime(bytes) {
    const fluxo = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const b = new Uint8Array(await new Response(fluxo).arrayBuffer());
    let bin = '';
    for (let i = 0; i < b.length; i += 8192) bin += String.fromCharCode(...b.subarray(i, i + 8192));
    return btoa(bin).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // The link's file, inflated a little at a time and given up at the first byte past what a
  // volume may hold: a link of a few kilobytes that would inflate to gigabytes costs nothing.
  // A RangeError when it is larger than that.
  async function descomprime(texto) {
    const bin = atob(texto.replace(/-/g, '+').replace(/_/g, '/'));
    const b = Uint8Array.from(bin, (c) => c.charCodeAt(0));
    const PEDACO = 4096;
    let i = 0;
    const fonte = new ReadableStream({
      pull(c) {
        if (i >= b.length) c.close();
        else c.enqueue(b.slice(i, i += PEDACO));
      },
    }, {highWaterMark: 0});
    const leitor = fonte.pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const partes = [];
    let n = 0;
    for (;;) {
      const {done, value} = await leitor.read();
      if (done) break;
      n += value.length;
      if (n > MAXVOLUME) {
        leitor.cancel().catch(() => {});
        throw new RangeError('too large');
      }
      partes.push(value);
    }
    const r = new Uint8Array(n);
    let k = 0;
    for (const p of partes) {
      r.set(p, k);
      k += p.length;
    }
    return r;
  }

  // The lab's file: {nome, bytes}, or an Error with the line to show when it cannot be had.
  async function busca(nome, dados) {
    if (dados !== null) {
      try {
        return {nome, bytes: await descomprime(dados)};
      } catch (e) {
        return new Error(e instanceof RangeError ? `zuno: ${nome}: maior que ${MAXVOLUME >> 20} MiB; nenhum volume chega a tanto`
                                                 : `zuno: ${nome}: o link está danificado`);
      }
    }
    // From disk there is no server to ask: the page says what to do instead.
    if (location.protocol === 'file:') {
      avisa('disco', `A página foi aberta do disco: para abrir ${nome} pelo link, ela precisa ser ` +
                     'servida (python3 -m http.server na sua pasta, por exemplo). Daqui, abra o ' +
                     'arquivo com "Abrir um volume…", ou peça ao professor o "Link deste volume", ' +
                     'que leva o volume no endereço.', [['Abrir um volume…', abrevolume]]);
      return new Error(`zuno: ${nome}: a página aberta do disco não busca arquivos; use "Abrir um volume…"`);
    }
    const url = new URL(encodeURIComponent(nome), location.href);
    const pasta = location.pathname.replace(/[^/]*$/, '');
    if (url.origin !== location.origin || url.pathname !== pasta + encodeURIComponent(nome))
      return new Error(`zuno: ${nome}: não é o nome de um arquivo da pasta da página`);
    try {
      const r = await fetch(url, {credentials: 'same-origin', cache: 'no-cache'});
      if (!r.ok) return new Error(`zuno: ${nome}: não pode ser buscado: ${r.status} ${r.statusText}`.trimEnd());
      return {nome, bytes: new Uint8Array(await r.arrayBuffer())};
    } catch (e) {
      return new Error(`zuno: ${nome}: não pode ser buscado`);
    }
  }

  // The name of the link's volume, as given; null for no link.
  function nomedolink() {
    const h = new URLSearchParams(location.hash.slice(1));
    const q = new URLSearchParams(location.search).get('volume');
    if (h.has('volume')) return parasimples(h.get('nome') || 'link.json');
    return q;
  }

  // The link's volume, null for none: the kept work on it, or its file; an Error with the line
  // to show when it cannot be had.
  async function volumedolink() {
    const nome = nomedolink();
    if (nome === null) return null;
    const h = new URLSearchParams(location.hash.slice(1));
    const dados = h.has('volume') ? h.get('volume') : null;
    if (!simples(nome)) return new Error(`zuno: ${nome}: não é o nome de um arquivo da pasta da página`);
    const k = guarda.ligada() && guarda.le(nome);
    if (!k) return busca(nome, dados);
    avisa('laboratorio', `Continuando ${nome} como está guardado neste navegador, mudado em ` +
                         `${quando(k.quando)}.`, [['Recomeçar do arquivo do laboratório', () => {
      if (!window.confirm(`Recomeçar ${nome} do arquivo do laboratório? O volume guardado se perde, ` +
                          'a menos que você o tenha baixado.')) return;
      programa.prepara(async () => {
        const v = await busca(nome, dados);
        if (v instanceof Error) programa.linha(v.message + '\n');
        else {
          avisa('laboratorio', '');
          programa.inicia(v, (mensagem) => programa.linha(mensagem));
        }
      });
    }]]);
    return k;
  }

  // The link control: an address that holds the volume's file, shown and copied, with a word
  // that says so; after a change it goes (programa.velholink), until asked for again.
  const campo = document.getElementById('endereco');
  document.getElementById('link').addEventListener('click', async () => {
    const v = programa.volume;
    if (!v) return;
    const url = location.href.replace(/[?#].*$/, '') + '#nome=' + encodeURIComponent(parasimples(v.nome)) +
      '&volume=' + await comprime(v.bytes);
    if (url.length > LINK) {
      programa.velholink();
      programa.linha(`zuno: ${v.nome}: grande demais para um link (${url.length} caracteres); baixe-o em vez disso\n`);
      return;
    }
    campo.value = url;
    campo.hidden = false;
    campo.focus();
    campo.select();
    let copiado = false;
    try {
      copiado = document.execCommand('copy');
    } catch (e) { /* not given: said below */ }
    if (!copiado && navigator.clipboard && navigator.clipboard.writeText) {
      copiado = await navigator.clipboard.writeText(url).then(() => true, () => false);
    }
    // Copied, the terminal has the keys again; otherwise the address stays selected, to copy.
    avisa('link', copiado ? 'Endereço do volume copiado: cole-o onde quiser mandá-lo.'
                          : 'Copie o endereço do volume (Ctrl-C) e cole-o onde quiser mandá-lo.');
    if (copiado) devolvefoco();
  });

  // The first session: the link's volume, or the one the browser keeps. A reload goes on with
  // what the tab had open, as the same address in a new tab would not.
  async function primeira() {
    const navegacao = performance.getEntriesByType('navigation')[0];
    const recarga = navegacao && navegacao.type === 'reload';
    const aqui = recarga && guarda.ligada() && guarda.daaba();
    const v = aqui && aqui !== nomedolink() ? null : await volumedolink();
    const vazio = () => ({nome: guarda.livre(NOME), bytes: null});
    if (v instanceof Error) programa.inicia(vazio(), null, v.message + '\n');
    else if (v) programa.inicia(v, (mensagem) => programa.inicia(vazio(), null, mensagem));
    else programa.comeca();
  }

  guarda.migra();
  programa.mostraguardados();
  primeira();
  // A link pasted into the address of this page, already open: its volume, as a new page would.
  window.addEventListener('hashchange', () => {
    if (!new URLSearchParams(location.hash.slice(1)).has('volume') || !programa.deixa()) return;
    programa.prepara(async () => {
      const v = await volumedolink();
      if (v instanceof Error) programa.linha(v.message + '\n');
      else if (v) programa.inicia(v, (mensagem) => programa.linha(mensagem));
    });
  });
})();
