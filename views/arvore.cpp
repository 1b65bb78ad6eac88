#include "platform/saida/console.h"
#include "views/visoes.h"
#include "volume/volume.h"

namespace zuno {

namespace {

// One level of the drawing: the next directory to draw there and how many are left after it.
struct degrau {
    const apoio* proximo;
    int16_t faltam;
};

// The line of directory e at depth `nivel` (from 1), after the bars of the levels above it:
//   ├──docs          a directory with younger siblings still to come
//   │  └──cartas     the "│  " carries docs's bar down past its subtree
//   └──tmp.old       the last sibling; lines below it indent with "   "
void poelinha(const degrau* pilha, int nivel, const dados* e) {
    for (int k = 0; k < nivel - 1; ++k) {
        if (pilha[k].faltam > 0) printf("\xB3  "_f);
        else printf("   "_f);
    }
    const bool ultimo = pilha[nivel - 1].faltam == 0;
    if (e->ext[0] != '\0' && ultimo) printf("\xC0\xC4\xC4%s.%s\n"_f, e->nome, e->ext);
    else if (e->ext[0] != '\0') printf("\xC3\xC4\xC4%s.%s\n"_f, e->nome, e->ext);
    else if (ultimo) printf("\xC0\xC4\xC4%s\n"_f, e->nome);
    else printf("\xC3\xC4\xC4%s\n"_f, e->nome);
}

}  // namespace

// Each directory, then its own subtree, depth first, without recursion: pilha[k] is where the
// drawing stands at depth k+1. No directory lies more than MAX_COMP levels below the root
// (volume.h), so the drawing never goes deeper than its MAX_COMP levels.
void arvore() {
    printf("RAIZ\n"_f);
    degrau pilha[MAX_COMP];
    int nivel = 1;
    pilha[0] = {raiz->dir, raiz->dircont};
    while (nivel > 0) {
        degrau& aqui = pilha[nivel - 1];
        if (aqui.faltam == 0) {
            --nivel;
            continue;
        }
        const dados* e = aqui.proximo->pont;
        aqui.proximo = aqui.proximo->prox;
        --aqui.faltam;
        poelinha(pilha, nivel, e);
        if (e->dircont > 0 && nivel < MAX_COMP) pilha[nivel++] = {e->dir, e->dircont};
    }
}

}  // namespace zuno
