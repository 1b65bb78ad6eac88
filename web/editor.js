// The page's keyboard for zuno: the keys that xterm.js hands over (onData: typed text, a paste,
// escape sequences) wait here, in one queue, until something takes them. The line editor itself
// is the program's (platform/entrada/editor_pagina.cpp): a read of the program takes the keys as they
// come, draws on the terminal and gives back what follows its line, so that what is typed or
// pasted while the program is busy is used in order, line by line. Between sessions, Enter
// alone counts.
'use strict';

class ZunoEditor {
  // `term` is the xterm.js Terminal.
  constructor(term) {
    this.term = term;
    this.fila = '';      // keys not yet taken
    this.leitura = null;  // the program's read waiting for keys: {maximo, da, mostra, larga}
    this.enter = null;    // between sessions: called at the next Enter
    this.segurando = 0;   // while above 0, keys wait in the queue, whoever waits for them
    this.codifica = new TextEncoder();
    this.decodifica = new TextDecoder();
  }

  // Keys from the terminal.
  recebe(dados) {
    this.fila += dados;
    this.processa();
  }

  temteclas() {
    return this.fila.length > 0;
  }

  // A read of the program waits for keys: da(bytes) with at most `maximo` bytes, at once when
  // some are queued. mostra(texto) puts lines below its line, larga() drops it unanswered.
  leteclas(leitura) {
    this.leitura = leitura;
    this.processa();
  }

  // Keys the read did not take, first for the next one.
  devolve(bytes) {
    this.fila = this.decodifica.decode(bytes) + this.fila;
  }

  // The read waiting, if any, is dropped unanswered (its program is gone): the cursor goes
  // below its line, which stays as it was drawn. Nothing waits for keys until the next read.
  larga() {
    const l = this.leitura;
    this.leitura = null;
    this.enter = null;
    if (l) l.larga();
  }

  // Lines of the page's own (`texto`, ending in a line end) at the cursor; while a read waits,
  // below its line, which is drawn again under them.
  mostra(texto) {
    if (this.leitura) this.leitura.mostra(texto);
    else this.term.write(texto.replace(/\r?\n/g, '\r\n'));
  }

  // Between sessions: `fn` is called at the next Enter; other keys are dropped.
  esperaenter(fn) {
    this.leitura = null;
    this.enter = fn;
    this.processa();
  }

  // Keys wait in the queue from segura(true) to its segura(false) (the terminal changes its
  // width, a new session loads), however many of them overlap; then they go on.
  segura(sim) {
    this.segurando += sim ? 1 : -1;
    this.processa();
  }

  // Hands keys over while someone waits for them. A read that takes them may run the program up
  // to its next read, which may take more before this returns: nothing is kept in locals across
  // a hand-over.
  processa() {
    while (this.fila.length > 0 && this.segurando === 0 && (this.leitura || this.enter)) {
      if (this.leitura) {
        const l = this.leitura;
        this.leitura = null;
        l.da(this.tira(l.maximo));
      } else {
        const tecla = this.fila[0];
        this.fila = this.fila.slice(1);
        if (tecla === '\r' || tecla === '\n') {
          const fn = this.enter;
          this.enter = null;
          fn();
        }
      }
    }
  }

  // The first keys of the queue as UTF-8, at most `maximo` bytes and whole characters (a code
  // unit is at most 3 bytes, and a surrogate pair is never cut), and no further than the first
  // line end: a long paste is handed over a line at a time, not a page again for every line.
  tira(maximo) {
    let n = Math.min(this.fila.length, Math.max(1, Math.floor(maximo / 3)));
    const c = this.fila.charCodeAt(n - 1);
    if (n < this.fila.length && n > 1 && c >= 0xd800 && c <= 0xdbff) n--;
    for (let i = 0; i < n; i++) {
      const k = this.fila.charCodeAt(i);
      if (k === 13 || k === 10) {
        n = i + 1;
        break;
      }
    }
    const bytes = this.codifica.encode(this.fila.slice(0, n));
    this.fila = this.fila.slice(n);
    return bytes;
  }
}
