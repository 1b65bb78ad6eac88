#include "platform/console.h"
#include "views/visoes.h"
#include "volume/caminho.h"
#include "volume/granulos.h"
#include "volume/volume.h"

namespace zuno {

namespace {

// Ten blanks, then one cell per granule: yellow "▓" where `marcado` is set, white "░" elsewhere.
// Granule g stands at column g + 10, its sector number.
void poefaixa(const bool marcado[NUM_GRAN]) {
    printf("          ");
    for (int g = 0; g < NUM_GRAN; ++g) {
        if (marcado[g]) {
            textcolor(14);
            cprintf("\xB2");
        } else {
            textcolor(15);
            cprintf("\xB0");
        }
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
    int erro = 0;
    if (z == -1) {
        erro = 3;
    } else if (conferecaminho()) {
        return;
    } else if (percorredir(z) || !achaentrada(atual->arq, atual->arqcont, z)) {
        erro = 1;
    } else {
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

    if (erro == 1)
        printf("Erro: O arquivo que voce tentou verficar nao existe em %s.%s\n", atual->nome,
               atual->ext);
    else if (erro == 3)
        printf("Erro: Parametro requerido faltando\n");
}

}  // namespace zuno
