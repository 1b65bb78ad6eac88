#include "volume/juiz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "volume/granulos.h"

namespace zuno {
namespace {

// An answer typed against the one expected: "nenhum" (no such file, a command refused) is an
// answer of its own, never a zero or an empty list.
TEST(Juiz, NenhumIsAnAnswerOfItsOwn) {
    struct caso {
        tipoquestao tipo;
        bool semarquivo;  // the expected answer is that of a file that is not there
        int64_t numero;   // otherwise, for a number question
        const char* dada;
        bool certo;
    };
    const caso casos[] = {
        {tipoquestao::DESPERDICIO, true, 0, "nenhum", true},
        {tipoquestao::DESPERDICIO, true, 0, "0", false},
        {tipoquestao::PEDACOS, true, 0, "Nenhuma", true},
        {tipoquestao::PEDACOS, true, 0, "0", false},
        {tipoquestao::CADEIA, true, 0, "nenhum", true},
        {tipoquestao::CADEIA, true, 0, "0", false},
        {tipoquestao::DESPERDICIO, false, 0, "0", true},
        {tipoquestao::DESPERDICIO, false, 0, "nenhum", false},
        {tipoquestao::LIVRES, false, 12, "12", true},
        {tipoquestao::LIVRES, false, 12, "nenhum", false},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(std::string(TIPOS[static_cast<int>(c.tipo)]) + " " + c.dada);
        questao q;
        q.tipo = c.tipo;
        q.arquivo = "x.txt";
        resposta certa;
        if (c.semarquivo) {
            std::string porque;
            certa = esperada(q, nullptr, nullptr, porque);
            ASSERT_TRUE(certa.nenhum);
        } else {
            certa.numero = c.numero;
        }
        resposta dada;
        std::string motivo;
        ASSERT_TRUE(analisaresposta(q, c.dada, dada, motivo)) << motivo;
        EXPECT_EQ(confere(certa, dada), c.certo);
    }
}

// pedacos counts the runs of consecutive granules of a chain, and names them.
TEST(Juiz, PedacosNamesTheRunsOfAChain) {
    struct caso {
        std::vector<int16_t> cadeia;
        int64_t pedacos;
        const char* porque;
    };
    const caso casos[] = {
        {{4}, 1, "granulo 4"},
        {{4, 5}, 1, "granulos 4-5"},
        {{1, 2, 6, 9, 10, 11}, 3, "granulos 1-2, 6, 9-11"},
        {{9, 3}, 2, "granulos 9, 3"},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.porque);
        iniciagranulos();
        for (std::size_t i = 0; i < c.cadeia.size(); ++i)
            granulos[c.cadeia[i]] = i + 1 < c.cadeia.size() ? c.cadeia[i + 1] : GRAN_FIM;
        dados arquivo{};
        arquivo.granulo = c.cadeia[0];
        questao q;
        q.tipo = tipoquestao::PEDACOS;
        std::string porque;
        const resposta r = esperada(q, &arquivo, nullptr, porque);
        EXPECT_EQ(r.numero, c.pedacos);
        EXPECT_EQ(porque, c.porque);
    }
}

}  // namespace
}  // namespace zuno
