// The page: one terminal of 80 columns by 25 rows, the line editor (editor.js), and zuno in it,
// one session after another. A session is a fresh instance of the program (zuno.js, a new empty
// volume); when it ends, Enter starts the next one without reloading the page.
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

  const programa = {
    modulo: null,       // the session's instance of the program; null between sessions
    esperando: false,   // the program is waiting in a read for the editor's answer

    // A new session: the program from its start, in a fresh instance.
    inicia() {
      editor.limpahistorico();
      criazuno({
        // The environment of a terminal emulator: colours and UTF-8 (platform/console.h).
        preRun: [(m) => {
          m.ENV.TERM = 'xterm-256color';
          m.ENV.LANG = 'C.UTF-8';
        }],
        escreve: (fd, bytes) => term.write(bytes),
        pedelinha: (prompt, comando, acorda) => programa.pedelinha(prompt, comando, acorda),
        onAbort: (motivo) => programa.falhou(motivo),
      }).then((m) => {
        programa.modulo = m;
        programa.entra(() => m.callMain([]));
      });
    },

    // Runs the program until it waits for a line or ends: a session is over when it returns
    // without a read under way.
    entra(fn) {
      fn();
      if (!programa.esperando && programa.modulo) programa.acabou();
    },

    // The program's read (platform/editor_web.cpp). An answer given at once, from keys already
    // typed, lets the program go on without being suspended.
    pedelinha(prompt, comando, acorda) {
      const m = programa.modulo;
      let dentro = true;
      programa.esperando = true;
      editor.pede(deutf8.decode(prompt), comando, (r) => {
        programa.esperando = false;
        let n = r.tipo === 'fim' ? -1 : -2;
        if (r.tipo === 'linha') {
          m.linhapronta = utf8.encode(r.texto);
          n = m.linhapronta.length;
        }
        if (dentro) acorda(n);
        else programa.entra(() => acorda(n));
      });
      dentro = false;
    },

    // Tab's choices for the line up to the cursor, from the shell's own completion. Called
    // while the program waits in a read: raw exports only, never ccall.
    completa(linha) {
      const m = programa.modulo;
      const bytes = utf8.encode(linha);
      const area = m._zuno_areatab(bytes.length);
      m.HEAPU8.set(bytes, area);
      let p = m._zuno_completa();
      const campo = () => {
        const fim = m.HEAPU8.indexOf(0, p);
        const s = deutf8.decode(m.HEAPU8.subarray(p, fim));
        p = fim + 1;
        return s;
      };
      // `inicio` is a byte offset, right after a blank: the same count of characters before it.
      const inicio = Array.from(deutf8.decode(bytes.subarray(0, Number(campo())))).length;
      const lista = [];
      for (let palavra = campo(); palavra !== ''; palavra = campo()) {
        const mostra = campo();
        lista.push({palavra, mostra, espaco: campo() === '1'});
      }
      return {inicio, lista};
    },

    acabou() {
      programa.modulo = null;
      term.write('\x1b[90mSessão encerrada. Tecle Enter para começar outra.\x1b[39m\r\n');
      editor.esperaenter(() => programa.inicia());
    },

    falhou(motivo) {
      console.error('zuno: ' + motivo);
      programa.esperando = false;
      programa.modulo = null;
      term.write('\r\n\x1b[91mO programa parou com um erro interno.\x1b[39m\r\n');
      editor.esperaenter(() => programa.inicia());
    },
  };

  const editor = new ZunoEditor(term, (linha) => programa.completa(linha));
  term.onData((dados) => editor.recebe(dados));
  term.focus();
  programa.inicia();
})();
