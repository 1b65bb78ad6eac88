// The page's line editor: what GNU readline does for zuno at a terminal, on the page's xterm.js
// terminal. It knows nothing of the program: it is asked for one line at a time, draws the
// prompt it is given and edits the line. What the terminal's editor decides as well, it asks of
// the program through the functions it is handed (platform/regras.h, behind the exports of
// platform/editor_web.cpp): the session's command lines for Up and Down, and what a Tab does to
// the line, its list already laid out.
//
// Keys arrive as the terminal sends them (xterm.js's onData: typed text, a paste, escape
// sequences) and wait in one queue until a read takes them, so that what is typed or pasted
// while the program is busy is used in order, line by line.
//
// The screen: a read starts at the left edge (the program has ended its output with a line end,
// or cleared the screen) and owns the rows from there down; every change redraws the prompt and
// the line there, and the terminal wraps it at its width.
'use strict';

class ZunoEditor {
  // `term` is the xterm.js Terminal; tab(antes, repetido, colunas) tells what a Tab does with the
  // line up to the cursor `antes` (`repetido`: the key before was a Tab that changed nothing) on
  // a screen `colunas` wide: {faz: 'nada'}, {faz: 'troca', de, texto} (the line from character
  // `de` to the cursor becomes `texto`) or {faz: 'lista', fileiras} (rows, each with its line
  // end); historico() gives the session's command lines, oldest first; aguarda() is called once
  // for a read whose keys ran out, as it starts waiting for a person.
  constructor(term, tab, historico, aguarda) {
    this.term = term;
    this.tab = tab;
    this.historico = historico;
    this.aguarda = aguarda;
    this.fila = '';       // keys not yet taken, from `lidos` on
    this.lidos = 0;
    this.pedido = null;   // the read under way, or null
    this.enter = null;    // between sessions: called at the next Enter
    this.saida = '';      // drawn, not yet written to the terminal
  }

  // Keys from the terminal.
  recebe(dados) {
    this.fila = this.fila.slice(this.lidos) + dados;
    this.lidos = 0;
    this.processa();
  }

  // One line. `prompt` is drawn first (escape sequences in it take no column); when `comando`,
  // Tab completes and the line joins the history. responde({tipo, texto}) is called once, maybe
  // at once when the queue already holds the line: tipo 'linha' with the line typed, 'fim' for
  // Ctrl-D on an empty line, 'interrompida' for Ctrl-C.
  pede(prompt, comando, responde) {
    // Nothing typed ahead: the read waits from the start, and what aguarda writes comes before
    // the prompt, as natively it comes before the next one.
    const aguardando = this.lidos >= this.fila.length;
    if (aguardando) this.aguarda();
    this.pedido = {
      prompt, comando, responde,
      linha: [],       // the line, one character (code point) a cell
      cursor: 0,       // index in linha
      fila: 0,         // the row of the screen's cursor, counted from the prompt's
      linhas: null,    // the history as edited in this read, the line being typed last
      indice: -1,      // where in linhas the line shown stands, once they are taken
      tab: null,       // the last key was Tab: {mudou} tells whether it changed the line
      aguardando,      // aguarda has been called for it
    };
    this.desenha();
    this.processa();
  }

  // The read under way, if any, is dropped unanswered (its program is gone): the cursor goes
  // below its line, which stays as it was drawn. Nothing waits for keys until the next pede.
  larga() {
    if (this.pedido) {
      this.vaiaofim();
      this.saida += '\r\n';
    }
    this.pedido = null;
    this.enter = null;
    this.escreve();
  }

  // Lines of the page's own (`texto`, ending in a line end) at the cursor; while a read is
  // under way, below its line, which is drawn again under them.
  mostra(texto) {
    const p = this.pedido;
    if (p) {
      this.vaiaofim();
      this.saida += '\r\n';
    }
    this.saida += texto.replace(/\r?\n/g, '\r\n');
    if (p) {
      p.fila = 0;
      this.desenha();
    }
    this.escreve();
  }

  // Between sessions: `fn` is called at the next Enter; other keys are dropped.
  esperaenter(fn) {
    this.pedido = null;
    this.enter = fn;
    this.processa();
  }

  // Takes keys while someone is waiting for them. A finished read hands its line over at once,
  // which may run the program up to its next read (a new pedido, maybe answered from the queue
  // before this returns): so nothing here is kept in locals across a key.
  processa() {
    while ((this.pedido || this.enter) && this.lidos < this.fila.length) {
      const tecla = this.proximatecla();
      if (this.pedido) this.trata(tecla);
      else if (tecla === '\r' || tecla === '\n') {
        const fn = this.enter;
        this.enter = null;
        fn();
      }
    }
    if (this.pedido && !this.pedido.aguardando) {  // the keys ran out with a read under way
      this.pedido.aguardando = true;
      this.aguarda();
    }
    this.escreve();
  }

  // The next key of the queue: an escape sequence, a control character, or a run of text.
  proximatecla() {
    const f = this.fila;
    const i = this.lidos;
    let fim = i + 1;
    if (f[i] === '\x1b' && i + 1 < f.length) {
      if (f[i + 1] === '[') {
        fim = i + 2;
        while (fim < f.length && f.charCodeAt(fim) >= 0x20 && f.charCodeAt(fim) <= 0x3f) fim++;
        if (fim < f.length) fim++;  // the final byte
      } else {
        fim = Math.min(f.length, i + (f[i + 1] === 'O' ? 3 : 2));
      }
    } else if (!ZunoEditor.controle(f.charCodeAt(i))) {
      while (fim < f.length && !ZunoEditor.controle(f.charCodeAt(fim))) fim++;
    }
    this.lidos = fim;
    return f.slice(i, fim);
  }

  static controle(c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
  }

  trata(tecla) {
    const p = this.pedido;
    const tab = p.tab;
    p.tab = null;
    switch (tecla) {
      case '\r': case '\n': return this.aceita();
      case '\x03': return this.interrompe();
      case '\x04':  // Ctrl-D: the end on an empty line, otherwise Delete
        if (p.linha.length === 0) return this.termina({tipo: 'fim'});
        return this.apaga(p.cursor, p.cursor + 1);
      case '\t': return this.completatab(tab);
      case '\x7f': case '\x08': return this.apaga(p.cursor - 1, p.cursor);
      case '\x1b[3~': return this.apaga(p.cursor, p.cursor + 1);
      case '\x0b': return this.apaga(p.cursor, p.linha.length);  // Ctrl-K
      case '\x15': return this.apaga(0, p.cursor);               // Ctrl-U
      case '\x17': return this.apaga(this.inicioword(), p.cursor);  // Ctrl-W
      case '\x01': case '\x1b[H': case '\x1bOH': case '\x1b[1~': case '\x1b[7~':
        return this.move(0);
      case '\x05': case '\x1b[F': case '\x1bOF': case '\x1b[4~': case '\x1b[8~':
        return this.move(p.linha.length);
      case '\x1b[D': case '\x1bOD': case '\x02': return this.move(p.cursor - 1);
      case '\x1b[C': case '\x1bOC': case '\x06': return this.move(p.cursor + 1);
      case '\x1b[A': case '\x1bOA': case '\x10': return this.historia(-1);
      case '\x1b[B': case '\x1bOB': case '\x0e': return this.historia(+1);
      case '\x0c':  // Ctrl-L: the screen cleared, the line at its top
        this.saida += '\x1b[H\x1b[2J';
        p.fila = 0;
        return this.desenha();
      default:
        if (!ZunoEditor.controle(tecla.charCodeAt(0))) this.insere(Array.from(tecla));
    }
  }

  insere(caracteres) {
    const p = this.pedido;
    p.linha.splice(p.cursor, 0, ...caracteres);
    p.cursor += caracteres.length;
    this.desenha();
  }

  apaga(de, ate) {
    const p = this.pedido;
    de = Math.max(0, de);
    ate = Math.min(p.linha.length, ate);
    if (de >= ate) return;
    p.linha.splice(de, ate - de);
    p.cursor = de;
    this.desenha();
  }

  move(para) {
    const p = this.pedido;
    para = Math.max(0, Math.min(p.linha.length, para));
    if (para === p.cursor) return;
    p.cursor = para;
    this.desenha();
  }

  // Where the word before the cursor begins, for Ctrl-W: blanks, then what is not blank.
  inicioword() {
    const p = this.pedido;
    let i = p.cursor;
    while (i > 0 && /\s/.test(p.linha[i - 1])) i--;
    while (i > 0 && !/\s/.test(p.linha[i - 1])) i--;
    return i;
  }

  // Up (-1) and Down (+1): the line stays as edited while this read goes on.
  historia(passo) {
    const p = this.pedido;
    if (!p.linhas) {  // taken at the first Up or Down
      p.linhas = this.historico().concat([[]]);
      p.indice = p.linhas.length - 1;
    }
    const para = p.indice + passo;
    if (para < 0 || para >= p.linhas.length) return;
    p.linhas[p.indice] = p.linha;
    p.indice = para;
    p.linha = Array.isArray(p.linhas[para]) ? p.linhas[para].slice() : Array.from(p.linhas[para]);
    p.cursor = p.linha.length;
    this.desenha();
  }

  aceita() {
    const p = this.pedido;
    this.vaiaofim();
    this.saida += '\r\n\x1b[K';
    this.termina({tipo: 'linha', texto: p.linha.join('')});  // the program keeps its history
  }

  // Ctrl-C, as on a terminal: "^C" where the cursor stands, the cursor on the line's last row;
  // the program then starts a new line. What was typed ahead is dropped with the line.
  interrompe() {
    const p = this.pedido;
    this.saida += '^C';
    const fim = this.posicao(p.linha.length);
    const agora = this.posicao(p.cursor, 2);
    if (fim.linha > agora.linha) this.saida += `\x1b[${fim.linha - agora.linha}B`;
    this.fila = '';
    this.lidos = 0;
    this.termina({tipo: 'interrompida'});
  }

  termina(resultado) {
    const responde = this.pedido.responde;
    this.pedido = null;
    this.escreve();
    responde(resultado);
  }

  // Tab, as the program says: the word before the cursor replaced, or the list of choices below
  // the line, then the prompt and the line again. A Tab right after one that changed nothing
  // lists.
  completatab(anterior) {
    const p = this.pedido;
    p.tab = {mudou: false};
    if (!p.comando) return;  // the size answer completes nothing
    const t = this.tab(p.linha.slice(0, p.cursor).join(''), !!anterior && !anterior.mudou,
                       this.term.cols);
    if (t.faz === 'troca') {
      const novo = Array.from(t.texto);
      p.linha.splice(t.de, p.cursor - t.de, ...novo);
      p.cursor = t.de + novo.length;
      p.tab.mudou = true;
      this.desenha();
    } else if (t.faz === 'lista') {
      this.vaiaofim();
      this.saida += '\r\n' + t.fileiras;
      p.fila = 0;
      this.desenha();
    }
  }

  // The cursor to the row of the line's last character, at the left edge.
  vaiaofim() {
    const p = this.pedido;
    const fim = this.posicao(p.linha.length);
    let linha = fim.linha;
    if (fim.coluna === 0 && linha > 0) linha--;  // the line fills its last row exactly
    this.saida += this.vertical(linha - p.fila) + '\r';
    p.fila = linha;
  }

  vertical(n) {
    return n > 0 ? `\x1b[${n}B` : n < 0 ? `\x1b[${-n}A` : '';
  }

  // The prompt and the line, drawn again from the prompt's row; the cursor where it belongs.
  desenha() {
    const p = this.pedido;
    let s = this.vertical(-p.fila) + '\r\x1b[J' + p.prompt + p.linha.join('');
    const fim = this.posicao(p.linha.length);
    // A line that ends at the right edge: the terminal waits there to wrap; the cursor goes to
    // the next row's start now, as readline puts it.
    if (fim.coluna === 0 && fim.linha > 0) s += ' \r';
    const c = this.posicao(p.cursor);
    s += this.vertical(c.linha - fim.linha) + '\r';
    if (c.coluna > 0) s += `\x1b[${c.coluna}C`;
    p.fila = c.linha;
    this.saida += s;
  }

  // Row and column, from the prompt's start, where the character at `indice` of the line is
  // drawn (or the cursor stands after the last one); `mais` columns further.
  posicao(indice, mais = 0) {
    const p = this.pedido;
    const colunas = this.term.cols;
    let linha = 0;
    let coluna = 0;
    const poe = (w) => {
      if (w === 0) return;
      if (coluna + w > colunas) {
        linha++;
        coluna = 0;
      }
      coluna += w;
      if (coluna === colunas) {
        linha++;
        coluna = 0;
      }
    };
    for (const c of ZunoEditor.semescapes(p.prompt)) poe(ZunoEditor.larguracaractere(c));
    for (let i = 0; i < indice; i++) poe(ZunoEditor.larguracaractere(p.linha[i]));
    for (let i = 0; i < mais; i++) poe(1);
    return {linha, coluna};
  }

  static semescapes(texto) {
    return Array.from(texto.replace(/\x1b\[[0-?]*[ -/]*[@-~]|\x1b[^[]/g, ''));
  }

  // Columns of one character, as xterm.js draws it (the cursor's place follows the terminal's
  // drawing, not the program's measure): none for a combining mark, two for the
  // wide characters of East Asian scripts, one for the rest.
  static larguracaractere(c) {
    const cp = c.codePointAt(0);
    if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0)) return 0;
    if (/\p{Mn}|\p{Me}|\u200b/u.test(c)) return 0;
    if ((cp >= 0x1100 && cp <= 0x115f) || (cp >= 0x2e80 && cp <= 0xa4cf && cp !== 0x303f) ||
        (cp >= 0xac00 && cp <= 0xd7a3) || (cp >= 0xf900 && cp <= 0xfaff) ||
        (cp >= 0xfe30 && cp <= 0xfe4f) || (cp >= 0xff00 && cp <= 0xff60) ||
        (cp >= 0xffe0 && cp <= 0xffe6) || (cp >= 0x1f300 && cp <= 0x1f64f) ||
        (cp >= 0x1f900 && cp <= 0x1f9ff) || (cp >= 0x20000 && cp <= 0x3fffd)) return 2;
    return 1;
  }

  escreve() {
    if (this.saida === '') return;
    this.term.write(this.saida);
    this.saida = '';
  }
}
