#include "shell/completa.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "shell/shell.h"

namespace zuno {
namespace {

// A volume made by a session: docs\cartas\velho.txt, docs\carta.txt, docs\a.b\, a file docs
// beside the directory docs, and dados.
class Completa : public testing::Test {
protected:
    void SetUp() override {
        std::string saida;
        abretela(modotela{}, &saida);
        leitor l(
            "criad docs\ncriad dados\ncriaa docs\n5\ncriad docs\\cartas\ncriad docs\\a.b\n"
            "criaa docs\\carta.txt\n600\ncriaa docs\\cartas\\velho.txt\n9\n");
        rodashell(l, false);
        fechatela();
    }
};

// Each choice as "palavra|mostra" with a trailing " " when a space follows it alone.
std::vector<std::string> mostra(const escolhas& e) {
    std::vector<std::string> r;
    for (const escolha& c : e.lista)
        r.push_back(c.palavra + "|" + c.mostra + (c.espaco ? " " : ""));
    return r;
}

using v = std::vector<std::string>;

TEST_F(Completa, CommandWordsThenThePathOnTheVolume) {
    struct caso {
        const char* linha;
        std::size_t inicio;
        v escolhas;
    };
    const caso casos[] = {
        {"cri", 0, {"criad|criad ", "criaa|criaa "}},
        {"verse", 0, {"verset|verset "}},
        {"ver", 0, {"verd|verd", "verset|verset ", "ver|ver"}},  // no space after verd
        {"sh", 0, {"shutdown|shutdown"}},
        {"Cri", 0, {}},  // case-sensitive
        {"verd ", 5, {"dados|dados\\", "docs|docs\\"}},
        {"verd do", 5, {"docs|docs\\"}},
        {"verd docs\\", 5, {"docs\\a.b|a.b\\", "docs\\cartas|cartas\\"}},
        {"verd docs\\ca", 5, {"docs\\cartas|cartas\\"}},  // verd lists directories only
        {"deletaa docs\\ca", 8, {"docs\\cartas|cartas\\", "docs\\carta.txt|carta.txt"}},
        {"verset docs\\cartas\\v", 7, {"docs\\cartas\\velho.txt|velho.txt"}},
        {"deletaa do", 8, {"docs|docs\\", "docs|docs"}},  // a directory and a file alike
        {"deletaa docs\\a.", 8, {"docs\\a.b|a.b\\"}},
        {"criaa docs\\cartas\\", 6, {}},  // criaa completes directories, and cartas has none
        {"verd docs\\a.b\\", 5, {}},
        {"verd Docs\\", 5, {}},  // a leading component must match exactly
        {"verd docs.x\\", 5, {}},
        {"verd dados\\..\\", 5, {}},
        {"deletaa docs\\carta.txt\\", 8, {}},  // a file leads nowhere
        {"mapa do", 5, {}},                    // no path after this word
        {"verdd do", 6, {}},
        {"verd x y\\", 5, {}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.linha);
        escolhas e = completa(c.linha);
        if (!c.escolhas.empty()) {
            EXPECT_EQ(e.inicio, c.inicio);
        }
        EXPECT_EQ(mostra(e), c.escolhas);
    }
}

TEST_F(Completa, NothingPastTenComponents) {
    std::string saida;
    abretela(modotela{}, &saida);
    std::string script, caminho;
    for (char c = 'a'; c < 'a' + 10; ++c) {
        caminho += c;
        script += "criad " + caminho + "\n";
        caminho += '\\';
    }
    leitor l(script);
    rodashell(l, false);
    fechatela();
    // a\b\...\i\ holds j: the tenth component completes.
    EXPECT_EQ(mostra(completa("verd a\\b\\c\\d\\e\\f\\g\\h\\i\\")),
              v{"a\\b\\c\\d\\e\\f\\g\\h\\i\\j|j\\"});
    EXPECT_EQ(mostra(completa("verd a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\")), v{});
}

}  // namespace
}  // namespace zuno
