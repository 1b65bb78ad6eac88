// The page: one terminal of 80 columns by 25 rows, its keyboard (editor.js), and zuno in it,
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

  // As a console: the lines wrap at the 80th column, whatever the window's size; "\n" from the
  // program starts a new line at its left edge, as a terminal's output processing makes it.
  const term = new Terminal({
    cols: 80,
    rows: 25,
    convertEol: true,
    cursorBlink: true,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    fontSize: 16,
    theme: vga,
  });
  term.open(document.getElementById('terminal'));
  window.zunoTerminal = term;

  const utf8 = new TextEncoder();
  const deutf8 = new TextDecoder();

  // The browser's storage, when the control asks for it: whether it is on, and the volume's
  // file (its text and its name) while it is. Off, nothing of the page is kept there.
  const CHAVES = {ligada: 'zuno.guarda', texto: 'zuno.volume', nome: 'zuno.nome'};
  const guarda = {
    ligada() {
      try {
        return localStorage.getItem(CHAVES.ligada) === '1';
      } catch (e) {
        return false;  // storage that the browser does not give this page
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

    liga(sim) {
      try {
        if (sim) localStorage.setItem(CHAVES.ligada, '1');
        else for (const k of Object.values(CHAVES)) localStorage.removeItem(k);
        return true;
      } catch (e) {
        return false;
      }
    },
  };

  const NOME = 'volume.json';  // the file's name when none was opened

  const programa = {
    atual: null,   // the session the page shows, or null between sessions
    volume: null,  // the file of its volume, {nome, bytes}, or null while it has none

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
          if (s !== programa.atual) s.saida.push(bytes);
          else term.write(bytes);
        },
        // The program's line editor (platform/editor_web.cpp).
        desenha: (bytes) => term.write(bytes),
        colunas: () => term.cols,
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
        programa.entra(s, () => m.callMain(['--volume', s.nome]));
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
      return !guarda.ligada() || guarda.grava(programa.volume);
    },

    poevolume(volume) {
      programa.volume = volume;
      document.getElementById('baixa').disabled = !volume;
    },

    acabou() {
      programa.atual = null;
      term.write('\x1b[90mSessão encerrada. Tecle Enter para começar outra.\x1b[39m\r\n');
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

  // The volume's controls. The file downloaded is the one main saved last (or the one it
  // loaded, while nothing has changed): the bytes that zuno --volume leaves in its FILE.
  document.getElementById('baixa').addEventListener('click', () => {
    const v = programa.volume;
    if (!v) return;
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([v.bytes], {type: 'application/json'}));
    a.download = v.nome;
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

  const ligada = document.getElementById('guarda');
  ligada.checked = guarda.ligada();
  ligada.addEventListener('change', () => {
    if (!guarda.liga(ligada.checked) ||
        (ligada.checked && programa.volume && !guarda.grava(programa.volume))) {
      ligada.checked = false;
      guarda.liga(false);
      editor.mostra('zuno: the browser does not keep this page\'s volume\n');
    }
    term.focus();
  });

  const disco = new ZunoDisco(document.getElementById('disco'));
  const editor = new ZunoEditor(term);
  term.onData((dados) => editor.recebe(dados));
  term.focus();
  programa.comeca();
})();
