#include "platform/saida/console.h"
#include "views/visoes.h"
#include "volume/volume.h"

namespace zuno {

namespace {

// The drawing's own state, between its recursive calls. No directory lies more than MAX_COMP
// levels below the root (volume.h), so lines are drawn at depths 1 to MAX_COMP and only those
// depths have a flag.
int nivel = 0;            // depth of the lines being drawn; 0 outside a drawing
int niveltrac[MAX_COMP];  // [k-1]: 1 when the last directory drawn at depth k has siblings to come

// Draws the subdirectories of atual1 at depth nivel+1, each followed by its own subtree:
//   ├──docs          a directory with younger siblings still to come
//   │  └──cartas     the "│  " carries docs's bar down past its subtree
//   └──tmp.old       the last sibling; lines below it indent with "   "
void arv1(const dados* atual1) {
    int n = ++nivel;
    const apoio* apoioatual1 = atual1->dir;
    for (int16_t i = 0; i < atual1->dircont; ++i, apoioatual1 = apoioatual1->prox) {
        for (int k = 1; k <= n - 1; ++k) {
            if (niveltrac[k - 1] == 1) printf("\xB3  "_f);
            else printf("   "_f);
        }
        const bool ultimo = i == atual1->dircont - 1;
        niveltrac[n - 1] = ultimo ? 0 : 1;
        const dados* e = apoioatual1->pont;
        if (e->ext[0] != '\0' && ultimo) printf("\xC0\xC4\xC4%s.%s\n"_f, e->nome, e->ext);
        else if (e->ext[0] != '\0') printf("\xC3\xC4\xC4%s.%s\n"_f, e->nome, e->ext);
        else if (ultimo) printf("\xC0\xC4\xC4%s\n"_f, e->nome);
        else printf("\xC3\xC4\xC4%s\n"_f, e->nome);
        arv1(e);
    }
    --nivel;
}

}  // namespace

void arvore() {
    nivel = 0;
    printf("RAIZ\n"_f);
    arv1(raiz);
}

}  // namespace zuno
