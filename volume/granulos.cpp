#include "volume/granulos.h"

#include <algorithm>

namespace zuno {

int16_t granulos[NUM_GRAN];
int16_t glivres;
passogran passoatual;

namespace {

// Adds the chain from granule g to `cadeia`, in its order.
void registra(std::vector<int16_t>& cadeia, int16_t g) {
    for (;; g = granulos[g]) {
        cadeia.push_back(g);
        if (granulos[g] == GRAN_FIM) return;
    }
}

}  // namespace

void iniciapasso() {
    passoatual.tomados.clear();
    passoatual.devolvidos.clear();
}

void iniciagranulos() {
    for (int16_t& g : granulos) g = GRAN_LIVRE;
    glivres = NUM_GRAN;
}

int32_t contagran(int32_t bytes) {
    if (bytes <= 0) return 0;
    return bytes / TAM_GRAN + (bytes % TAM_GRAN != 0 ? 1 : 0);
}

bool cabegran(int32_t bytes) {
    const int32_t precisa = contagran(bytes);
    return precisa > 0 && precisa <= int32_t{glivres};
}

int16_t inseregran(int32_t bytes) {
    if (!cabegran(bytes)) return -1;
    int32_t faltam = contagran(bytes);
    glivres = static_cast<int16_t>(glivres - faltam);

    int16_t ginicial = -1;
    int16_t gant = -1;
    // glivres covers the count, so the scan finds the last granule at or before 255. Runs of
    // used granules, most of a full table, are passed by std::find.
    for (int16_t gatual = 0; faltam > 0; ++gatual) {
        gatual = static_cast<int16_t>(
            std::find(granulos + gatual, granulos + NUM_GRAN, GRAN_LIVRE) - granulos);
        if (gant != -1) granulos[gant] = gatual;
        if (ginicial == -1) ginicial = gatual;
        if (--faltam == 0) granulos[gatual] = GRAN_FIM;
        else gant = gatual;
    }
    if (passoatual.ligado) registra(passoatual.tomados, ginicial);
    return ginicial;
}

int16_t tomacadeia(const int16_t* cadeia, int n) {
    if (n < 1 || n > NUM_GRAN) return -1;
    // Each granule is marked as it is met, so one named twice is no longer free the second
    // time; a refusal frees again what was marked, all of which was free before.
    for (int i = 0; i < n; ++i) {
        const int16_t g = cadeia[i];
        if (g < 0 || g >= NUM_GRAN || granulos[g] != GRAN_LIVRE) {
            for (int k = 0; k < i; ++k) granulos[cadeia[k]] = GRAN_LIVRE;
            return -1;
        }
        granulos[g] = GRAN_FIM;  // linked to the next one below
    }
    for (int i = 0; i + 1 < n; ++i) granulos[cadeia[i]] = cadeia[i + 1];
    glivres = static_cast<int16_t>(glivres - n);
    return cadeia[0];
}

void deletagran(int16_t granulo) {
    if (passoatual.ligado) registra(passoatual.devolvidos, granulo);
    int16_t valor;
    do {
        valor = granulos[granulo];
        granulos[granulo] = GRAN_LIVRE;
        ++glivres;
        granulo = valor;
    } while (valor != GRAN_FIM);
}

}  // namespace zuno
