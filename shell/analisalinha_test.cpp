/*
 * Feeds command lines to analisalinha and checks the globals it leaves: comando, z, par_nome and
 * par_ext. The tests share these globals, and a call overwrites only the components it reaches, so
 * each test parses its own lines first. A table covers the splits; two more tests cover what lies
 * above z and past the limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell.h"
#include "volume/caminho.h"

namespace zuno {
namespace {

struct caso {
    const char* linha;
    const char* comando;
    int z;
    std::vector<std::pair<std::string, std::string>> componentes;  // name, extension of 0..z
};

TEST(Analisalinha, SplitsWordAndPath) {
    const caso casos[] = {
        {"criaa docs\\carta.txt", "criaa", 1, {{"docs", ""}, {"carta", "txt"}}},
        {"", "", -1, {}},
        {"verd", "verd", -1, {}},
        {"verd ", "verd", 0, {{"", ""}}},
        {"criad  docs", "criad", 0, {{" docs", ""}}},
        {"criad x y", "criad", 0, {{"x y", ""}}},
        {"verd\tdocs", "verd\tdocs", -1, {}},
        {" docs", "", 0, {{"docs", ""}}},
        {"verd \\docs", "verd", 1, {{"", ""}, {"docs", ""}}},
        {"criad docs\\", "criad", 1, {{"docs", ""}, {"", ""}}},
        {"criad a\\\\b", "criad", 2, {{"a", ""}, {"", ""}, {"b", ""}}},
        {"criaa \\", "criaa", 1, {{"", ""}, {"", ""}}},
        {"criaa .txt", "criaa", 0, {{"", "txt"}}},
        {"criaa carta.", "criaa", 0, {{"carta", ""}}},
        {"criaa .", "criaa", 0, {{"", ""}}},
        {"criaa carta.x.txt", "criaa", 0, {{"carta", "txt"}}},
        {"criaa a..b", "criaa", 0, {{"a", "b"}}},
        {"criaa a.b.", "criaa", 0, {{"a", ""}}},
        {"criaa a.b\\c", "criaa", 1, {{"a", "b"}, {"c", ""}}},
        {"verd\\docs", "verd\\docs", -1, {}},
        {"CRIAD docs", "CRIAD", 0, {{"docs", ""}}},
        {"criaa \xC3\xA9t\xE9.\x82", "criaa", 0, {{"\xC3\xA9t\xE9", "\x82"}}},
        {"criaa nomelongo9.exte", "criaa", 0, {{"nomelongo9", "exte"}}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.linha);
        analisalinha(c.linha);
        EXPECT_EQ(comando, c.comando);
        // Stops the test on a wrong z, since the loop below indexes componentes by it and a larger
        // z would read past the vector's end. With z = -1 the loop body does not run.
        ASSERT_EQ(z, c.z);
        for (int i = 0; i <= z; ++i) {
            EXPECT_EQ(par_nome[i], c.componentes[i].first) << "component " << i;
            EXPECT_EQ(par_ext[i], c.componentes[i].second) << "component " << i;
        }
    }
}

TEST(Analisalinha, LeavesComponentsAboveZAlone) {
    analisalinha("criaa docs\\carta.txt");
    analisalinha("verd");
    EXPECT_EQ(z, -1);
    // This view still points into the first line's text, which lives on because it is a string
    // literal; a temporary std::string there would leave it dangling.
    EXPECT_EQ(par_nome[1], "carta");
    EXPECT_EQ(par_ext[1], "txt");
}

TEST(Analisalinha, CountsComponentsPastTheLimitWithoutKeepingThem) {
    analisalinha("criad a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\l");
    // a to l are twelve names, so z ends at 11; j has index 9, and k and l would have 10 and 11.
    EXPECT_EQ(z, 11);
    EXPECT_EQ(par_nome[9], "j");
    EXPECT_EQ(conferecaminho(), 1);
    analisalinha("criad a\\b\\c\\d\\e\\f\\g\\h\\i\\j");
    EXPECT_EQ(z, 9);
}

}  // namespace
}  // namespace zuno
