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
    if (espaco == std::string::npos) {
        for (const std::string& p : palavrasdecomando()) {
            if (!comeca(p, linha)) continue;
            // verd's path is optional: a space after it would be an empty component.
            bool levacaminho = p == "criad" || p == "criaa" || p == "deletad" ||
                               p == "deletaa" || p == "verset";
            r.lista.push_back({p, p, levacaminho});
        }
        return r;
    }

    const std::string palavra = linha.substr(0, espaco);
    const bool arquivos = palavra == "deletaa" || palavra == "verset";
    if (!arquivos && palavra != "criad" && palavra != "criaa" && palavra != "deletad" &&
        palavra != "verd")
        return r;
    r.inicio = espaco + 1;

    const std::string caminho = linha.substr(espaco + 1);
    const std::size_t barra = caminho.rfind('\\');
    const std::string antes = barra == std::string::npos ? "" : caminho.substr(0, barra + 1);
    const std::string parcial = caminho.substr(antes.size());

    // The leading components, walked strictly from the root.
    const dados* d = raiz;
    int componentes = 1;
    for (std::size_t de = 0; de < antes.size(); ++componentes) {
        std::size_t ate = antes.find('\\', de);
        d = subdir(d, antes.substr(de, ate - de));
        if (!d) return r;
        de = ate + 1;
    }
    if (componentes > MAX_COMP) return r;

    juntaentradas(d->dir, d->dircont, true, antes, parcial, r);
    if (arquivos) juntaentradas(d->arq, d->arqcont, false, antes, parcial, r);
    return r;
}

}  // namespace zuno
