/*
 * Audits the volume without changing it and returns the first fault as a message. The table and
 * its free count are checked first, then the tree is walked from the root: a directory's two lists
 * are validated before their entries are visited, and each entry's chain marks its granules in
 * `dono`. That one array is shared by the whole walk, so it exposes a granule reached twice and,
 * at the end, a used granule that no chain reached.
 */
#include "volume/verifica.h"

#include <cstring>

#include "platform/saida/idioma.h"
#include "platform/saida/texto.h"
#include "volume/granulos.h"
#include "volume/volume.h"

namespace zuno {

namespace {

struct verificador {
    bool utf8;           // how names are measured (platform/saida/texto.h)
    int dono[NUM_GRAN];  // 1 once a chain has claimed the granule
    std::string erro;

    // Keeps only the first message and returns false, so a check can record its fault and return
    // in one statement.
    bool falha(const std::string& onde, const std::string& oque) {
        if (erro.empty()) erro = onde + ": " + oque;
        return false;
    }

    // Claims the chain at `g`; it must rise strictly, end in GRAN_FIM and hold `esperados`.
    bool cadeia(const std::string& onde, int16_t g, int32_t esperados) {
        int32_t n = 0;
        // Starting at -1 lets granule 0 open a chain. Since each link must be higher than the
        // last, a loop in the table fails here instead of running forever.
        for (int16_t anterior = -1;;) {
            if (g < 0 || g >= NUM_GRAN) return falha(onde, traduz("chain leaves the table"));
            if (g <= anterior) return falha(onde, traduz("chain does not rise"));
            if (granulos[g] == GRAN_LIVRE)
                return falha(onde, traduz("chain runs into a free granule"));
            if (dono[g]) return falha(onde, formata(traduz("granule %d has two owners"), int{g}));
            dono[g] = 1;
            ++n;
            if (granulos[g] == GRAN_FIM) break;
            anterior = g;
            g = granulos[g];
        }
        // The message gives the length found, not the one wanted: a 1025-byte file needs 3
        // granules, and with 2 it reads "chain of 2 granules".
        if (n != esperados) return falha(onde, formata(traduz("chain of %d granules"), int{n}));
        return true;
    }

    // Walks one list: its length is its count, it ends in null, names are unique and fit.
    bool lista(const std::string& onde, const apoio* no, int16_t cont, int limite) {
        if (cont < 0 || cont > limite) return falha(onde, traduz("count out of bounds"));
        const apoio* cabeca = no;
        for (int16_t i = 0; i < cont; ++i, no = no->prox) {
            if (!no) return falha(onde, traduz("list shorter than its count"));
            const dados* e = no->pont;
            if (contacaracteres(e->nome, utf8) > MAX_NOME ||
                contacaracteres(e->ext, utf8) > MAX_EXT)
                return falha(onde, traduz("name too long"));
            // Pairwise: a list holds at most MAX_ARQ entries.
            for (const apoio* antes = cabeca; antes != no; antes = antes->prox)
                if (std::strcmp(antes->pont->nome, e->nome) == 0 &&
                    std::strcmp(antes->pont->ext, e->ext) == 0)
                    return falha(onde, formata(traduz("two entries named %s"),
                                               nomedigitado(e->nome, e->ext).c_str()));
        }
        // Exactly `cont` nodes were passed, so a node left over means the count is too low; a
        // count of 0 thus demands a null head.
        if (no) return falha(onde, traduz("list longer than its count"));
        return true;
    }

    bool diretorio(const dados* d, const std::string& onde, int profundidade) {
        // The root is level 0, so a directory at level MAX_COMP still passes.
        if (profundidade > MAX_COMP) return falha(onde, traduz("directory too deep"));
        if (!lista(formata(traduz("%s dirs"), onde.c_str()), d->dir, d->dircont, MAX_DIR))
            return false;
        if (!lista(formata(traduz("%s files"), onde.c_str()), d->arq, d->arqcont, MAX_ARQ))
            return false;
        const apoio* no = d->dir;
        // Both lists have passed `lista`, so these loops can follow `prox` by count with no null
        // test.
        for (int16_t i = 0; i < d->dircont; ++i, no = no->prox) {
            const dados* e = no->pont;
            // The dot is added even when the extension is empty, so docs appears in messages as
            // "RAIZ\docs.".
            std::string nome = onde + "\\" + e->nome + "." + e->ext;
            if (!cadeia(nome, e->granulo, 1) || !diretorio(e, nome, profundidade + 1)) return false;
        }
        no = d->arq;
        for (int16_t i = 0; i < d->arqcont; ++i, no = no->prox) {
            const dados* e = no->pont;
            std::string nome = onde + "\\" + e->nome + "." + e->ext;
            if (e->tamanho <= 0) return falha(nome, traduz("size not above 0"));
            if (e->dir || e->arq || e->dircont || e->arqcont)
                return falha(nome, traduz("file holds entries"));
            if (!cadeia(nome, e->granulo, contagran(e->tamanho))) return false;
        }
        return true;
    }
};

}  // namespace

std::string verificavolume() { return verificavolume(saidautf8()); }

std::string verificavolume(bool utf8) {
    verificador v{};
    v.utf8 = utf8;
    if (!raiz) return traduz("no root");
    if (std::strcmp(raiz->nome, "RAIZ") != 0 || std::strcmp(raiz->ext, "ZUN") != 0)
        return traduz("root misnamed");
    int livres = 0;
    // Values are vetted before any chain is followed: free, end of chain, or an index inside the
    // table.
    for (int g = 0; g < NUM_GRAN; ++g) {
        if (granulos[g] == GRAN_LIVRE) ++livres;
        else if (granulos[g] != GRAN_FIM && (granulos[g] < 0 || granulos[g] >= NUM_GRAN))
            return formata(traduz("granule %d holds %d"), int{g}, int{granulos[g]});
    }
    if (livres != glivres)
        return formata(traduz("glivres %d but %d free"), int{glivres}, int{livres});
    if (!v.diretorio(raiz, "RAIZ", 0)) return v.erro;
    // The walk has marked each granule that an entry's chain holds, so a used one without a mark
    // is lost space.
    for (int g = 0; g < NUM_GRAN; ++g)
        if (granulos[g] != GRAN_LIVRE && !v.dono[g])
            return formata(traduz("granule %d is used but owned by no entry"), int{g});
    return "";
}

}  // namespace zuno
