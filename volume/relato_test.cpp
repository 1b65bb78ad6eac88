#include "volume/relato.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/saida/console.h"
#include "shell/shell.h"
#include "volume/granulos.h"
#include "volume/volume.h"

namespace zuno {
namespace {

using tabela = std::array<int16_t, NUM_GRAN>;

tabela agora() {
    tabela t;
    std::copy(granulos, granulos + NUM_GRAN, t.begin());
    return t;
}

// The chain of table t from granule g, in order.
std::vector<int16_t> cadeia(const tabela& t, int16_t g) {
    std::vector<int16_t> r;
    for (; g >= 0 && g < NUM_GRAN && r.size() <= NUM_GRAN; g = t[g]) {
        r.push_back(g);
        if (t[g] == GRAN_FIM) break;
    }
    return r;
}

// Runs `entrada` and checks each step's report against the table before and after its command:
// what it took is a chain of the table after it, in the chain's order, free before; what it gave
// back was a chain before, in its order, free after; no other granule changed. Returns the
// reports' log lines.
std::string confere(const std::string& entrada) {
    std::string saida, linhas;
    abretela(modotela{}, &saida);
    relator relatos;
    tabela antes{}, atual;  // before the last command and after it
    atual.fill(GRAN_LIVRE);
    uint32_t versao = versaovolume;
    auto apos = [&](std::string_view linha) {
        antes = atual;
        atual = agora();
        if (versaovolume == versao) return relatos.esquece();
        versao = versaovolume;
        const relato r = relatos.relata(linha);
        const tabela& depois = atual;
        SCOPED_TRACE(relatolinha(r));
        EXPECT_FALSE(r.tomados.empty() && r.devolvidos.empty());
        if (!r.tomados.empty()) {
            EXPECT_EQ(cadeia(depois, r.tomados[0]), r.tomados);
        }
        if (!r.devolvidos.empty()) {
            EXPECT_EQ(cadeia(antes, r.devolvidos[0]), r.devolvidos);
        }
        for (int g = 0; g < NUM_GRAN; ++g) {
            const bool tomado = std::count(r.tomados.begin(), r.tomados.end(), g) > 0;
            const bool devolvido = std::count(r.devolvidos.begin(), r.devolvidos.end(), g) > 0;
            if (tomado) {
                EXPECT_EQ(antes[g], GRAN_LIVRE) << g;
            } else if (devolvido) {
                EXPECT_EQ(depois[g], GRAN_LIVRE) << g;
            } else {
                EXPECT_EQ(antes[g], depois[g]) << g;
            }
        }
        linhas += relatolinha(r);
    };
    leitor l(entrada);
    rodashell(l, false, apos);
    fechatela();
    return linhas;
}

TEST(Relato, EachStepIsWhatTheTableShowsBeforeAndAfterIt) {
    EXPECT_EQ(confere("criad docs\ncriaa docs\\carta.txt\n600\ncriaa nota\n1500\nverd\nmapa\n"
                      "deletaa docs\\carta.txt\ncriaa b.txt\n2000\ncriad docs\ndeletaa nota\n"
                      "criad c\ncriaa grande\n999999\ndeletad docs\ndeletad c\n"),
              "--- passo 1: criad docs: granulo 0 (primeiro livre)\n"
              "--- passo 2: criaa docs\\carta.txt: granulos 1, 2 (primeiro livre)\n"
              "--- passo 3: criaa nota: granulos 3, 4, 5 (primeiro livre)\n"
              "--- passo 4: deletaa docs\\carta.txt: granulos 1, 2 livres\n"
              "--- passo 5: criaa b.txt: granulos 1, 2, 6, 7 (primeiro livre, num buraco, "
              "reusando os liberados no passo anterior)\n"
              "--- passo 6: deletaa nota: granulos 3, 4, 5 livres\n"
              "--- passo 7: criad c: granulo 3 (primeiro livre, num buraco, reusando o liberado "
              "no passo anterior)\n"
              "--- passo 8: deletad docs: granulo 0 livre\n"
              "--- passo 9: deletad c: granulo 3 livre\n");
    // A random session: creations and deletions anywhere, the table filled and emptied.
    std::mt19937 acaso(1999);
    const char* nomes[] = {"a", "b.txt", "d1", "d1\\x", "d1\\y.c", "d2", "d2\\z"};
    std::string entrada;
    for (int i = 0; i < 400; ++i) {
        const std::string nome = nomes[acaso() % 7];
        switch (acaso() % 4) {
        case 0: entrada += "criad " + nome + "\n"; break;
        case 1:
            entrada += "criaa " + nome + "\n" + std::to_string(1 + acaso() % 40000) + "\n";
            break;
        case 2: entrada += "deletaa " + nome + "\n"; break;
        default: entrada += "deletad " + nome + "\n"; break;
        }
    }
    const std::string passos = confere(entrada);
    EXPECT_GT(std::count(passos.begin(), passos.end(), '\n'), 100);
}

// The entry of a step is its path as the volume file's reader spells it, a leading backslash's
// directory named "" included.
TEST(Relato, NamesTheEntryAsTheShellWritesIt) {
    std::string saida, entradas;
    abretela(modotela{}, &saida);
    relator relatos;
    uint32_t versao = versaovolume;
    leitor l(
        std::string("criad \ncriad \\docs\ncriaa \\docs\\a.txt\n600\ncriad d\ncriaa d\\b.c\n1\n"));
    rodashell(l, false, [&](std::string_view linha) {
        if (versaovolume == versao) return relatos.esquece();
        versao = versaovolume;
        entradas += relatos.relata(linha).entrada + "|";
    });
    fechatela();
    EXPECT_EQ(entradas, "|\\docs|\\docs\\a.txt|d|d\\b.c|");
}

// A JSON report for the page holds the same, with the sectors, and the line escaped as the volume
// file escapes a name.
TEST(Relato, TheJsonForThePageHoldsTheSame) {
    relato r;
    r.numero = 5;
    r.linha = "criaa b\\\x82.txt";
    r.entrada = "b\x82.txt";
    r.tamanho = 1500;
    r.tomados = {1, 2, 6};
    r.palavras = "granulos 1, 2, 6 (primeiro livre, num buraco)";
    EXPECT_EQ(
        relatojson(r),
        "{\"step\":5,\"line\":\"criaa b\\\\\\\\x82.txt\",\"entry\":\"b\\\\x82.txt\",\"dir\":false,"
        "\"size\":1500,\"taken\":[1,2,6],\"freed\":[],"
        "\"sectors_taken\":[11,12,16],\"sectors_freed\":[],"
        "\"words\":\"granulos 1, 2, 6 (primeiro livre, num buraco)\"}");
}

}  // namespace
}  // namespace zuno
