#include "volume/sorteio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace zuno {
namespace {

// The published values of both functions: a build whose arithmetic differs fails here first.
TEST(Sorteio, KnownValues) {
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ull);
    sorteio s(0);
    EXPECT_EQ(s.proximo(), 0xe220a8397b1dcdafull);
    EXPECT_EQ(s.proximo(), 0x6e789e6aa1b965f4ull);
    EXPECT_EQ(s.proximo(), 0x06c45d188009454full);
}

TEST(Sorteio, ANameIsMadePlainFirst) {
    struct caso {
        const char* nome;
        const char* plano;
    };
    const caso casos[] = {
        {"Ana", "ana"},
        {"  Ana   SOUZA\t", "ana souza"},
        {"Jo\xC3\xA3o", "jo\xC3\xA3o"},  // beyond ASCII, as it is
        {"ana souza", "ana souza"},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(nomedoaluno(c.nome), c.plano);
        EXPECT_EQ(sementedonome(c.nome), fnv1a64(c.plano));
    }
}

// The same name draws the same numbers, every time; two names draw others; every number lies in
// its range, and each end of a small range comes up.
TEST(Sorteio, TheSameNameTheSameNumbersInTheirRanges) {
    auto sorteados = [](const char* nome) {
        sorteio s(sementedonome(nome));
        std::string r;
        for (int i = 0; i < 8; ++i) r += std::to_string(s.entre(900, 2500)) + " ";
        return r;
    };
    EXPECT_EQ(sorteados("Ana"), sorteados("ana "));
    std::set<std::string> turma;
    for (const char* nome : {"ana", "bia", "caio", "dani", "eva", "fabio"})
        turma.insert(sorteados(nome));
    EXPECT_EQ(turma.size(), 6u);

    sorteio s(sementedonome("ana"));
    std::set<int64_t> vistos;
    for (int i = 0; i < 1000; ++i) {
        const int64_t v = s.entre(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        vistos.insert(v);
    }
    EXPECT_EQ(vistos.size(), 5u);
    EXPECT_EQ(s.entre(5, 5), 5);
    EXPECT_GE(s.entre(INT64_MIN, INT64_MAX), INT64_MIN);  // the whole span: no division by 0
}

}  // namespace
}  // namespace zuno
