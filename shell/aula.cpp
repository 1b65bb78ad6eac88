/*
 * Runs a lab on the shell's live volume: checks it, sets it up, puts its questions before the
 * prompt, grades the answers, and replays a recorded result to compare. Expected answers are
 * computed from the volume as it stands, some by running a command and then restoring the volume
 * from its text. The parsed line, versaovolume and the limits are globals shared with the shell,
 * so the quiet runs clear or restore what they disturb. montalab comes before an aula is
 * constructed, continua, if used, before comeca, and comeca before the first command is followed.
 */
#include "shell/aula.h"

#include <cerrno>
#include <cstdio>

#include "platform/arquivos/disco.h"
#include "platform/saida/console.h"
#include "platform/saida/idioma.h"
#include "platform/saida/texto.h"
#include "volume/caminho.h"
#include "volume/granulos.h"
#include "volume/imagem.h"
#include "volume/sorteio.h"
#include "volume/volume.h"

namespace zuno {

namespace {

// A format is compiled with the program (console.h), so the limit is written out in the
// message; the assertion holds it to MAX_RESPOSTA.
constexpr auto RESPOSTA_LONGA = "Erro: Resposta muito longa (maximo 2048 caracteres)\n"_f;
static_assert(numeroem(RESPOSTA_LONGA.texto()) == MAX_RESPOSTA, "the message names another limit");

bool mudavolume(std::string_view p) {
    return p == "criad" || p == "criaa" || p == "deletad" || p == "deletaa";
}

bool mostravolume(std::string_view p) {
    return p == "verd" || p == "verset" || p == "mapa" || p == "arvore";
}

// The last line that a command wrote, without its line end: its refusal.
std::string ultimalinha(const std::string& s) {
    // For "a\nb\n", fim drops from 4 to 3, the search backwards from index 2 finds the line end at
    // 1, and "b" is returned. Empty output gives an empty string.
    std::size_t fim = s.size();
    while (fim > 0 && s[fim - 1] == '\n') --fim;
    const std::size_t inicio = s.rfind('\n', fim == 0 ? 0 : fim - 1);
    return s.substr(inicio == std::string::npos ? 0 : inicio + 1,
                    fim - (inicio == std::string::npos ? 0 : inicio + 1));
}

// The parsed line views a line that the caller is about to let go: nothing may read it again.
void esquecelinha() {
    // comando and the components are views, not copies. With z at -1 no component counts as
    // present, so par_nome and par_ext can keep their old views. recusado is cleared too, or the
    // refusal of a quiet run would stay set after it.
    comando = {};
    z = -1;
    recusado = false;
}

// Runs `linha` on the live volume, the size `tamanho` answering criaa's question, its words into
// `saida`, shown to no one: whether it changed the volume.
bool rodaquieto(const std::string& linha, int64_t tamanho, std::string* saida) {
    std::string s;
    // The change is detected by comparing versions around the run. A command that leaves the
    // version alone returns false, which the callers take as a refusal.
    const uint32_t antes = versaovolume;
    desvia(&s);
    // A positive size becomes one line of input, 300 as "300\n"; with 0 the reader has nothing to
    // give.
    leitor l(tamanho > 0 ? std::to_string(tamanho) + "\n" : std::string());
    l.ecoa(true);  // the question's answer on its line, so that a refusal is a line of its own
    rodalinha(linha, l);
    desvia(nullptr);
    esquecelinha();
    if (saida) *saida = s;
    return versaovolume != antes;
}

// Zero stands for "no size", which rodaquieto turns into empty input.
int64_t tamanhode(const comandolab& c) { return c.comtamanho ? c.tamanho.valor : 0; }

// What `c` does, tried on a copy of the live volume, which is then put back as it was: the
// volume read back from its own text, which holds it exactly (imagem.h), its version and the
// allocator's record too.
ensaio ensaia(const comandolab& c) {
    ensaio e;
    // Saved before the run because the command is really carried out on the global volume.
    // Whatever the trial touches has to be in this group and in the restoring lines at the end.
    const std::string antes = escrevevolume();
    const uint32_t versao = versaovolume;
    const bool limites = limitesutf8;
    const passogran passo = passoatual;
    passoatual.ligado = true;
    iniciapasso();
    std::string saida;
    e.recusado = !rodaquieto(c.linha, tamanhode(c), &saida);
    if (e.recusado) e.mensagem = ultimalinha(saida);
    // These figures must be copied out before the volume is put back: passoatual is overwritten
    // below, and glivres would then count the restored volume.
    e.tomados = passoatual.tomados;
    e.devolvidos = passoatual.devolvidos;
    e.livresdepois = glivres;
    std::string erro;
    levolume(antes, erro);  // its own text: it reads back
    // Restored after levolume, so that neither the trial nor the reload shows as a change.
    // Otherwise aposcomando, comparing with versaovista, would record a step that the student did
    // not take.
    versaovolume = versao;
    limitesutf8 = limites;
    passoatual = passo;
    return e;
}

// The file that a question names, as verset finds it, or null.
const dados* achaarquivo(const std::string& caminho) {
    // analisalinha takes a path only after the first space, so a command word is put in front; the
    // line is parsed but not run. It has to stay alive until achaalvo is done, since the
    // components view it.
    const std::string linha = "verset " + caminho;
    analisalinha(linha);
    const dados* r = achaalvo(false) == ACHADO ? apoioatual->pont : nullptr;
    esquecelinha();
    return r;
}

}  // namespace

// Computes the answer that q expects now, with its explanation in `porque`. ensaiode says whether
// the question needs a command tried and fills in that command; without one, esperada receives a
// null trial. The volume keeps its contents, but a trial rebuilds it, so pointers into it from
// before the call must not be kept.
resposta calcula(const questao& q, std::string& porque) {
    comandolab c;
    ensaio e;
    const bool tenta = ensaiode(q, c);
    if (tenta) e = ensaia(c);  // before the file is looked for: it puts the volume back anew
    const dados* arquivo = q.arquivo.empty() ? nullptr : achaarquivo(q.arquivo);
    return esperada(q, arquivo, tenta ? &e : nullptr, porque);
}

namespace {

// The runs of the question's commands once it is answered, quietly, for a replay.
void encerraquieto(const questao& q) {
    // Runs the same commands in the same order as aula::encerra, so that the next question of a
    // replay meets the same volume. This time the tried command takes effect for good. A refusal
    // is ignored here, since a trial may well end in one.
    comandolab c;
    if (ensaiode(q, c)) rodaquieto(c.linha, tamanhode(c), nullptr);
    if (q.temcomando) rodaquieto(q.comando.linha, tamanhode(q.comando), nullptr);
}

// One command line of the lab against the shell's rules: `mudar` the commands that change the
// volume alone, otherwise a view too.
bool conferecomando(const comandolab& c, bool mudar, std::string& erro) {
    // `erro` is built as place, field and reason: "x: y: reason", or "y: reason" when `onde` is
    // empty. The checks stop at the first failure.
    const std::string_view p = palavrade(c.linha);
    auto falha = [&](const std::string& oque) {
        erro = (c.onde.empty() ? "" : c.onde + ": ") + c.campo + ": " + oque;
        return false;
    };
    const std::string citada = citatexto(std::string(p));
    // "verd" passes with `mudar` false and fails with it true; "criad" passes both ways.
    if (!mudavolume(p) && !(mostravolume(p) && !mudar))
        return falha(formata(traduz("%s: not a command a lab runs here"), citada.c_str()));
    // The lab runs its commands with no one to ask, so the answer to criaa's question has to come
    // with the line.
    if (p == "criaa" && !c.comtamanho)
        return falha(traduz("criaa needs its \"tamanho\": {\"linha\": ..., \"tamanho\": ...}"));
    if (p != "criaa" && c.comtamanho)
        return falha(formata(traduz("%s takes no \"tamanho\""), citada.c_str()));
    if (contacaracteres(c.linha) > MAX_LINHA)
        return falha(formata(traduz("longer than a command line's %zu characters"), MAX_LINHA));
    // Both findings are taken before esquecelinha, which resets z. "verset" alone leaves z at -1
    // and is refused, while "verd", "mapa" and "arvore" may stand without a path.
    analisalinha(c.linha);
    const bool semcaminho = z < 0 && p != "verd" && p != "mapa" && p != "arvore";
    const bool foradoslimites = medecaminho() != CABE;
    esquecelinha();
    if (semcaminho) return falha(formata(traduz("%s needs a path"), citada.c_str()));
    if (foradoslimites) return falha(traduz("a path past the limits of names or components"));
    return true;
}

// A question's "arquivo", as the command that would name it takes it.
bool conferearquivo(const questao& q, std::string& erro) {
    if (q.arquivo.empty()) return true;
    comandolab c;
    // An ALOCA question names a file to be made, so its path is checked as criaa's, and
    // `comtamanho` is set only to meet that command's rule. Other types go through verset, a view,
    // hence the false for `mudar`. Only the form of the path is checked, not whether the file
    // exists.
    c.linha = (q.tipo == tipoquestao::ALOCA ? "criaa " : "verset ") + q.arquivo;
    c.comtamanho = q.tipo == tipoquestao::ALOCA;
    c.campo = q.campo + ".arquivo";
    c.onde = q.ondearquivo;
    return conferecomando(c, false, erro);
}

}  // namespace

// Preparation lines and a question's `depois` must be commands that change the volume; its
// `comando` may also be a view. The rules are checked without running anything, so the volume is
// not needed yet.
bool conferelab(const laboratorio& lab, std::string& erro) {
    for (const comandolab& c : lab.preparo)
        if (!conferecomando(c, true, erro)) return false;
    for (const questao& q : lab.questoes) {
        if (!conferearquivo(q, erro) || (q.temdepois && !conferecomando(q.depois, true, erro)) ||
            (q.temcomando && !conferecomando(q.comando, false, erro)))
            return false;
    }
    return true;
}

bool abrelab(const char* nome, laboratorio& lab, std::string& aolado, std::string& nomeaolado,
             bool utf8) {
    // State 0 comes without a message here and is given ENOENT's; a negative state keeps its own.
    // Failures of the lab file fall through to the message at the end, while one of the separate
    // volume file is reported under that file's name and returns at once.
    lido l = learquivo(nome);
    if (l.estado == 0) l.erro = motivo(ENOENT);
    if (l.estado > 0 && lelaboratorio(l.texto, lab, l.erro)) {
        if (lab.volume == laboratorio::AOLADO) {
            lido v = leaolado(nome, lab.arquivovolume, nomeaolado);
            if (v.estado == 0) v.erro = motivo(ENOENT);
            if (v.estado <= 0) {
                std::fprintf(stderr, "zuno: %s: %s\n", nomeaolado.c_str(), v.erro.c_str());
                return false;
            }
            aolado = v.texto;
        }
        // The limits are only borrowed for the check and go back whether it passes or not. They
        // must be set first, because conferecomando measures lines and paths against them;
        // montalab sets them for the lab's run.
        const bool antes = limitesutf8, fixos = limitesfixos;
        limitesfixos = true;
        limitesutf8 = utf8 || saidautf8() ||
                      limitesdotexto(lab.volume == laboratorio::AOLADO ? aolado : lab.textovolume);
        const bool certo = conferelab(lab, l.erro);
        limitesutf8 = antes;
        limitesfixos = fixos;
        if (certo) return true;
    }
    std::fprintf(stderr, "zuno: %s: %s\n", nome, limpalinha(l.erro).c_str());
    return false;
}

// Builds the starting volume: an initialised one, then the lab's own text or the neighbouring
// file's if it has either, then the preparation. `deondevem` is set only when the fault is in the
// neighbouring file. A failure midway leaves the volume as far as it had got.
bool montalab(const laboratorio& lab, const std::string& aolado, const std::string& nomeaolado,
              std::optional<bool> limites, std::string& erro, std::string& deondevem) {
    iniciavolume();
    if (lab.volume == laboratorio::PROPRIO && !levolume(lab.textovolume, erro)) return false;
    if (lab.volume == laboratorio::AOLADO && !levolume(aolado, erro)) {
        deondevem = nomeaolado;
        return false;
    }
    limitesfixos = true;
    const std::string& volume = lab.volume == laboratorio::AOLADO ? aolado : lab.textovolume;
    // A given value wins over what the console and the text suggest: refaz passes the recorded
    // one, so that a replay uses the limits of the original session. This comes before the
    // preparation, whose commands run under these limits.
    limitesutf8 = limites ? *limites : saidautf8() || limitesdotexto(volume);
    for (const comandolab& c : lab.preparo) {
        std::string saida;
        // A preparation command that changes nothing counts as refused, and its last output line
        // becomes the reason.
        if (!rodaquieto(c.linha, tamanhode(c), &saida)) {
            erro = (c.onde.empty() ? "" : c.onde + ": ") +
                   formata(traduz("%s: %s: refused: %s"), c.campo.c_str(),
                           linhasdefora(c.linha).c_str(), ultimalinha(saida).c_str());
            return false;
        }
    }
    return true;
}

// With seed 7 this gives "semente 7", or "x (semente 7)" for a student named x.
std::string quem(bool temaluno, const std::string& aluno, uint64_t semente) {
    const std::string s = "semente " + std::to_string(semente);
    return temaluno ? aluno + " (" + s + ")" : s;
}

// Writes the tree as text, so that two volumes can be compared as strings. A root holding only
// carta.txt, 300 long in granules 4 and 5, gives "{|carta.txt:300: 4 5;}". The order of entries
// counts, and a directory shows only its first granule.
std::string impressaodovolume() {
    std::string r;
    auto cadeia = [&](int16_t g, bool toda) {
        // The granule is written before its link is tested, so a chain must have at least one
        // granule and end in GRAN_FIM.
        for (;; g = granulos[g]) {
            r += ' ' + std::to_string(g);
            if (!toda || granulos[g] == GRAN_FIM) return;
        }
    };
    // A lambda cannot name itself, so it receives itself as `self`; the explicit return type is
    // needed for that recursive call to compile.
    auto entradas = [&](auto& self, const dados* d) -> void {
        r += '{';
        for (const apoio* n = d->dir; n; n = n->prox) {
            r += escapanome(n->pont->nome) + "." + escapanome(n->pont->ext) + ":";
            cadeia(n->pont->granulo, false);
            self(self, n->pont);
        }
        r += '|';
        for (const apoio* n = d->arq; n; n = n->prox) {
            r += escapanome(n->pont->nome) + "." + escapanome(n->pont->ext) + ":" +
                 std::to_string(n->pont->tamanho) + ":";
            cadeia(n->pont->granulo, true);
            r += ';';
        }
        r += '}';
    };
    entradas(entradas, raiz);
    return r;
}

// Returns false only when the volume cannot be set up. Differences between record and
// recalculation do not stop the replay: they become marks in `c`, with true returned.
bool refaz(laboratorio& lab, const resultado& r, const std::string& aolado,
           const std::string& nomeaolado, conferencia& c, std::string& erro,
           std::string& deondevem) {
    c = conferencia{};
    auto marca = [&](const std::string& m) { c.marcas.push_back(m); };
    // With another lab's hash, comparing question by question would mean nothing, so this is the
    // only mark.
    if (r.hash != lab.hash) {
        marca("outro laboratorio");
        return true;
    }
    uint64_t semente = r.semente;
    // For a named student the seed derived from the name replaces a differing recorded one, so the
    // draw below follows the name. Without a name the recorded seed is used.
    if (r.temaluno && sementedonome(r.aluno) != r.semente) {
        semente = sementedonome(r.aluno);
        marca("semente " + std::to_string(r.semente) + " nao e a de " + r.aluno + " (" +
              std::to_string(semente) + ")");
    }
    sorteialab(lab, semente);
    if (!montalab(lab, aolado, nomeaolado, r.limitesutf8, erro, deondevem)) return false;
    if (r.total != lab.total)
        marca("total " + std::to_string(r.total) + ", o laboratorio da " +
              std::to_string(lab.total));
    if (r.questoes.size() > lab.questoes.size())
        marca(std::to_string(r.questoes.size()) + " questoes, o laboratorio tem " +
              std::to_string(lab.questoes.size()));
    // Replays steps in their recorded order. Only commands that changed the volume were recorded,
    // so one that changes nothing now is marked.
    auto passos = [&](const std::vector<passoaluno>& ps, const std::string& onde) {
        for (std::size_t j = 0; j < ps.size(); ++j)
            if (!rodaquieto(ps[j].linha, ps[j].tamanho, nullptr))
                marca(onde + "passo " + std::to_string(j + 1) +
                      " nao muda o volume: " + linhasdefora(ps[j].linha));
    };
    for (std::size_t i = 0; i < r.questoes.size() && i < lab.questoes.size(); ++i) {
        const registroquestao& rq = r.questoes[i];
        const questao& q = lab.questoes[i];
        const std::string n = "questao " + std::to_string(i + 1) + ": ";
        if (rq.numero != static_cast<int>(i) + 1)
            marca(n + "numerada " + std::to_string(rq.numero));
        if (rq.tipo != TIPOS[static_cast<int>(q.tipo)])
            marca(n + "tipo " + linhasdefora(rq.tipo) + ", o laboratorio pede " +
                  TIPOS[static_cast<int>(q.tipo)]);
        // The steps come before calcula, because the expected answer depends on the volume that
        // the student had made by then.
        passos(rq.passos, n);
        std::string porque;
        const resposta certa = calcula(q, porque);
        if (rq.pergunta != pergunta(q)) marca(n + "a pergunta nao e a do laboratorio");
        if (rq.esperada != textoresposta(certa))
            marca(n + "esperada " + linhasdefora(rq.esperada) + ", recalculada " +
                  textoresposta(certa));
        resposta dada;
        std::string motivo;
        // Only a recorded "pulada" is judged as a skip. A missing or unreadable answer gets its
        // mark and still goes to julga as an answer.
        const bool pulada = rq.veredito == "pulada";
        if (!pulada && rq.resposta.empty())
            marca(n + "sem resposta, e veredito " + linhasdefora(rq.veredito));
        else if (!pulada && !analisaresposta(q, rq.resposta, dada, motivo))
            marca(n + "resposta ilegivel: " + linhasdefora(rq.resposta));
        int ganhos = 0;
        const std::string v = julga(q, certa, pulada ? nullptr : &dada, ganhos);
        if (rq.veredito != v)
            marca(n + "veredito " + linhasdefora(rq.veredito) + ", recalculado " + v);
        if (rq.pontos != ganhos)
            marca(n + "pontos " + std::to_string(rq.pontos) + ", recalculados " +
                  std::to_string(ganhos));
        if (rq.valendo != q.pontos)
            marca(n + "valendo " + std::to_string(rq.valendo) + ", o laboratorio da " +
                  std::to_string(q.pontos));
        // The totals add up the recalculated points, not the recorded ones; the two sums are
        // compared at the end.
        c.pontos += ganhos;
        ++(v == "pulada" ? c.puladas : v == "certo" ? c.certas : c.erradas);
        encerraquieto(q);
    }
    // Steps taken after the last recorded question belong to no question yet, so they run once
    // that question's commands have.
    passos(r.pendentes, "pendente: ");
    if (r.pontos != c.pontos)
        marca("pontos " + std::to_string(r.pontos) + ", recalculados " + std::to_string(c.pontos));
    return true;
}

// limitesutf8 is read here, so montalab must already have set it; the record carries it for a
// later replay. A null `nome` means a session with no student name.
aula::aula(const laboratorio& l, const char* nome, uint64_t semente) : lab(l) {
    feito.titulo = lab.titulo;
    feito.hash = lab.hash;
    feito.temaluno = nome != nullptr;
    if (nome) feito.aluno = nome;
    feito.semente = semente;
    feito.limitesutf8 = limitesutf8;
    feito.total = lab.total;
}

// Takes over the whole record, replacing what the constructor filled in. With 2 questions recorded
// `atual` becomes 2, the index of the third. The volume is not touched: it must already be where
// the record left it.
void aula::continua(const resultado& r) {
    feito = r;
    atual = r.questoes.size();
    retomada = true;
}

void aula::comeca() {
    const std::size_t n = lab.questoes.size();
    printf("Laboratorio: %s (%d %s, %s)\n"_f, lab.titulo, static_cast<int>(n),
           n == 1 ? "questao" : "questoes", pontos(lab.total));
    printf("Aluno: %s\n"_f, quem(feito.temaluno, feito.aluno, feito.semente));
    printf(
        "Enter sem resposta volta ao #; questao mostra a questao de novo, pula a deixa sem "
        "resposta.\n"_f);
    if (retomada && atual < n)
        printf("Retomado na questao %d de %d (%s ate aqui).\n"_f, static_cast<int>(atual) + 1,
               static_cast<int>(n), pontos(feito.pontos));
    // A lab resumed after its last question does not announce its end again.
    fimdito = retomada && atual >= n;
    // The prepared volume is the baseline; without this, the changes made in setting it up would
    // pass for the student's first step.
    versaovista = versaovolume;
}

// Tells whether the word belongs to the lab. It only raises a flag, and antesdoprompt does the
// asking or skipping; after the last question the word is still taken, with a message.
bool aula::palavra(std::string_view p) {
    if (p != PALAVRASDAULA[0] && p != PALAVRASDAULA[1]) return false;
    if (atual >= lab.questoes.size()) {
        printf("Nenhuma questao pendente: o laboratorio terminou com %d de %s.\n"_f, feito.pontos,
               pontos(lab.total));
    } else if (p == PALAVRASDAULA[0]) {
        devida = true;
    } else {
        pular = true;
    }
    return true;
}

// Records a typed command as a step if it changed the volume. It must run before the parsed line
// is forgotten, since `comando` tells whether there is a size to keep. The step waits in
// `pendentes` until encerra moves it into a question's record.
void aula::aposcomando(std::string_view linha) {
    if (versaovolume == versaovista) return;
    versaovista = versaovolume;
    passoaluno p;
    p.linha = std::string(linha);
    if (comando == "criaa" && aux) p.tamanho = aux->tamanho;  // the entry it has just made
    feito.pendentes.push_back(p);
    grava();
}

void aula::grava() {
    if (gravar) gravar(escreveresultado(feito));
}

// The visible counterpart of rodaquieto, for the commands that follow an answer. The line runs
// from `emuso`, which the parsed views point into until esquecelinha.
void aula::roda(const comandolab& c, const aposlinha& aposcomando) {
    emuso = c.linha;
    printf("#%s\n"_f, emuso);
    leitor l(c.comtamanho ? std::to_string(c.tamanho.valor) + "\n" : std::string());
    l.ecoa(true);  // the size after its question, as a script's --echo shows it
    recusado = false;
    rodalinha(emuso, l);
    if (aposcomando) aposcomando(emuso);
    esquecelinha();
    // Marks the lab's own change as seen, so that the next aposcomando does not record it as a
    // step of the student.
    versaovista = versaovolume;
}

// Closes the current question: grades it, records it, saves, then runs its commands. A null `dada`
// means it was skipped.
void aula::encerra(const questao& q, const resposta& certa, const std::string& porque,
                   const resposta* dada, const aposlinha& aposcomando) {
    printf("%s\n"_f, veredito(q, certa, porque, dada));
    registroquestao rq;
    rq.numero = static_cast<int>(atual) + 1;
    rq.tipo = TIPOS[static_cast<int>(q.tipo)];
    rq.pergunta = zuno::pergunta(q);
    // The swap hands the waiting steps to this question and leaves `pendentes` empty for the next.
    rq.passos.swap(feito.pendentes);
    if (dada) rq.resposta = textoresposta(*dada);
    rq.esperada = textoresposta(certa);
    rq.veredito = julga(q, certa, dada, rq.pontos);
    rq.valendo = q.pontos;
    // julga has just filled in rq.pontos, so the sum must come after it.
    feito.pontos += rq.pontos;
    std::string resumo = "--- questao " + std::to_string(rq.numero) + " (" + rq.tipo + "): ";
    if (dada) resumo += "resposta " + rq.resposta + "; ";
    resumo += "esperada " + rq.esperada + "; " + rq.veredito + ", " + std::to_string(rq.pontos) +
              " de " + pontos(rq.valendo) + "\n";
    registralinha(resumo);
    feito.questoes.push_back(std::move(rq));
    // Saved before the commands run. They are not recorded as steps, because refaz runs them again
    // itself through encerraquieto.
    grava();
    comandolab c;
    if (ensaiode(q, c)) roda(c, aposcomando);
    if (q.temcomando) roda(q.comando, aposcomando);
    // Advances only after the commands, and `devida` makes antesdoprompt go straight on to the
    // next question.
    ++atual;
    devida = true;
}

// Returns true once the question is closed, and false when it stays pending and the prompt should
// come back. `atual` must be a valid index, which the loop in antesdoprompt ensures. An overlong
// or unreadable answer costs nothing: the question's request is repeated.
bool aula::poe(leitor& entrada, const aposlinha& aposcomando) {
    const questao& q = lab.questoes[atual];
    printf("\nQuestao %d de %d (%s): %s\n"_f, static_cast<int>(atual) + 1,
           static_cast<int>(lab.questoes.size()), pontos(q.pontos), zuno::pergunta(q));
    for (;;) {
        std::string porque;
        const resposta certa = calcula(q, porque);  // at the moment it is asked
        printf("%s"_f, pedido(q));
        std::string_view linha;
        const leitor::resultado r = entrada.leresposta(linha, MAX_RESPOSTA);
        if (r == leitor::FIM || r == leitor::INTERROMPIDA) return false;
        if (r == leitor::LONGA) {
            printf(RESPOSTA_LONGA);
            continue;
        }
        const std::size_t inicio = linha.find_first_not_of(" \t");
        if (inicio == std::string_view::npos) {
            printf("Questao %d pendente: digite questao para responder.\n"_f,
                   static_cast<int>(atual) + 1);
            return false;
        }
        resposta dada;
        std::string motivo;
        // Trims blanks on both sides: for "  pula ", inicio is 2, the last letter is at 5, and 5 +
        // 1 - 2 gives the 4 characters of the word.
        const std::string_view palavra =
            linha.substr(inicio, linha.find_last_not_of(" \t") + 1 - inicio);
        const bool pula = palavra == PALAVRASDAULA[1];  // the word skips here too
        if (!pula && !analisaresposta(q, linha, dada, motivo)) {
            printf("Erro: Resposta invalida: %s (Enter sem resposta volta ao #)\n"_f, motivo);
            continue;
        }
        encerra(q, certa, porque, pula ? nullptr : &dada, aposcomando);
        return true;
    }
}

// Questions follow one another here for as long as they are closed, since encerra sets `devida`
// each time. An answer left blank ends the loop and returns to the prompt.
void aula::antesdoprompt(leitor& entrada, const aposlinha& aposcomando) {
    while (atual < lab.questoes.size() && (devida || pular)) {
        // Cleared before asking, so that a question left pending does not come back before each
        // prompt; the student's word raises the flag again.
        devida = false;
        // A skip asked for at the prompt closes the question without showing it, and takes
        // precedence when both flags are set.
        if (pular) {
            pular = false;
            const questao& q = lab.questoes[atual];
            std::string porque;
            const resposta certa = calcula(q, porque);
            encerra(q, certa, porque, nullptr, aposcomando);
            continue;
        }
        if (!poe(entrada, aposcomando)) return;
    }
    if (atual >= lab.questoes.size() && !fimdito) {
        fimdito = true;
        printf("\nFim do laboratorio: %d de %s.\n"_f, feito.pontos, pontos(lab.total));
    }
}

}  // namespace zuno
