#include "volume/granulos.h"

namespace zuno {

int16_t granulos[NUM_GRAN];
int16_t glivres;
uint32_t gtrocas;

void iniciagranulos() {
    for (int16_t& g : granulos) g = GRAN_LIVRE;
    glivres = NUM_GRAN;
}

int16_t inseregran(int32_t bytes) {
    int32_t faltam = bytes / TAM_GRAN + (bytes % TAM_GRAN != 0 ? 1 : 0);
    if (faltam > int32_t{glivres}) return -1;
    glivres = static_cast<int16_t>(glivres - faltam);
    ++gtrocas;

    int16_t ginicial = -1;
    int16_t gant = -1;
    // glivres covers the count, so the scan finds the last granule at or before 255.
    for (int16_t gatual = 0; faltam > 0; ++gatual) {
        if (granulos[gatual] != GRAN_LIVRE) continue;
        if (gant != -1) granulos[gant] = gatual;
        if (ginicial == -1) ginicial = gatual;
        if (--faltam == 0) granulos[gatual] = GRAN_FIM;
        else gant = gatual;
    }
    return ginicial;
}

void deletagran(int16_t granulo) {
    ++gtrocas;
    int16_t valor;
    do {
        valor = granulos[granulo];
        granulos[granulo] = GRAN_LIVRE;
        ++glivres;
        granulo = valor;
    } while (valor != GRAN_FIM);
}

}  // namespace zuno
