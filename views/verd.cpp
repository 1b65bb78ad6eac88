#include "platform/saida/console.h"
#include "views/visoes.h"
#include "volume/caminho.h"
#include "volume/granulos.h"
#include "volume/volume.h"

namespace zuno {

namespace {

// "docs           <DIR>     5/3/1999  09:07" and "carta    txt        600  5/3/1999  09:07":
// the name in 9 columns, the extension in 3 (no dot), the 13 columns of "<DIR>" or the size,
// then the date without leading zeros and the time. In UTF-8 "maçã" is followed by 5 spaces,
// as "maca" is: the console pads typed text by the columns it takes on screen.
void poelinha(const dados* e, bool diretorio) {
    if (diretorio)
        cprintf("%-9s%-3s   <DIR>     %d/%d/%d  %02d:%02d\r\n"_f, e->nome, e->ext, e->d.da_day,
                e->d.da_mon, e->d.da_year, e->t.ti_hour, e->t.ti_min);
    else
        cprintf("%-9s%-3s     %6li  %d/%d/%d  %02d:%02d\r\n"_f, e->nome, e->ext, e->tamanho,
                e->d.da_day, e->d.da_mon, e->d.da_year, e->t.ti_hour, e->t.ti_min);
}

}  // namespace

void verd() {
    int32_t tamanhototal = 0;
    if (z >= 0 && conferecaminho()) return;
    if (buscadir(static_cast<int16_t>(z + 1))) return;
    if (atual->dircont == 0 && atual->arqcont == 0) {
        printf(" Arquivo nao encontrado\n"_f);
        return;
    }
    apoioatual = atual->dir;
    for (int16_t i = 0; i < atual->dircont; ++i, apoioatual = apoioatual->prox)
        poelinha(apoioatual->pont, true);
    apoioatual = atual->arq;
    for (int16_t i = 0; i < atual->arqcont; ++i, apoioatual = apoioatual->prox) {
        poelinha(apoioatual->pont, false);
        tamanhototal += apoioatual->pont->tamanho;  // at most the disk's 131072 bytes
    }
    printf("     %3i diretorio(s)     %6li bytes\n"_f, atual->dircont, tamanhototal);
    printf("     %3i arquivo(s)       %6li bytes livres\n"_f, atual->arqcont,
           int32_t{glivres} * TAM_GRAN);
}

}  // namespace zuno
