#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/saida/console.h"
#include "platform/sistema/relogio.h"

namespace zuno {
namespace {

// What the loop writes after the start-up for `entrada`, with stdin a terminal or not.
std::string depoisdoinicio(const std::string& entrada, bool entradaterminal) {
    std::string saida;
    abretela(modotela{}, &saida);
    leitor l(entrada);
    rodashell(l, entradaterminal);
    fechatela();
    return saida.substr(saida.find("Kernel 1.6.1\n\n") + 14);
}

TEST(Shell, EndOfInputEndsLikeShutdown) {
    struct caso {
        const char* entrada;
        bool terminal;
        const char* saida;
    };
    const caso casos[] = {
        {"ver\n", false, "#ZUNO 99 Kernel 1.6.1\n#"},
        {"ver", false, "#ZUNO 99 Kernel 1.6.1\n#"},
        {"ver\n", true, "#ZUNO 99 Kernel 1.6.1\n#\n"},  // the user's own prompt on a new line
        {"criaa a\n", false, "#Digite o tamanho do arquivo: "},
        {"criaa a\n-1\n", true,
         "#Digite o tamanho do arquivo: Erro: Tamanho precisa ser maior que 0\n"
         "Digite o tamanho do arquivo: \n"},
        {"criaa a\n7", false, "#Digite o tamanho do arquivo: #"},
        {"shutdown\nver\n", true, "#"},
        {"shutdown", true, "#"},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(depoisdoinicio(c.entrada, c.terminal), c.saida);
    }
}

// The system clock through a source that moves on one second at every reading, from 23:59:59
// of 22 December 2026 (UTC) to midnight.
int leituras = 0;
struct timespec virameianoite() {
    return {1797983999 + leituras++, 0};
}

TEST(Shell, AnEntryIsStampedWithOneReadingOfTheClock) {
    const char* tz = std::getenv("TZ");
    std::string antigo = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    soltarelogio();
    usafonte(virameianoite);
    std::string saida = depoisdoinicio("criad docs\nverd\n", false);
    usafonte(nullptr);
    if (tz) setenv("TZ", antigo.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    EXPECT_NE(saida.find("docs           <DIR>     22/12/2026  23:59"), std::string::npos) << saida;
}

}  // namespace
}  // namespace zuno
