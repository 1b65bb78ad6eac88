#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/saida/console.h"
#include "views/visoes.h"
#include "volume/caminho.h"
#include "volume/granulos.h"
#include "volume/volume.h"

namespace zuno {

namespace {

const char LIVRE = '\xB0';  // ░, white
const char USADO = '\xB2';  // ▓, yellow

// Ten blanks, one for each sector before the granules, so that granule g stands at column
// setordogranulo(g).
constexpr auto MARGEM = "          "_f;
static_assert(std::char_traits<char>::length(MARGEM.texto()) == SETOR0, "granule 0 at sector 0");

// The margin, then one cell per granule, `celulas` holding LIVRE or USADO for each. Each run of
// like cells is one write; it ends at the next cell of the other kind, which a memchr finds.
void poefaixa(const char (&celulas)[NUM_GRAN]) {
    printf(MARGEM);
    const std::string_view faixa(celulas, NUM_GRAN);
    for (std::size_t p = 0; p < faixa.size();) {
        const char c = faixa[p];
        const std::size_t q = std::min(faixa.find(c == USADO ? LIVRE : USADO, p), faixa.size());
        textcolor(c == USADO ? 14 : 15);
        if (c == USADO) crepete("\xB2"_f, static_cast<int>(q - p));
        else crepete("\xB0"_f, static_cast<int>(q - p));
        p = q;
    }
    textcolor(7);
    cprintf("\r\n"_f);
}

}  // namespace

void mapa() {
    char celulas[NUM_GRAN];
    for (int g = 0; g < NUM_GRAN; ++g) celulas[g] = granulos[g] != GRAN_LIVRE ? USADO : LIVRE;
    poefaixa(celulas);
}

void verset() {
    int erro = achaalvo(false);
    if (erro == NAO_EXISTE)
        printf("Erro: O arquivo que voce tentou verficar nao existe em %s.%s\n"_f, atual->nome,
               atual->ext);
    if (erro) {
        recusado = true;
        return;
    }

    char celulas[NUM_GRAN];
    std::fill(std::begin(celulas), std::end(celulas), LIVRE);
    printf("Arquivo ocupando os setores:\n"_f);
    int16_t g = apoioatual->pont->granulo;
    printf("%3i "_f, setordogranulo(g));
    celulas[g] = USADO;
    while (granulos[g] != GRAN_FIM) {
        g = granulos[g];
        printf("%3i "_f, setordogranulo(g));
        celulas[g] = USADO;
    }
    printf("\n"_f);
    poefaixa(celulas);
}

}  // namespace zuno
