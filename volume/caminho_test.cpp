#include "volume/caminho.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/comandos.h"
#include "platform/saida/console.h"
#include "shell/shell.h"
#include "volume/verifica.h"

namespace zuno {
namespace {

class Caminho : public testing::Test {
protected:
    std::string saida;
    void SetUp() override {
        abretela(modotela{}, &saida);
        iniciavolume();
        // RAIZ: docs, docs.old, and docs\cartas
        for (const char* linha : {"criad docs", "criad docs.old", "criad docs\\cartas"}) {
            analisalinha(linha);
            criad();
        }
        ASSERT_EQ(verificavolume(), "");
        descarrega();
        saida.clear();
    }
    int16_t anda(const char* linha, int16_t (*walk)(int16_t)) {
        analisalinha(linha);
        int16_t r = walk(z);
        descarrega();
        return r;
    }
};

// The strict walk: buscadir names the first missing component; descedir walks alike, says
// where it stopped, and prints nothing.
TEST_F(Caminho, SilentWalkStopsWhereTheStrictWalkReports) {
    struct caso {
        const char* linha;
        int16_t falta;         // descedir(z): z, or the first component not found
        const char* chegada;   // the whole name of atual after it
        const char* mensagem;  // buscadir's
    };
    const caso casos[] = {
        {"x docs\\cartas\\y", 2, "cartas", ""},
        {"x docs.old\\y", 1, "docs.old", ""},
        {"x docs.x.old\\y", 1, "docs.old", ""},  // docs|old, as the tokenizer splits it
        {"x docs.\\cartas\\y", 2, "cartas", ""},
        {"x docs\\novo\\velho\\y", 1, "docs",
         "Erro: Subdiretorio novo. nao existe na estrutura.\n"},
        {"x Docs\\y", 0, "RAIZ.ZUN", "Erro: Subdiretorio Docs. nao existe na estrutura.\n"},
        {"x y", 0, "RAIZ.ZUN", ""},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.linha);
        for (int16_t (*walk)(int16_t) : {descedir, buscadir}) {
            saida.clear();
            const int16_t r = anda(c.linha, walk);
            EXPECT_EQ(r, walk == descedir ? c.falta : *c.mensagem ? 1 : 0);
            EXPECT_EQ(std::string(atual->nome) + (atual->ext[0] ? "." : "") + atual->ext,
                      c.chegada);
            EXPECT_EQ(saida, walk == descedir ? "" : c.mensagem);
        }
    }
}

TEST_F(Caminho, LenientWalkGoesOnPastAMiss) {
    EXPECT_EQ(anda("x docs\\x\\cartas\\velho", percorredir), 1);
    EXPECT_STREQ(atual->nome, "cartas");
    EXPECT_EQ(anda("x x\\docs\\y", percorredir), 1);
    EXPECT_STREQ(atual->nome, "docs");
    EXPECT_EQ(anda("x docs\\cartas\\y", percorredir), 0);
    EXPECT_STREQ(atual->nome, "cartas");
    EXPECT_EQ(anda("x y", percorredir), 0);
    EXPECT_EQ(atual, raiz);
    EXPECT_EQ(saida, "");
}

TEST_F(Caminho, RefusesPathsBeyondTheLimits) {
    struct caso {
        const char* linha;
        int16_t medida;  // medecaminho's, which conferecaminho prints
    };
    const caso casos[] = {
        {"x a\\b\\c\\d\\e\\f\\g\\h\\i\\j", CABE},
        {"x a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k", COMPONENTES_DEMAIS},
        {"x abcdefgh.ijk", CABE},
        {"x abcdefghi", NOME_LONGO},
        {"x a.ijkl", NOME_LONGO},
        {"x a.bcdef.ijk", CABE},  // the extension is what follows the last dot
        {"x ok\\abcdefghi\\ok", NOME_LONGO},
        {"x abcdefghi\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k", COMPONENTES_DEMAIS},
    };
    // The messages write the limits out (a format is a literal); they must name the constants.
    const std::string mensagens[] = {
        "", "Erro: Caminho com mais de " + std::to_string(MAX_COMP) + " componentes\n",
        "Erro: Nome com mais de " + std::to_string(MAX_NOME) +
            " caracteres ou extensao com mais de " + std::to_string(MAX_EXT) + "\n"};
    for (const caso& c : casos) {
        SCOPED_TRACE(c.linha);
        saida.clear();
        analisalinha(c.linha);
        EXPECT_EQ(medecaminho(), c.medida);
        descarrega();
        EXPECT_EQ(saida, "");
        EXPECT_EQ(conferecaminho(), c.medida == CABE ? 0 : 1);
        descarrega();
        EXPECT_EQ(saida, mensagens[c.medida]);
    }
}

// In UTF-8 the limits count characters (platform/saida/texto.h), and the fields keep the longest
// name and extension that pass, four bytes a character, whole.
TEST_F(Caminho, CountsCharactersInUtf8AndKeepsTheLongestWhole) {
    struct caso {
        const char* linha;
        int16_t utf8;   // conferecaminho's result in UTF-8
        int16_t bytes;  // and in bytes
    };
    const caso casos[] = {
        {"x ocupa\xC3\xA7\xC3\xA3o.\xC3\xA7\xC3\xA3o", 0, 1},
        {"x ocupa\xC3\xA7\xC3\xA3oo", 1, 1},
        {"x a.\xC3\xA7\xC3\xA3oo", 1, 1},
        {"x ab\xFF"
         "cdefg",
         0, 0},  // an invalid byte is one character
        {"x ab\xFF"
         "cdefgh",
         1, 1},
        {"x e\xCC\x81"
         "abcdef",
         0, 1},  // a combining accent is a character of its own
        {"x e\xCC\x81"
         "abcdefg",
         1, 1},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.linha);
        analisalinha(c.linha);
        abretela(escolhemodo(false, nullptr, "UTF-8", nullptr), &saida);
        EXPECT_EQ(conferecaminho(), c.utf8);
        abretela(modotela{}, &saida);
        EXPECT_EQ(conferecaminho(), c.bytes);
        // A lab's rule, whatever the console's mode.
        limitesfixos = true;
        for (const bool utf8 : {true, false}) {
            limitesutf8 = utf8;
            EXPECT_EQ(conferecaminho(), utf8 ? c.utf8 : c.bytes);
            abretela(escolhemodo(false, nullptr, "UTF-8", nullptr), &saida);
            EXPECT_EQ(conferecaminho(), utf8 ? c.utf8 : c.bytes);
            abretela(modotela{}, &saida);
        }
        limitesfixos = false;
    }

    const std::string riso = "\xF0\x9F\x98\x80";  // one character of four bytes
    std::string nome, ext;
    for (int i = 0; i < MAX_NOME; ++i) nome += riso;
    for (int i = 0; i < MAX_EXT; ++i) ext += riso;
    abretela(escolhemodo(false, nullptr, "UTF-8", nullptr), &saida);
    const std::string linha = "criad " + nome + "." + ext;  // the parsed parts view it
    analisalinha(linha);
    criad();
    descarrega();
    abretela(modotela{}, &saida);
    ASSERT_EQ(saida.find("Erro"), std::string::npos) << saida;
    EXPECT_EQ(raiz->dir->pont->nome, nome);
    EXPECT_EQ(raiz->dir->pont->ext, ext);
}

}  // namespace
}  // namespace zuno
