#include "shell/completa.h"

#include <string_view>

#include "shell/shell.h"
#include "volume/caminho.h"
#include "volume/volume.h"

namespace zuno {

namespace {

bool comeca(const std::string& s, const std::string& prefixo) {
    return s.compare(0, prefixo.size(), prefixo) == 0;
}

// The parsed line and the walk's cursors, put back as they were when this goes out of scope:
// no view into `linha` outlives the call, and a command that still holds its parsed line across
// a question (criaa reads par_nome[z] after the size) finds it as it was.
class guardaglobais {
public:
    guardaglobais()
        : comando_(comando), z_(z), atual_(atual), apoioatual_(apoioatual), apoioaux_(apoioaux) {
        for (int i = 0; i < MAX_COMP; ++i) nome_[i] = par_nome[i], ext_[i] = par_ext[i];
    }
    ~guardaglobais() {
        comando = comando_, z = z_, atual = atual_, apoioatual = apoioatual_, apoioaux = apoioaux_;
        for (int i = 0; i < MAX_COMP; ++i) par_nome[i] = nome_[i], par_ext[i] = ext_[i];
    }
    guardaglobais(const guardaglobais&) = delete;
    guardaglobais& operator=(const guardaglobais&) = delete;

private:
    std::string_view comando_, nome_[MAX_COMP], ext_[MAX_COMP];
    int16_t z_;
    dados* atual_;
    apoio *apoioatual_, *apoioaux_;
};

std::string nomecompleto(const dados* e) { return nomedigitado(e->nome, e->ext); }

// Whether the path goes on into the directory `d` when Tab gives its name alone, so that a
// `\` follows: always where the last component is a new entry or a file, never where it is the
// directory listed (verd docs, which verd docs\ would not be), for deletad only when there is
// a subdirectory to go to (one without can be the directory removed, and nothing else), and
// never at the last component a path may have.
bool desce(argumento arg, const dados* d) {
    if (arg == argumento::OPCIONAL || z + 1 >= MAX_COMP) return false;  // no deeper component
    if (arg == argumento::ALVO) return d->dircont > 0;
    return true;
}

// The entries of one list whose whole name begins with `parcial`. An entry whose name the
// command would refuse (longer than the limits as this run counts them) is none: the line that
// the choice makes would not reach it.
void juntaentradas(const apoio* a, int16_t cont, bool diretorio, argumento arg,
                   const std::string& antes, const std::string& parcial, escolhas& r) {
    for (int16_t i = 0; i < cont; ++i, a = a->prox) {
        std::string nome = nomecompleto(a->pont);
        if (nome.empty() || !comeca(nome, parcial)) continue;
        if (!cabenome(a->pont->nome, a->pont->ext)) continue;
        r.lista.push_back({antes + nome, diretorio ? nome + "\\" : nome, false,
                           diretorio && desce(arg, a->pont)});
    }
}

}  // namespace

escolhas completa(const std::string& linha) {
    escolhas r;
    const std::vector<palavracomando> palavras = palavrasdecomando();
    const guardaglobais guarda;
    analisalinha(linha);  // as the loop will split it; guarda takes the views back on return
    if (z == -1) {
        for (const palavracomando& p : palavras) {
            if (!comeca(p.palavra, linha)) continue;
            // An optional path gets no space: "verd " would name an empty component.
            bool espacodepois = p.arg == argumento::DIRETORIOS || p.arg == argumento::ALVO ||
                                p.arg == argumento::ARQUIVOS;
            r.lista.push_back({p.palavra, p.palavra, espacodepois});
        }
        return r;
    }

    argumento arg = argumento::NENHUM;
    for (const palavracomando& p : palavras)
        if (comando == p.palavra) arg = p.arg;
    if (arg == argumento::NENHUM) return r;
    r.inicio = comando.size() + 1;

    // Components 0 to z-1 lead to the directory whose entries complete component z, as the
    // command's strict walk finds them: a path it would refuse, or one whose leading component
    // is missing, completes nothing. Nor does a line holding a NUL: the reader cuts a line
    // there, and the walk's comparison counts on a typed part holding none.
    if (linha.find('\0') != std::string::npos) return r;
    if (medecaminho() != CABE || descedir(z) != z) return r;

    // Component z, as typed, runs from where the tokenizer's view of its name begins to the
    // cursor; it is matched against whole names, dot and extension included.
    const std::size_t de = static_cast<std::size_t>(par_nome[z].data() - linha.data());
    const std::string antes = linha.substr(r.inicio, de - r.inicio);
    const std::string parcial = linha.substr(de);
    juntaentradas(atual->dir, atual->dircont, true, arg, antes, parcial, r);
    if (arg == argumento::ARQUIVOS)
        juntaentradas(atual->arq, atual->arqcont, false, arg, antes, parcial, r);
    return r;
}

}  // namespace zuno
