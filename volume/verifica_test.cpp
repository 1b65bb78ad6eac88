/*
 * Tests the volume's checker from both sides. The fixture builds one small volume through the
 * shell's commands and keeps pointers to its entries. One test expects an empty report from it;
 * the other damages it in one way at a time, compares the exact message, and puts the entries, the
 * table and the free count back before the next case.
 */
#include "volume/verifica.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "commands/comandos.h"
#include "platform/entrada/leitor.h"
#include "platform/saida/console.h"
#include "shell/shell.h"
#include "volume/caminho.h"
#include "volume/granulos.h"
#include "volume/volume.h"

namespace zuno {
namespace {

// The judge of every other test, judged: a sound volume passes, and each invariant broken by
// hand is named. The volume, made by the commands themselves:
//   RAIZ  dirs tmp (granule 3), docs (0);  files b (1 byte: 6), a.txt (513 bytes: 4 5)
//   docs  files carta.txt (600 bytes: 1 2)
class Verifica : public testing::Test {
protected:
    std::string saida;
    dados* docs = nullptr;
    dados* tmp = nullptr;
    dados* carta = nullptr;
    dados* a = nullptr;
    dados* b = nullptr;

    void SetUp() override {
        abretela(modotela{}, &saida);
        iniciavolume();
        // One size per criaa, in the order of the lines: carta.txt 600, a.txt 513, b 1.
        leitor tamanhos("600\n513\n1\n");
        for (const char* linha :
             {"criad docs", "criaa docs\\carta.txt", "criad tmp", "criaa a.txt", "criaa b"}) {
            analisalinha(linha);
            if (comando == "criad") criad();
            else criaa(tamanhos);
        }
        descarrega();
        // New entries go to the head, so each list runs against the order of creation: tmp before
        // docs, b before a.txt.
        tmp = raiz->dir->pont;
        docs = raiz->dir->prox->pont;
        b = raiz->arq->pont;
        a = raiz->arq->prox->pont;
        carta = docs->arq->pont;
        // The cases rely on this layout, granules going out lowest first: docs 0, carta.txt 1 and
        // 2, tmp 3, a.txt 4 and 5, b 6. Any mismatch here keeps the test body from running.
        ASSERT_STREQ(carta->nome, "carta");
        ASSERT_EQ(a->granulo, 4);
        ASSERT_EQ(b->granulo, 6);
    }

    void TearDown() override { iniciavolume(); }
};

TEST_F(Verifica, PassesASoundVolume) { EXPECT_EQ(verificavolume(), ""); }

TEST_F(Verifica, NamesEachBrokenInvariant) {
    struct caso {
        const char* oque;
        std::function<void()> quebra;  // changes fields and the table only; undone after
        const char* mensagem;
    };
    // Each message depends on the order of the checks. With b moved to granule 5, b is walked
    // first as the newest file and claims it, so the fault is reported against a.txt. The fixture
    // uses 7 of 256 granules, hence 249 free.
    const caso casos[] = {
        {"a count one too high", [&] { ++raiz->dircont; },
         "RAIZ dirs: list shorter than its count"},
        {"a list longer than its count", [&] { --docs->arqcont; },
         "RAIZ\\docs. files: list longer than its count"},
        {"a count past the limit", [&] { raiz->arqcont = MAX_ARQ + 1; },
         "RAIZ files: count out of bounds"},
        {"a duplicate name", [&] { std::strcpy(tmp->nome, "docs"); },
         "RAIZ dirs: two entries named docs"},
        {"a name too long", [&] { std::strcpy(b->nome, "abcdefghi"); },
         "RAIZ files: name too long"},
        {"a granule in two chains", [&] { b->granulo = 5; },
         "RAIZ\\a.txt: granule 5 has two owners"},
        {"a wrong free count", [&] { --glivres; }, "glivres 248 but 249 free"},
        {"a used granule that no entry owns",
         [&] {
             // Table and count change together, so the free count still agrees and the fault is
             // left for the ownership check.
             granulos[7] = GRAN_FIM;
             --glivres;
         },
         "granule 7 is used but owned by no entry"},
        {"a chain too short for its size", [&] { carta->tamanho = 1025; },
         "RAIZ\\docs.\\carta.txt: chain of 2 granules"},
        {"a chain too long for its size", [&] { a->tamanho = 512; },
         "RAIZ\\a.txt: chain of 2 granules"},
        {"a size past any chain", [&] { a->tamanho = INT32_MAX; },
         "RAIZ\\a.txt: chain of 2 granules"},
        {"a chain that does not rise",
         [&] {
             // The chain becomes 2 then 1; both stay in use, so the free count still agrees.
             carta->granulo = 2;
             granulos[2] = 1;
             granulos[1] = GRAN_FIM;
         },
         "RAIZ\\docs.\\carta.txt: chain does not rise"},
        {"a chain into a free granule", [&] { granulos[4] = 7; },
         "RAIZ\\a.txt: chain runs into a free granule"},
        {"a chain out of the table", [&] { b->granulo = NUM_GRAN; },
         "RAIZ\\b.: chain leaves the table"},
        {"a table value that is no granule", [&] { granulos[6] = NUM_GRAN; },
         "granule 6 holds 256"},
        {"a file with children", [&] { carta->dircont = 1; },
         "RAIZ\\docs.\\carta.txt: file holds entries"},
        {"a file of no size", [&] { b->tamanho = 0; }, "RAIZ\\b.: size not above 0"},
        {"a misnamed root", [&] { std::strcpy(raiz->ext, "ZUM"); }, "root misnamed"},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.oque);
        // Shallow copies keyed by address: they restore names, counts, sizes and list heads but
        // not the nodes, so a case must not alter a node.
        std::map<dados*, dados> entradas;
        for (dados* e : {raiz, docs, tmp, carta, a, b}) entradas[e] = *e;
        int16_t tabela[NUM_GRAN];
        std::memcpy(tabela, granulos, sizeof tabela);
        const int16_t livres = glivres;

        c.quebra();
        EXPECT_EQ(verificavolume(), c.mensagem);

        for (auto& [e, copia] : entradas) *e = copia;
        std::memcpy(granulos, tabela, sizeof tabela);
        glivres = livres;
        // Stops at once if a case was not fully undone, or later cases would report its damage.
        ASSERT_EQ(verificavolume(), "");
    }
}

}  // namespace
}  // namespace zuno
