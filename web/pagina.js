// The page: one terminal of 25 rows and as many columns as fit, up to 80 (tamanho() below),
// its keyboard (editor.js), and zuno in it,
// one session after another. A session is a fresh instance of the program (zuno.js), on an
// empty volume unless the browser keeps one or a file is opened; when it ends, Enter starts the
// next one without reloading the page. Under the terminal, the volume's controls: download its
// file, open one (a new session on it), keep it in the browser's storage (off unless asked).
// Beside the terminal, or under it on a narrow window, the picture of the volume (disco.js),
// handed the session's file at its start and at every save.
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
  };

  // The terminal's size. 80 columns by 25 rows where 80 columns fit at a legible size (FONTE.menor),
  // the font grown to fill the room, to at most FONTE.maior and no taller than the window; the
  // room is beside the picture of the volume when both fit side by side. Where 80 do not fit,
  // the columns that do at that size, and never fewer than 40 (the font smaller then). The
  // program is told the width as a terminal's driver tells it (platform/editor_web.cpp).
  const FONTE = {menor: 14, maior: 24, familia: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace'};
  const COLUNAS = {mais: 80, menos: 40};
  const LINHAS = 25;
  const MOLDURA = 16 + 8;       // #terminal's padding, and a margin
  const AOLADO = 16 + 320;      // the gap and the picture's least width (pagina.css)
  const ALTURA = 1.2;           // a row's height per pixel of font, about
  const ACIMA = 16 + 16 + 48;   // the page's padding, the terminal's, the controls under it
  const regua = document.createElement('canvas').getContext('2d');

  // A cell's width at font size `f`.
  function celula(f) {
    regua.font = `${f}px ${FONTE.familia}`;
    return regua.measureText('W'.repeat(40)).width / 40;
  }

  // {colunas, fonte} for a window `largura` by `altura` CSS pixels.
  function tamanho(largura, altura) {
    const cabe = (sala, f) => sala >= COLUNAS.mais * celula(f);
    const maior = (sala) => {
      let f = FONTE.menor;
      const teto = Math.max(FONTE.menor, Math.min(FONTE.maior, Math.floor((altura - ACIMA) / (LINHAS * ALTURA))));
      while (f < teto && cabe(sala, f + 1)) f++;
      return f;
    };
    const aolado = largura - MOLDURA - AOLADO;
    if (cabe(aolado, FONTE.menor)) return {colunas: COLUNAS.mais, fonte: maior(aolado)};
    const sala = largura - MOLDURA;
    if (cabe(sala, FONTE.menor)) return {colunas: COLUNAS.mais, fonte: maior(sala)};
    const colunas = Math.floor(sala / celula(FONTE.menor));
    if (colunas >= COLUNAS.menos) return {colunas, fonte: FONTE.menor};
    let f = FONTE.menor;
    while (f > 6 && sala < COLUNAS.menos * celula(f)) f -= 0.5;
    return {colunas: COLUNAS.menos, fonte: f};
  }

  // "\n" from the program starts a new line at its left edge, as a terminal's output
  // processing makes it. The row the cursor is on is the line editor's to draw again at a new
  // width; the terminal rewraps the others.
  // The names that a screen reader says, in the page's language.
  Terminal.strings.promptLabel = 'Terminal do ZUNO 99: digite os comandos aqui';
  Terminal.strings.tooMuchOutput = 'Saída demais para ler de uma vez; percorra as linhas para lê-la';

  const inicial = tamanho(document.documentElement.clientWidth, document.documentElement.clientHeight);
  const term = new Terminal({
    cols: inicial.colunas,
    rows: LINHAS,
    convertEol: true,
    reflowCursorLine: false,
    cursorBlink: true,
    fontFamily: FONTE.familia,
    fontSize: inicial.fonte,
    theme: vga,
  });
  term.open(document.getElementById('terminal'));
  window.zunoTerminal = term;

  const utf8 = new TextEncoder();
  const deutf8 = new TextDecoder();

  // The browser's storage, on unless the control turned it off: whether it is on, and the
  // volume's file (its text and its name) while it is. Off, only that it is off is kept there.
  const CHAVES = {ligada: 'zuno.guarda', texto: 'zuno.volume', nome: 'zuno.nome'};
  const guarda = {
    ligada() {
      try {
        return localStorage.getItem(CHAVES.ligada) !== '0' && guarda.pode();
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

    // The kept volume, or null.
    le() {
      try {
        const texto = localStorage.getItem(CHAVES.texto);
        if (texto === null) return null;
        return {nome: localStorage.getItem(CHAVES.nome) || NOME, bytes: utf8.encode(texto)};
      } catch (e) {
        return null;
      }
    },

    // False when the browser refuses (its storage full, or not given to the page).
    grava(volume) {
      try {
        // The text was taken by the parser, which reads UTF-8 alone: it comes back as it was.
        localStorage.setItem(CHAVES.texto, new TextDecoder('utf-8', {ignoreBOM: true}).decode(volume.bytes));
        localStorage.setItem(CHAVES.nome, volume.nome);
        return true;
      } catch (e) {
        return false;
      }
    },

    // The kept volume is forgotten (a new empty one takes its place).
    esquece() {
      try {
        localStorage.removeItem(CHAVES.texto);
        localStorage.removeItem(CHAVES.nome);
      } catch (e) { /* nothing was kept */ }
    },

    liga(sim) {
      try {
        localStorage.setItem(CHAVES.ligada, sim ? '1' : '0');
        if (!sim) guarda.esquece();
        return true;
      } catch (e) {
        return false;
      }
    },
  };

  const NOME = 'volume.json';  // the file's name when none was opened

  const programa = {
    atual: null,   // the session the page shows, or null between sessions
    mostrada: null,  // the session whose text the page shows, ended or not (Baixar a sessão)
    volume: null,  // the file of its volume, {nome, bytes}, or null while it has none
    solto: false,  // it has changed since it was last kept or downloaded

    // A session from the program's start, in a fresh instance, started with --volume: main reads
    // `arquivo` ({nome, bytes}) before its banner, or starts empty when it is null, and hands
    // back the file whenever it waits for keys after a change, and at its end. The session the
    // page shows goes on until the new one asks for its first line: a volume is never swapped
    // under a command. A file that main refuses ends the new one there, its message shown, and
    // nothing else changes; `senao` is then called with the message instead. `aviso`, when
    // given, is shown under the new session's banner.
    inicia(arquivo, senao = null, aviso = '') {
      const s = {
        modulo: null,
        nome: arquivo ? arquivo.nome : NOME,
        bytes: arquivo ? arquivo.bytes : null,
        esperando: false,  // waiting in a read for keys
        aberta: false,     // has taken the page's terminal
        falhou: false,     // aborted
        saida: [],         // written before it took the page's terminal
        sessao: [],        // its log (--log): what it showed, as plain text, the lines typed in it
        aviso,
      };
      criazuno({
        // The environment of a terminal emulator: colours and UTF-8 (platform/console.h).
        preRun: [(m) => {
          m.ENV.TERM = 'xterm-256color';
          m.ENV.LANG = 'C.UTF-8';
        }],
        volume: s.bytes,
        escreve: (fd, bytes) => {
          if (fd === 3) {
            s.sessao.push(bytes);
            if (s === programa.mostrada) document.getElementById('baixasessao').disabled = false;
            return;
          }
          if (s !== programa.atual) s.saida.push(bytes);
          else term.write(bytes);
        },
        // The program's line editor (platform/editor_web.cpp).
        desenha: (bytes) => term.write(bytes),
        colunas: () => term.cols,
        linhas: () => term.rows,
        comecaleitura: () => {
          if (s !== programa.atual) programa.assume(s);
        },
        temteclas: () => editor.temteclas(),
        leteclas: (maximo, da) => programa.leteclas(s, maximo, da),
        devolve: (bytes) => editor.devolve(bytes),
        guardavolume: (bytes) => programa.guarda(s, bytes),
        onAbort: (motivo) => programa.falhou(s, motivo),
      }).then((m) => {
        s.modulo = m;
        programa.entra(s, () => m.callMain(['--volume', s.nome, '--log', 'sessao']));
        if (!s.aberta && !s.falhou) {
          const mensagem = s.saida.map((b) => deutf8.decode(b)).join('');
          if (senao) senao(mensagem);
          else editor.mostra(mensagem);
        }
      });
    },

    // The session of the page's first load and of each Enter after one ended: on the kept
    // volume while the browser keeps one, otherwise on an empty one (and on an empty one too,
    // with main's message, when the kept one cannot be used).
    comeca() {
      programa.inicia(guarda.ligada() ? guarda.le() : null,
                      (mensagem) => programa.inicia(null, null, mensagem));
    },

    // Runs a session until it waits for a line or ends: it is over when this returns without a
    // read under way.
    entra(s, fn) {
      fn();
      if (!s.esperando && s === programa.atual) programa.acabou();
    },

    // A session that asks for its first line has loaded its volume: it takes the page's terminal
    // and its file, and the one shown before (waiting in a read, or ended) is let go.
    assume(s) {
      editor.larga();
      programa.atual = s;
      programa.mostrada = s;
      document.getElementById('baixasessao').disabled = s.sessao.length === 0;
      programa.solto = false;
      s.aberta = true;
      programa.poevolume(s.bytes && {nome: s.nome, bytes: s.bytes});
      disco.abre(s.bytes);
      if (programa.volume && guarda.ligada()) guarda.grava(programa.volume);
      for (const b of s.saida) term.write(b);
      s.saida = [];
      if (s.aviso) term.write(s.aviso);
    },

    // The program's read waits for keys (platform/editor_web.cpp). Keys given at once, from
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

    // A save of main's: the session's file is now `bytes`, kept by the browser too when asked.
    guarda(s, bytes) {
      s.bytes = bytes;
      if (s !== programa.atual) return true;
      programa.poevolume({nome: s.nome, bytes});
      disco.passo(bytes);
      const guardou = guarda.ligada() && guarda.grava(programa.volume);
      programa.solto = !guardou;
      return !guarda.ligada() || guardou;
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
        term.resize(colunas, LINHAS);
        return;
      }
      programa.proxima = colunas;
      editor.segura(true);
      s.modulo._zuno_volta();
      term.write('', () => {
        term.resize(programa.proxima, LINHAS);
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

    // What Enter does next, in the terminal's own colour: a session on the kept volume, or on
    // an empty one (and this one is lost unless downloaded).
    acabou() {
      programa.atual = null;
      term.write(guarda.ligada()
        ? 'Sessão encerrada. Tecle Enter para outra, neste volume (guardado no navegador).\r\n'
        : 'Sessão encerrada. Tecle Enter para outra, num volume vazio; baixe este antes.\r\n');
      editor.esperaenter(() => programa.comeca());
    },

    falhou(s, motivo) {
      console.error('zuno: ' + motivo);
      s.esperando = false;
      s.falhou = true;
      if (s !== programa.atual) return;
      programa.atual = null;
      term.write('\r\n\x1b[91mO programa parou com um erro interno.\x1b[39m\r\n');
      editor.esperaenter(() => programa.comeca());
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
    term.focus();
  });

  // The session shown, as `zuno --log` writes it: the text a student hands in, which compares
  // with the native program's --echo of the same lines. Named after the volume and the student.
  document.getElementById('baixasessao').addEventListener('click', () => {
    const s = programa.mostrada;  // ended too: its text is still the one on the screen
    if (!s) return;
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob(s.sessao, {type: 'text/plain'}));
    a.download = comaluno(s.nome, document.getElementById('aluno').value)
        .replace(/\.json$/i, '') + '-sessao.txt';
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 0);
    term.focus();
  });

  const arquivo = document.getElementById('arquivo');
  document.getElementById('abre').addEventListener('click', () => arquivo.click());
  arquivo.addEventListener('change', async () => {
    const f = arquivo.files[0];
    arquivo.value = '';  // the same file may be opened again
    term.focus();
    if (f) programa.inicia({nome: f.name, bytes: new Uint8Array(await f.arrayBuffer())});
  });

  // A new session on an empty volume, after asking: the one shown, and the one kept, are lost.
  document.getElementById('novo').addEventListener('click', () => {
    if (window.confirm('Começar uma nova sessão num volume vazio? O volume de agora se perde, ' +
                       'a menos que você o tenha baixado.')) {
      guarda.esquece();
      programa.solto = false;
      programa.inicia(null);
    }
    term.focus();
  });

  // Leaving or reloading the page with a change kept nowhere: the browser asks first.
  window.addEventListener('beforeunload', (e) => {
    if (!programa.solto) return;
    e.preventDefault();
    e.returnValue = '';
  });

  const ligada = document.getElementById('guarda');
  ligada.checked = guarda.ligada();
  ligada.addEventListener('change', () => {
    if (!guarda.liga(ligada.checked) ||
        (ligada.checked && programa.volume && !guarda.grava(programa.volume))) {
      ligada.checked = false;
      guarda.liga(false);
      editor.mostra('zuno: the browser does not keep this page\'s volume\n');
    }
    programa.solto = !ligada.checked && programa.volume !== null;  // now kept nowhere
    term.focus();
  });

  // The window's size, at a change of it (a phone turned, too), once a frame at most.
  let medindo = false;
  window.addEventListener('resize', () => {
    if (medindo) return;
    medindo = true;
    requestAnimationFrame(() => {
      medindo = false;
      const t = tamanho(document.documentElement.clientWidth, document.documentElement.clientHeight);
      if (t.fonte !== term.options.fontSize) term.options.fontSize = t.fonte;
      if (t.colunas !== (programa.proxima ?? term.cols)) programa.redimensiona(t.colunas);
    });
  });

  // Copy and paste as in a desktop terminal: Ctrl-C copies when text is selected (and does not
  // interrupt; the selection goes, so that the next Ctrl-C does), Ctrl-Shift-C and Ctrl-Insert
  // copy; Ctrl-Shift-V and Shift-Insert paste. A copy is the browser's copy command, which asks
  // no permission, given the terminal's selection.
  // F6 leaves the terminal for the first control after it, Shift-F6 for the last one before
  // it (the terminal keeps Tab for completion), as the line under it says.
  const focaveis = () => [...document.querySelectorAll('button, input, select, textarea, [tabindex]')]
    .filter((el) => !el.disabled && el.tabIndex >= 0 && !el.hidden && el.offsetParent !== null);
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
      if (document.activeElement === term.textarea) term.textarea.scrollIntoView({block: 'nearest'});
    });
  }

  // The guide's example, pasted into the terminal as a person would paste it.
  document.getElementById('cola').addEventListener('click', () => {
    term.paste(document.getElementById('guia-exemplo').textContent + '\n');
    term.focus();
  });

  // xterm.js's mode for screen readers: the rows as text they can read, and what comes said.
  const leitor = document.getElementById('leitor');
  leitor.addEventListener('change', () => {
    term.options.screenReaderMode = leitor.checked;
  });

  const disco = new ZunoDisco(document.getElementById('disco'));
  const editor = new ZunoEditor(term);
  term.onData((dados) => editor.recebe(dados));
  term.focus();
  // A lab by link. ?volume=NAME: the file NAME in the page's own folder (a plain name, fetched
  // from the page's origin). #nome=NAME&volume=DATA: the file itself in the address, as the
  // link control makes it (deflate-raw, then base64url). Either starts the first session, with
  // main's own refusal for a file it cannot use; while the browser keeps a volume of that name,
  // the kept one does (the student's work on the lab, after a reload).
  const LINK = 65536;  // the longest address the control makes: what browsers accept, and more
  const simples = (nome) => nome && /^[^/\\?#:]+$/.test(nome) && nome !== '.' && nome !== '..';

  async function comprime(bytes) {
    const fluxo = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const b = new Uint8Array(await new Response(fluxo).arrayBuffer());
    let bin = '';
    for (let i = 0; i < b.length; i += 8192) bin += String.fromCharCode(...b.subarray(i, i + 8192));
    return btoa(bin).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  async function descomprime(texto) {
    const bin = atob(texto.replace(/-/g, '+').replace(/_/g, '/'));
    const b = Uint8Array.from(bin, (c) => c.charCodeAt(0));
    const fluxo = new Blob([b]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(fluxo).arrayBuffer());
  }

  // The link's file, null for none; an Error with the line to show when it cannot be had.
  async function volumedolink() {
    const h = new URLSearchParams(location.hash.slice(1));
    const q = new URLSearchParams(location.search).get('volume');
    if (!h.has('volume') && q === null) return null;
    const nome = h.has('volume') ? (simples(h.get('nome')) ? h.get('nome') : NOME) : q;
    if (!simples(nome)) return new Error(`zuno: ${nome}: not a file's name in the page's folder`);
    const guardado = guarda.ligada() && guarda.le();
    if (guardado && guardado.nome === nome) return guardado;
    try {
      if (h.has('volume')) return {nome, bytes: await descomprime(h.get('volume'))};
      const r = await fetch(nome, {credentials: 'same-origin', cache: 'no-cache'});
      if (!r.ok) return new Error(`zuno: ${nome}: cannot be fetched: ${r.status} ${r.statusText}`.trimEnd());
      return {nome, bytes: new Uint8Array(await r.arrayBuffer())};
    } catch (e) {
      return new Error(`zuno: ${nome}: ${h.has('volume') ? 'the link is damaged' : 'cannot be fetched'}`);
    }
  }

  // The link control: an address that holds the volume's file, shown to be copied (and copied).
  const campo = document.getElementById('endereco');
  document.getElementById('link').addEventListener('click', async () => {
    const v = programa.volume;
    if (!v) return;
    const url = location.href.replace(/[?#].*$/, '') + '#nome=' + encodeURIComponent(v.nome) +
      '&volume=' + await comprime(v.bytes);
    if (url.length > LINK) {
      campo.hidden = true;
      editor.mostra(`zuno: ${v.nome}: too large for a link (${url.length} characters); download it instead\n`);
      return;
    }
    campo.value = url;
    campo.hidden = false;
    campo.focus();
    campo.select();
    document.execCommand('copy');
  });

  (async () => {
    const v = await volumedolink();
    if (v instanceof Error) programa.inicia(null, null, v.message + '\n');
    else if (v) programa.inicia(v, (mensagem) => programa.inicia(null, null, mensagem));
    else programa.comeca();
  })();
})();
