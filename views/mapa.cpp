#include <algorithm>

#include "platform/console.h"
#include "views/visoes.h"
#include "volume/caminho.h"
#include "volume/granulos.h"
#include "volume/volume.h"

namespace zuno {

namespace {

// Ten blanks, then one cell per granule: yellow "▓" where `marcado` is set, white "░" elsewhere.
// Granule g stands at column g + 10, its sector number. Each run of like cells is one write.
void poefaixa(const bool marcado[NUM_GRAN]) {
    printf("          ");
    const bool* fim = marcado + NUM_GRAN;
    for (const bool* p = marcado; p < fim;) {
        const bool* q = std::find(p, fim, !*p);  // the end of this run of like cells
        if (*p) {
            textcolor(14);
            crepete('\xB2', static_cast<int>(q - p));
        } else {
            textcolor(15);
            crepete('\xB0', static_cast<int>(q - p));
        }
        p = q;
    }
    textcolor(7);
    cprintf("\r\n");
}

}  // namespace

void mapa() {
    bool usado[NUM_GRAN];
    for (int g = 0; g < NUM_GRAN; ++g) usado[g] = granulos[g] != GRAN_LIVRE;
    poefaixa(usado);
}

void verset() {
    int erro = achaalvo(false);
    if (erro == NAO_EXISTE)
        printf("Erro: O arquivo que voce tentou verficar nao existe em %s.%s\n", atual->nome,
               atual->ext);
    if (erro) return;

    bool granaux[NUM_GRAN] = {};
    printf("Arquivo ocupando os setores:\n");
    int16_t g = apoioatual->pont->granulo;
    printf("%3i ", g + 10);
    granaux[g] = true;
    while (granulos[g] != GRAN_FIM) {
        g = granulos[g];
        printf("%3i ", g + 10);
        granaux[g] = true;
    }
    printf("\n");
    poefaixa(granaux);
}

}  // namespace zuno
