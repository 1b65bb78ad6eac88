#include "shell/shell.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"

namespace zuno {
namespace {

// What the loop writes after the start-up for `entrada`, with stdin a terminal or not.
std::string depoisdoinicio(const std::string& entrada, bool entradaterminal) {
    std::string saida;
    abretela(modotela{}, &saida);
    leitor l(entrada);
    rodashell(l, entradaterminal);
    EXPECT_EQ(teclado, nullptr) << "the loop's reader is gone once it returns";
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

}  // namespace
}  // namespace zuno
