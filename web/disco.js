// The picture of the volume: a reader of the volume file (the manual's THE VOLUME FILE), as any
// other reader of the file would be, that draws what the file says and decides nothing.
//
// Interface (the page's `programa` calls these; nothing here talks to the program):
//   const disco = new ZunoDisco(raiz)   raiz: the panel's empty element; the panel is built in it
//   disco.abre(bytes, antes)  a new session, on the volume file `bytes`, or on an empty volume
//                        (null); `antes`, when given, the files of the steps of the volume's
//                        earlier sessions, oldest first, which come before it (its first step
//                        when its file is the last of them)
//   disco.relato(r)      the program's report of a command that changed the volume (the
//                        manual's --steps; volume/relato.h: relatojson), parsed
//   disco.passo(bytes)   a save of that session: its file is now `bytes`. Each report that came
//                        since the save before is a step of its own, the last one's volume the
//                        file; without reports (an older page's steps), the save is one step
// Each call only keeps the bytes; the file is read and drawn at the next animation frame, once
// however many saves came before it, so the terminal never waits for the picture.
//
// What it draws, for the step shown (the last one, or an earlier one picked with the step
// control, read-only):
//   - the table: 256 cells, 16 x 16, one per granule; granule g is sector g + 10, as verset
//     numbers them. In the view of owners (Donos) a cell takes the colour and the letter of its
//     owner, the directory or file whose granule or chain holds it; in the view of the table
//     itself (Tabela) it shows its granule's entry as the table holds it: the next granule of
//     the chain, "fim" (-3) at its end, "livre" (-1). An entry keeps its colour and letter from
//     the step that made it to the one that removes it (identidades).
//   - the tree of every directory and file, in the file's own order, each file with its size,
//     its granules and the bytes its last granule leaves unused; the free granules at the top.
//   - the chain of the selected entry, as arrows over the table and as text.
//   - what the step did: the cells taken and given back marked, and a line that says it, both as
//     the program's report tells them; a step without a report (one kept from before) compares
//     the owners of the granules with the step before it, and names what came and went.
//
// Its interface for tests and for other pages, kept stable:
//   each cell      data-granulo  0-255
//                  data-dono     the owner's path as the shell writes it (docs\carta.txt), or ""
//                  data-proximo  the next granule of the owner's chain, "fim", or "" when free
//                  data-marca    "tomado" or "liberado" when the step shown took or freed it
//                  data-valor    the table's value: the next granule, -3 (end), -1 (free)
//   each arrow     data-de, data-para  the granules it goes from and to
//   the root       data-passo    the step shown: 0 for the volume the session began with
//                  data-passos   the steps of the session so far
//                  data-vista    "donos" or "tabela", switched by the buttons with
//                                data-vista-botao
//   .disco-mudou   the change line, the picture's one live region: written once a step, and
//                  only when its words change
'use strict';

class ZunoDisco {
  constructor(raiz) {
    this.raiz = raiz;
    this.passos = [];      // per step: {bytes, relato, cores, removidas}
    this.modelos = new Map();  // the models read or worked out last, by step: a few at a time
    this.pendentes = [];   // the reports since the last save
    this.mostrado = 0;     // the step shown
    this.seguindo = true;  // the step shown follows the session's last one
    this.selecao = null;   // the path of the selected entry, or null
    this.celula = null;    // the granule of the selected cell, or null
    this.foco = 0;         // the cell that Tab reaches in the table
    this.vista = 'donos';  // the cells show their owners, or the table's values ('tabela')
    this.pedido = 0;       // the animation frame asked for, or 0
    this.monta();
    this.abre(null);
  }

  abre(bytes, antes = []) {
    this.pendentes = [];
    this.modelos.clear();
    this.passos = antes.map((b) => ({bytes: b}));
    const ultimo = antes[antes.length - 1];
    if (!antes.length || !ZunoDisco.iguais(ultimo, bytes)) this.passos.push({bytes});
    this.selecao = null;
    this.celula = null;
    // A new session or a reload says nothing: the step shown is not one that was just made. The
    // change line is written while it is no live region, which it is again at the next frame.
    this.mudou.removeAttribute('aria-live');
    this.vaipara(0, true);
    requestAnimationFrame(() => this.mudou.setAttribute('aria-live', 'polite'));
  }

  relato(r) {
    this.pendentes.push(r);
  }

  passo(bytes) {
    const rs = this.pendentes;
    this.pendentes = [];
    // The reports before the last of this save: steps whose volume is the one before, changed
    // as the report says (aplica); the last one's is the file.
    rs.slice(0, -1).forEach((r) => this.passos.push({bytes: undefined, relato: r}));
    this.passos.push({bytes, relato: rs.length ? rs[rs.length - 1] : null});
    this.vaipara(this.passos.length - 1, true);
  }

  static iguais(a, b) {
    if (!a || !b) return a === b;
    return a.length === b.length && a.every((x, i) => x === b[i]);
  }

  // ---- The file read ----

  // The volume of `bytes` (null: empty): its entries in the file's order, directories before
  // files at each level as verd lists them, and per granule its owner (an index of `entradas`,
  // or -1) and its next one (a number, 'fim', or null when free).
  static le(bytes) {
    const m = {entradas: [], dono: new Array(ZunoDisco.GRANULOS).fill(-1),
               proximo: new Array(ZunoDisco.GRANULOS).fill(null), erro: null};
    if (!bytes) return m;
    let v;
    try {
      v = JSON.parse(new TextDecoder().decode(bytes));
    } catch (e) {
      m.erro = 'O arquivo do volume não pôde ser lido.';
      return m;
    }
    const poe = (granulos, i) => ZunoDisco.poecadeia(m, granulos, i);
    const nomeia = (e) => (e.ext ? `${e.name}.${e.ext}` : String(e.name));
    const desce = (d, pai, nivel) => {
      for (const sub of d.directories || []) {
        const caminho = pai + nomeia(sub);
        const i = m.entradas.push({caminho, nome: nomeia(sub), diretorio: true, nivel,
                                   granulos: [sub.granule]}) - 1;
        poe([sub.granule], i);
        desce(sub, caminho + '\\', nivel + 1);
      }
      for (const f of d.files || []) {
        const i = m.entradas.push({caminho: pai + nomeia(f), nome: nomeia(f), diretorio: false, nivel,
                                   tamanho: f.size, granulos: f.granules || []}) - 1;
        poe(f.granules || [], i);
      }
    };
    desce(v, '', 0);
    return m;
  }

  // The model of step k: its file read, or, for a step inside a block, the step before changed
  // as its report says. Only the last few are kept, so that a long session holds its steps as
  // their files and reports alone: about 2 KB a step.
  modelo(k) {
    let m = this.modelos.get(k);
    if (m) return m;
    const p = this.passos[k];
    m = p.bytes === undefined ? ZunoDisco.aplica(this.modelo(k - 1), p.relato) : ZunoDisco.le(p.bytes);
    this.modelos.set(k, m);
    if (this.modelos.size > ZunoDisco.MODELOS) this.modelos.delete(this.modelos.keys().next().value);
    return m;
  }

  // Model m changed as report r says: the entry it made, with the granules taken, at its place in
  // the tree (directories before files at each level, newest first, as verd lists them), or the
  // entry it removed. Only for a step between two saves: the save's file is its last step.
  static aplica(m, r) {
    const entradas = m.entradas.filter((e) => e.caminho !== r.entry || !r.freed.length);
    if (r.taken.length) {
      // The parent: the root, or a directory, whose name may be "" (a path "\\docs").
      const corte = r.entry.lastIndexOf('\\');
      const naraiz = corte < 0;
      const pai = naraiz ? '' : r.entry.slice(0, corte);
      const nivel = naraiz ? 0 : pai.split('\\').length;
      const dentro = (e) => naraiz || e.caminho.startsWith(pai + '\\');
      let i = naraiz ? 0 : entradas.findIndex((e) => e.diretorio && e.caminho === pai) + 1;
      // A directory comes first under its parent; a file after the parent's directories and
      // what lies in them.
      if (!r.dir) while (i < entradas.length && dentro(entradas[i]) && (entradas[i].nivel > nivel || entradas[i].diretorio)) i++;
      entradas.splice(i, 0, {caminho: r.entry, nome: r.entry.slice(corte + 1), diretorio: r.dir, nivel,
                             tamanho: r.size || 0, granulos: r.taken.slice()});
    }
    const n = {entradas, dono: new Array(ZunoDisco.GRANULOS).fill(-1),
               proximo: new Array(ZunoDisco.GRANULOS).fill(null), erro: m.erro};
    entradas.forEach((e, i) => ZunoDisco.poecadeia(n, e.granulos, i));
    return n;
  }

  // Entry i's chain `granulos` in model m: each granule's owner and next one (a granule out of
  // the table left out).
  static poecadeia(m, granulos, i) {
    granulos.forEach((g, k) => {
      if (!Number.isInteger(g) || g < 0 || g >= ZunoDisco.GRANULOS) return;
      m.dono[g] = i;
      m.proximo[g] = k + 1 < granulos.length ? granulos[k + 1] : 'fim';
    });
  }

  // The colour and the letter of each entry of step k, by path: {cor, letra}. An entry keeps
  // them from the step that made it to the one that removes it, whichever step is shown. A new
  // entry takes the first colour that no entry holds and that no entry removed in its step or
  // the one before held; else the first that no entry holds; else the one fewest hold. Its
  // letter is the first that no entry holds, none removed just before, else the first that no
  // entry of its colour holds: no two entries ever show the same colour and letter.
  identidades(k) {
    let j = k;
    while (j > 0 && !this.passos[j - 1].cores) j--;
    for (; j <= k; j++) {
      const p = this.passos[j];
      if (p.cores) continue;
      const antes = j > 0 ? this.passos[j - 1] : {cores: new Map(), removidas: {cores: new Set(), letras: new Set()}};
      const m = this.modelo(j);
      const agora = new Set(m.entradas.map((e) => e.caminho));
      const cores = new Map();
      const removidas = {cores: new Set(), letras: new Set()};
      for (const [c, id] of antes.cores) {
        if (agora.has(c)) cores.set(c, id);
        else {
          removidas.cores.add(id.cor);
          removidas.letras.add(id.letra);
        }
      }
      const recente = (tipo, x) => removidas[tipo].has(x) || antes.removidas[tipo].has(x);
      const novas = m.entradas.filter((e) => !cores.has(e.caminho)).sort((a, b) =>
        (Math.min(...a.granulos) - Math.min(...b.granulos)) || (a.caminho < b.caminho ? -1 : 1));
      for (const e of novas) {
        const quantas = new Array(ZunoDisco.CORES).fill(0);
        const letras = new Set();
        for (const id of cores.values()) {
          quantas[id.cor]++;
          letras.add(id.letra);
        }
        const todas = [...quantas.keys()];
        const cor = todas.find((c) => !quantas[c] && !recente('cores', c)) ??
          todas.find((c) => !quantas[c]) ??
          todas.reduce((a, b) => (quantas[b] < quantas[a] ? b : a));
        const daCor = new Set([...cores.values()].filter((id) => id.cor === cor).map((id) => id.letra));
        const L = ZunoDisco.LETRAS.length;
        let letra = [...Array(L).keys()].find((l) => !letras.has(l) && !recente('letras', l)) ??
          [...Array(L).keys()].find((l) => !letras.has(l));
        if (letra === undefined) letra = [...Array(L).keys()].find((l) => !daCor.has(l)) ?? 0;
        cores.set(e.caminho, {cor, letra});
      }
      p.cores = cores;
      p.removidas = removidas;
    }
    return this.passos[k].cores;
  }

  // The table's value of granule g in model m: the next granule, GRAN_FIM or GRAN_LIVRE.
  static valor(m, g) {
    if (m.proximo[g] === null) return ZunoDisco.LIVRE;
    return m.proximo[g] === 'fim' ? ZunoDisco.FIM : m.proximo[g];
  }

  static palavradovalor(v) {
    return v === ZunoDisco.LIVRE ? 'livre' : v === ZunoDisco.FIM ? 'fim' : String(v);
  }

  // What step k did to the table, against step k - 1: the granules taken and freed, and the
  // entries made and removed, in the shell's words.
  mudancas(k) {
    const r = {tomados: new Set(), liberados: new Set(), frases: []};
    if (k === 0) return r;
    const relato = this.passos[k].relato;
    if (relato) {
      return {tomados: new Set(relato.taken), liberados: new Set(relato.freed),
              frases: [`${relato.line}: ${relato.words}`]};
    }
    const antes = this.modelo(k - 1);
    const agora = this.modelo(k);
    const dono = (m, g) => (m.dono[g] < 0 ? null : m.entradas[m.dono[g]].caminho);
    for (let g = 0; g < ZunoDisco.GRANULOS; g++) {
      const a = dono(antes, g);
      const b = dono(agora, g);
      if (a === b) continue;
      if (a !== null) r.liberados.add(g);
      if (b !== null) r.tomados.add(g);
    }
    const caminhos = (m) => new Map(m.entradas.map((e) => [e.caminho, e]));
    const velhos = caminhos(antes);
    const novos = caminhos(agora);
    const lista = (gs) => `${gs.length === 1 ? 'granulo' : 'granulos'} ${gs.join(', ')}`;
    for (const [c, e] of velhos) {
      if (novos.has(c)) continue;
      const livres = e.granulos.length === 1 ? 'livre' : 'livres';
      r.frases.push(`${e.diretorio ? 'deletad' : 'deletaa'} ${c}: ${lista(e.granulos)} ${livres}`);
    }
    // The entries made, by their first granule.
    const feitos = [...novos].filter(([c]) => !velhos.has(c))
      .sort(([, a], [, b]) => Math.min(...a.granulos) - Math.min(...b.granulos));
    for (const [c, e] of feitos) r.frases.push(`${e.diretorio ? 'criad' : 'criaa'} ${c}: ${lista(e.granulos)}`);
    return r;
  }

  // ---- The panel ----

  static cria(tag, atributos = {}, ...filhos) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(atributos)) {
      if (k === 'classe') e.className = v;
      else if (k === 'texto') e.textContent = v;
      else e.setAttribute(k, v);
    }
    for (const f of filhos) e.append(f);
    return e;
  }

  monta() {
    const c = ZunoDisco.cria;
    const r = this.raiz;
    r.classList.add('disco');
    r.setAttribute('role', 'region');
    r.setAttribute('aria-label', 'O volume: a tabela de grânulos');

    // The step control: a slider, and buttons for those without its keys.
    this.escala = c('input', {type: 'range', min: '0', max: '0', value: '0', step: '1',
                              id: 'disco-passo', 'aria-label': 'Passo da sessão'});
    this.anterior = c('button', {type: 'button', texto: 'Anterior', 'aria-label': 'Passo anterior'});
    this.proximo = c('button', {type: 'button', texto: 'Próximo', 'aria-label': 'Próximo passo'});
    this.agora = c('button', {type: 'button', texto: 'Agora', 'aria-label': 'Voltar ao volume de agora'});
    // Not live: the slider says its step itself (aria-valuetext), and the change line says what
    // the step did.
    this.rotulopasso = c('span', {classe: 'disco-rotulopasso'});
    r.append(c('div', {classe: 'disco-passos'},
               c('label', {for: 'disco-passo', texto: 'Passo'}), this.escala,
               this.anterior, this.proximo, this.agora, this.rotulopasso));
    // The two views of the same cells: their owners, or the table's own values.
    this.botoesvista = [['donos', 'Donos', 'Cada célula com a cor e a letra do seu dono'],
                        ['tabela', 'Tabela', 'Cada célula com o valor que a tabela guarda']]
      .map(([v, texto, titulo]) => {
        const b = c('button', {type: 'button', texto, title: titulo, 'data-vista-botao': v,
                               'aria-pressed': String(v === this.vista)});
        b.addEventListener('click', () => this.mudavista(v));
        return b;
      });
    r.append(c('div', {classe: 'disco-vistas', role: 'group', 'aria-label': 'Vista da tabela'},
               c('span', {texto: 'Vista:'}), ...this.botoesvista));
    r.dataset.vista = this.vista;
    this.escala.addEventListener('input', () => this.vaipara(Number(this.escala.value), false));
    this.anterior.addEventListener('click', () => this.vaipara(this.mostrado - 1, false));
    this.proximo.addEventListener('click', () => this.vaipara(this.mostrado + 1, false));
    this.agora.addEventListener('click', () => this.vaipara(this.passos.length - 1, true));

    // The table: a header of columns, then 16 rows, each with its first granule's number.
    const grade = c('div', {classe: 'disco-grade', role: 'grid', 'aria-label': 'Grânulos 0 a 255',
                            'aria-rowcount': '17', 'aria-colcount': '17'});
    const cabeca = c('div', {role: 'row', classe: 'disco-linha disco-cabeca'},
                     c('span', {role: 'columnheader', classe: 'disco-canto'},
                       c('span', {classe: 'so-leitor', texto: 'linha'})));
    for (let x = 0; x < 16; x++) cabeca.append(c('span', {role: 'columnheader', texto: String(x)}));
    grade.append(cabeca);
    const corpo = c('div', {classe: 'disco-corpo'});
    this.celulas = [];
    for (let y = 0; y < 16; y++) {
      const linha = c('div', {role: 'row', classe: 'disco-linha'},
                          c('span', {role: 'rowheader', classe: 'disco-rotulo', texto: String(16 * y)}));
      for (let x = 0; x < 16; x++) {
        const g = 16 * y + x;
        const valor = c('span', {classe: 'disco-valor', texto: 'livre'});
        const letra = c('span', {classe: 'disco-letra', 'aria-hidden': 'true'});
        const cel = c('span', {role: 'gridcell', classe: 'disco-celula', tabindex: g === 0 ? '0' : '-1',
                               'data-granulo': String(g), 'data-dono': '', 'data-proximo': '',
                               'data-valor': String(ZunoDisco.LIVRE), title: ZunoDisco.nomegran(g)},
                      c('span', {classe: 'disco-num', texto: String(g)}), valor, letra);
        cel.valor = valor;
        cel.letra = letra;
        this.celulas.push(cel);
        linha.append(cel);
      }
      corpo.append(linha);
    }
    // The chain, drawn over the 16 x 16 cells: one unit of the picture per cell.
    const svg = 'http://www.w3.org/2000/svg';
    this.cadeia = document.createElementNS(svg, 'svg');
    this.cadeia.setAttribute('class', 'disco-cadeia');
    this.cadeia.setAttribute('viewBox', '0 0 16 16');
    this.cadeia.setAttribute('aria-hidden', 'true');
    // Its lines and the step's marks are light (--traco) inside a dark edge (--contorno, the
    // filter's flood, disco.css): one of the two stands out on every owner's colour and on a
    // free cell. The edge is a filter over the whole group, so that each arrow stays one path.
    this.cadeia.innerHTML = '<defs><marker id="disco-seta" viewBox="0 0 10 10" refX="9" refY="5" ' +
      'markerWidth="3" markerHeight="3" orient="auto-start-reverse">' +
      '<path d="M0 0L10 5L0 10z"/></marker>' +
      '<filter id="disco-contorno" filterUnits="userSpaceOnUse" x="-1" y="-1" width="18" height="18">' +
      '<feMorphology in="SourceAlpha" operator="dilate" radius="0.05" result="largo"/>' +
      '<feFlood/><feComposite in2="largo" operator="in"/>' +
      '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter></defs>' +
      '<g filter="url(#disco-contorno)"></g>';
    // The marks of a step, a picture of their own, redrawn at each step without the chain's.
    this.marcas = document.createElementNS(svg, 'svg');
    this.marcas.setAttribute('class', 'disco-cadeia disco-marcas');
    this.marcas.setAttribute('viewBox', '0 0 16 16');
    this.marcas.setAttribute('aria-hidden', 'true');
    this.marcas.innerHTML = '<g filter="url(#disco-contorno)"></g>';
    corpo.append(this.marcas, this.cadeia);
    grade.append(corpo);
    grade.addEventListener('click', (e) => {
      const cel = e.target.closest('.disco-celula');
      if (cel) this.escolhecelula(Number(cel.dataset.granulo));
    });
    grade.addEventListener('keydown', (e) => this.teclagrade(e));
    this.grade = grade;

    this.chave = c('p', {classe: 'disco-chave'});
    // The picture's one live region: what each step did, said once a step. The detail line
    // answers what the student picked, who is already looking at it.
    this.mudou = c('p', {classe: 'disco-mudou', 'aria-live': 'polite', 'aria-atomic': 'true'});
    this.detalhe = c('p', {classe: 'disco-detalhe'});
    this.livres = c('p', {classe: 'disco-livres'});
    this.arvore = c('ul', {classe: 'disco-arvore', role: 'tree', 'aria-label': 'Diretórios e arquivos'});
    // Said in its place while there is no entry: a tree without items is none.
    this.vazio = c('p', {classe: 'disco-vazio', texto: 'Nenhum diretório ou arquivo.'});
    this.arvore.addEventListener('click', (e) => {
      const item = e.target.closest('[data-caminho]');
      if (item) this.escolhe(item.dataset.caminho);
    });
    this.arvore.addEventListener('keydown', (e) => this.teclaarvore(e));
    r.append(grade, this.chave, this.mudou, this.detalhe,
             c('div', {classe: 'disco-legenda'}, this.livres, this.arvore, this.vazio));
  }

  static nomegran(g) {
    return `granulo ${g} - setor ${g + ZunoDisco.SETOR0}`;
  }

  // The view of the cells: 'donos' or 'tabela'. The selection stays.
  mudavista(v) {
    this.vista = v;
    this.raiz.dataset.vista = v;
    for (const b of this.botoesvista) b.setAttribute('aria-pressed', String(b.dataset.vistaBotao === v));
    this.poechave();
  }

  // The legend of the view shown.
  poechave() {
    this.chave.textContent = this.vista === 'tabela'
      ? 'Tabela: cada célula mostra o valor que a tabela guarda para o seu granulo: o próximo ' +
        'granulo da cadeia; fim (-3) no último granulo de uma cadeia; livre (-1). Um diretório ' +
        'tem um granulo só: fim.'
      : 'Donos: a cor e a letra de cada célula são as do diretório ou arquivo que a ocupa; ' +
        'cinza é livre. Moldura com + : tomado neste passo; tracejada com \u2212 : liberado.';
  }

  vaipara(k, seguindo) {
    if (k < 0 || k >= this.passos.length) return;
    this.mostrado = k;
    this.seguindo = seguindo || k === this.passos.length - 1;
    if (!this.pedido) this.pedido = requestAnimationFrame(() => {
      this.pedido = 0;
      this.desenha();
    });
  }

  desenha() {
    if (this.seguindo) this.mostrado = this.passos.length - 1;
    const k = this.mostrado;
    const ultimo = this.passos.length - 1;
    const m = this.modelo(k);
    const mud = this.mudancas(k);
    this.raiz.dataset.passo = String(k);
    this.raiz.dataset.passos = String(this.passos.length);
    this.escala.max = String(ultimo);
    this.escala.value = String(k);
    this.escala.setAttribute('aria-valuetext', `passo ${k} de ${ultimo}`);
    // A button that this step disables hands the focus to the next control of the row left
    // enabled, else to the nearest one before it (the slider never is disabled): Enter on
    // "Anterior" at step 1 lands on "Próximo", on "Agora" on "Anterior", never on the body.
    const fila = [this.escala, this.anterior, this.proximo, this.agora];
    const focado = fila.indexOf(document.activeElement);
    this.anterior.disabled = k === 0;
    this.proximo.disabled = k === ultimo;
    this.agora.disabled = k === ultimo;
    if (focado >= 0 && fila[focado].disabled) {
      (fila.slice(focado + 1).find((b) => !b.disabled) ??
       fila.slice(0, focado).reverse().find((b) => !b.disabled)).focus();
    }
    this.rotulopasso.textContent = k === ultimo ? `${k} de ${ultimo} (agora)`
                                                : `${k} de ${ultimo} (antes; só leitura)`;
    this.raiz.classList.toggle('disco-antes', k !== ultimo);
    // The marks are drawn over the table, in one picture of their own, until the next step.
    const svg = 'http://www.w3.org/2000/svg';
    const marcas = [];
    for (const [gs, tipo, sinal] of [[mud.tomados, 'tomado', '+'], [mud.liberados, 'liberado', '\u2212']]) {
      for (const g of gs) {
        const x = g % 16;
        const y = Math.floor(g / 16);
        const q = document.createElementNS(svg, 'rect');
        q.setAttribute('class', tipo);
        // On the cell's own edge, clear of its letter and number.
        q.setAttribute('x', x + 0.03);
        q.setAttribute('y', y + 0.03);
        q.setAttribute('width', 0.94);
        q.setAttribute('height', 0.94);
        const t = document.createElementNS(svg, 'text');
        t.setAttribute('x', x + 0.96);
        t.setAttribute('y', y + 0.4);
        t.textContent = sinal;
        marcas.push(q, t);
      }
    }
    this.marcas.firstChild.replaceChildren(...marcas);

    const ids = this.identidades(k);
    for (let g = 0; g < ZunoDisco.GRANULOS; g++) {
      const cel = this.celulas[g];
      const i = m.dono[g];
      const e = i < 0 ? null : m.entradas[i];
      const id = e ? ids.get(e.caminho) : null;
      const valor = ZunoDisco.valor(m, g);
      const palavra = ZunoDisco.palavradovalor(valor);
      cel.dataset.dono = e ? e.caminho : '';
      cel.dataset.proximo = m.proximo[g] === null ? '' : String(m.proximo[g]);
      cel.dataset.valor = String(valor);
      cel.dataset.cor = id ? String(id.cor) : '';
      cel.letra.textContent = id ? ZunoDisco.LETRAS[id.letra] : '';
      cel.valor.textContent = palavra;
      cel.title = `${ZunoDisco.nomegran(g)}: ${palavra}` + (valor < 0 ? ` (${valor})` : '');
      const marca = mud.tomados.has(g) ? 'tomado' : mud.liberados.has(g) ? 'liberado' : '';
      if (marca) cel.dataset.marca = marca;
      else cel.removeAttribute('data-marca');
      cel.setAttribute('aria-label', `${ZunoDisco.nomegran(g)}: ` + (e ? `${e.caminho}, próximo ${
        m.proximo[g]}` : 'livre') + (marca ? (marca === 'tomado' ? ', tomado agora' : ', liberado agora') : ''));
    }

    let mudou;
    if (m.erro) mudou = m.erro;
    else if (k === 0) mudou = this.passos[0].bytes ? 'Início: o volume aberto.' : 'Início: um volume vazio.';
    else if (!mud.frases.length) mudou = `Passo ${k}: a tabela não mudou.`;
    else {
      const MAX = 6;
      const f = mud.frases.slice(0, MAX).join('; ');
      mudou = `Passo ${k}: ${f}` + (mud.frases.length > MAX ? `; e mais ${mud.frases.length - MAX}` : '');
    }
    // Written only when it says something new: a live region speaks at every write.
    if (this.mudou.textContent !== mudou) this.mudou.textContent = mudou;

    const livres = m.dono.filter((i) => i < 0).length;
    const sobras = m.entradas.reduce((t, e) => t + ZunoDisco.sobra(e), 0);
    this.livres.textContent = `Livres: ${livres} granulos, ${livres * ZunoDisco.BYTES} bytes. ` +
      `Sem uso nos últimos granulos dos arquivos: ${sobras} bytes.`;
    this.poechave();
    this.desenhaarvore(m, ids);
    if (this.selecao !== null && !m.entradas.some((e) => e.caminho === this.selecao)) this.selecao = null;
    this.desenhacadeia(m);
  }

  // The bytes a file's last granule leaves unused; none for a directory.
  static sobra(e) {
    return e.diretorio ? 0 : e.granulos.length * ZunoDisco.BYTES - e.tamanho;
  }

  // The runs of consecutive granules a chain lies in.
  static pedacos(gs) {
    return gs.filter((g, k) => k === 0 || g !== gs[k - 1] + 1).length;
  }

  desenhaarvore(m, ids) {
    const c = ZunoDisco.cria;
    const itens = [];
    let foco = false;
    m.entradas.forEach((e) => {
      const n = e.granulos.length;
      const p = ZunoDisco.pedacos(e.granulos);
      const id = ids.get(e.caminho);
      const info = e.diretorio ? `diretório, granulo ${e.granulos[0]}`
        : `${e.tamanho} bytes, ${n} ${n === 1 ? 'granulo' : 'granulos'} em ${p} ${p === 1 ? 'pedaço' : 'pedaços'}, ` +
          `${ZunoDisco.sobra(e)} bytes sem uso no último granulo`;
      // Its name for a screen reader says it once, and a file's chain with it.
      const nome = e.diretorio ? `diretório ${e.caminho}, granulo ${e.granulos[0]}`
        : `arquivo ${e.caminho}, ${info}; granulos ${e.granulos.join(', ')} (setores ${
          e.granulos.map((g) => g + ZunoDisco.SETOR0).join(', ')})`;
      const escolhido = e.caminho === this.selecao;
      const item = c('li', {role: 'treeitem', 'data-caminho': e.caminho, 'data-cor': String(id.cor),
                            'aria-level': String(e.nivel + 1), 'aria-selected': String(escolhido),
                            'aria-label': nome,
                            tabindex: '-1', style: `--nivel: ${e.nivel}`},
                     c('span', {classe: 'disco-amostra', 'aria-hidden': 'true', texto: ZunoDisco.LETRAS[id.letra]}),
                     c('span', {classe: 'disco-nome', texto: e.diretorio ? e.nome + '\\' : e.nome}),
                     c('span', {classe: 'disco-info', texto: info}));
      if (escolhido) {
        item.tabIndex = 0;
        foco = true;
      }
      itens.push(item);
    });
    if (!foco && itens.length) itens[0].tabIndex = 0;
    const antes = [...this.arvore.children];
    const onde = antes.indexOf(document.activeElement);
    this.arvore.replaceChildren(...itens);
    this.arvore.hidden = !itens.length;
    this.vazio.hidden = itens.length > 0;
    // The focus stays on its entry; on the entry now in its place when that one went, else on
    // the table.
    if (onde >= 0) {
      const tinha = antes[onde].dataset.caminho;
      const volta = itens.find((it) => it.dataset.caminho === tinha) ?? itens[Math.min(onde, itens.length - 1)];
      if (volta) {
        for (const it of itens) it.tabIndex = it === volta ? 0 : -1;
        volta.focus();
      } else {
        this.celulas[this.foco].focus();
      }
    }
  }

  desenhacadeia(m) {
    const g0 = this.cadeia.lastChild;
    g0.replaceChildren();
    for (const cel of this.celulas) cel.classList.remove('disco-escolhida', 'disco-nacadeia');
    const e = this.selecao === null ? null : m.entradas.find((x) => x.caminho === this.selecao);
    let texto = '';
    if (e) {
      const gs = e.granulos;
      const svg = 'http://www.w3.org/2000/svg';
      const centro = (g) => [g % 16 + 0.5, Math.floor(g / 16) + 0.5];
      for (let k = 0; k + 1 < gs.length; k++) {
        const [x1, y1] = centro(gs[k]);
        const [x2, y2] = centro(gs[k + 1]);
        const l = document.createElementNS(svg, 'path');
        l.dataset.de = String(gs[k]);
        l.dataset.para = String(gs[k + 1]);
        l.setAttribute('marker-end', 'url(#disco-seta)');
        g0.append(l);
        if (gs[k + 1] === gs[k] + 1 && gs[k] % 16 === 15) {
          // From the end of a row to the start of the next: out at the right edge and in at the
          // left, so that it crosses no other cell and hides no other arrow.
          l.setAttribute('d', `M${x1 + 0.25} ${y1}L16 ${y1}M0 ${y2}L${x2 - 0.25} ${y2}`);
          continue;
        }
        const dx = x2 - x1;
        const dy = y2 - y1;
        const d = Math.hypot(dx, dy) || 1;
        // Between neighbours a straight arrow; a longer one bends, so that it is not read as
        // passing through the cells between.
        const curva = d > 1.5 ? Math.min(0.25 * d, 1.5) : 0;
        const cx = (x1 + x2) / 2 + (dy / d) * curva;
        const cy = (y1 + y2) / 2 - (dx / d) * curva;
        const corta = (x, y, px, py) => {  // from a cell's centre toward (px, py), by 0.25
          const e = Math.hypot(px - x, py - y) || 1;
          return [x + (px - x) * 0.25 / e, y + (py - y) * 0.25 / e];
        };
        const [ax, ay] = corta(x1, y1, cx, cy);
        const [bx, by] = corta(x2, y2, cx, cy);
        l.setAttribute('d', `M${ax} ${ay}Q${cx} ${cy} ${bx} ${by}`);
      }
      for (const g of gs) this.celulas[g].classList.add('disco-nacadeia');
      texto = `${e.caminho}: ${gs.concat('fim').join(' -> ')} (setores ${
        gs.map((g) => g + ZunoDisco.SETOR0).join(', ')})`;
    }
    if (this.celula !== null) {
      const g = this.celula;
      this.celulas[g].classList.add('disco-escolhida');
      const i = m.dono[g];
      const sobre = `${ZunoDisco.nomegran(g)}: ` +
        (i < 0 ? 'livre' : `de ${m.entradas[i].caminho}, próximo ${m.proximo[g]}`);
      texto = texto ? `${sobre}. ${texto}` : sobre;
    }
    this.detalhe.textContent = texto || 'Escolha um arquivo, um diretório ou uma célula para ver sua cadeia.';
  }

  escolhe(caminho) {
    this.selecao = caminho;
    this.celula = null;
    this.redesenhasel();
  }

  escolhecelula(g) {
    const m = this.modelo(this.mostrado);
    this.celula = g;
    this.selecao = m.dono[g] < 0 ? null : m.entradas[m.dono[g]].caminho;
    this.poefoco(g, false);
    this.redesenhasel();
  }

  redesenhasel() {
    const m = this.modelo(this.mostrado);
    for (const it of this.arvore.querySelectorAll('[data-caminho]')) {
      const sim = it.dataset.caminho === this.selecao;
      it.setAttribute('aria-selected', String(sim));
    }
    this.desenhacadeia(m);
  }

  // The table's keys: the arrows, Home and End, Page Up and Down move; Enter and Space select.
  poefoco(g, foca) {
    this.celulas[this.foco].tabIndex = -1;
    this.foco = g;
    this.celulas[g].tabIndex = 0;
    if (foca) this.celulas[g].focus();
  }

  teclagrade(e) {
    if (!e.target.classList.contains('disco-celula')) return;
    const g = Number(e.target.dataset.granulo);
    this.poefoco(g, false);
    const vai = {ArrowLeft: g - 1, ArrowRight: g + 1, ArrowUp: g - 16, ArrowDown: g + 16,
                 Home: g - g % 16, End: g - g % 16 + 15, PageUp: g % 16, PageDown: 240 + g % 16}[e.key];
    if (vai !== undefined) {
      e.preventDefault();
      if (vai >= 0 && vai < ZunoDisco.GRANULOS) this.poefoco(vai, true);
    } else if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      this.escolhecelula(g);
    }
  }

  // The tree's keys: Up and Down move, Home and End go to the ends; Enter and Space select.
  teclaarvore(e) {
    const itens = [...this.arvore.querySelectorAll('[data-caminho]')];
    const i = itens.indexOf(document.activeElement);
    if (i < 0) return;
    const vai = {ArrowUp: i - 1, ArrowDown: i + 1, Home: 0, End: itens.length - 1}[e.key];
    if (vai !== undefined) {
      e.preventDefault();
      if (vai >= 0 && vai < itens.length) {
        itens[i].tabIndex = -1;
        itens[vai].tabIndex = 0;
        itens[vai].focus();
      }
    } else if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      this.escolhe(itens[i].dataset.caminho);
    }
  }
}

ZunoDisco.GRANULOS = 256;  // the table's granules
ZunoDisco.BYTES = 512;     // bytes of a granule
ZunoDisco.SETOR0 = 10;     // the sector of granule 0, as verset and mapa number them
ZunoDisco.CORES = 10;      // colours of the palette, disco.css's [data-cor]
ZunoDisco.MODELOS = 8;     // models kept at once
ZunoDisco.LETRAS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
ZunoDisco.FIM = -3;        // the table's value at the end of a chain (GRAN_FIM)
ZunoDisco.LIVRE = -1;      // and of a free granule (GRAN_LIVRE)
