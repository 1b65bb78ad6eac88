#include "shell/completa.h"

#include "shell/shell.h"
#include "volume/volume.h"

namespace zuno {

namespace {

bool comeca(const std::string& s, const std::string& prefixo) {
    return s.compare(0, prefixo.size(), prefixo) == 0;
}

// A typed component as the tokenizer splits it: the name ends at the first dot, the extension
// is what follows the last one ("a.b.c": a|c).
void partecomponente(const std::string& c, std::string& nome, std::string& ext) {
    std::size_t ponto = c.find('.');
    nome = c.substr(0, ponto);
    ext = ponto == std::string::npos ? "" : c.substr(c.rfind('.') + 1);
}

// The subdirectory of `d` named exactly `componente`, or null.
const dados* subdir(const dados* d, const std::string& componente) {
    std::string nome, ext;
    partecomponente(componente, nome, ext);
    const apoio* a = d->dir;
    for (int16_t i = 0; i < d->dircont; ++i, a = a->prox)
        if (nome == a->pont->nome && ext == a->pont->ext) return a->pont;
    return nullptr;
}

std::string nomecompleto(const dados* e) {
    std::string r = e->nome;
    if (e->ext[0]) r += std::string(".") + e->ext;
    return r;
}

// The entries of one list whose whole name begins with `parcial`.
void juntaentradas(const apoio* a, int16_t cont, bool diretorio, const std::string& antes,
                   const std::string& parcial, escolhas& r) {
    for (int16_t i = 0; i < cont; ++i, a = a->prox) {
        std::string nome = nomecompleto(a->pont);
        if (nome.empty() || !comeca(nome, parcial)) continue;
        r.lista.push_back({antes + nome, diretorio ? nome + "\\" : nome, false});
    }
}

}  // namespace

escolhas completa(const std::string& linha) {
    escolhas r;
    const std::size_t espaco = linha.find(' ');
    const std::vector<palavracomando> palavras = palavrasdecomando();
    if (espaco == std::string::npos) {
        for (const palavracomando& p : palavras) {
            if (!comeca(p.palavra, linha)) continue;
            // An optional path gets no space: "verd " would name an empty component.
            bool espacodepois = p.arg == argumento::DIRETORIOS || p.arg == argumento::ARQUIVOS;
            r.lista.push_back({p.palavra, p.palavra, espacodepois});
        }
        return r;
    }

    argumento arg = argumento::NENHUM;
    for (const palavracomando& p : palavras)
        if (linha.compare(0, espaco, p.palavra) == 0) arg = p.arg;
    if (arg == argumento::NENHUM) return r;
    r.inicio = espaco + 1;

    const std::string caminho = linha.substr(espaco + 1);
    const std::size_t barra = caminho.rfind('\\');
    const std::string antes = barra == std::string::npos ? "" : caminho.substr(0, barra + 1);
    const std::string parcial = caminho.substr(antes.size());

    // The leading components, walked strictly from the root. No directory lies deeper than
    // the limit of components, so a path past it finds nothing to complete.
    const dados* d = raiz;
    for (std::size_t de = 0; de < antes.size();) {
        std::size_t ate = antes.find('\\', de);
        d = subdir(d, antes.substr(de, ate - de));
        if (!d) return r;
        de = ate + 1;
    }

    juntaentradas(d->dir, d->dircont, true, antes, parcial, r);
    if (arg == argumento::ARQUIVOS) juntaentradas(d->arq, d->arqcont, false, antes, parcial, r);
    return r;
}

}  // namespace zuno
