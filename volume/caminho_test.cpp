#include "volume/caminho.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/comandos.h"
#include "platform/console.h"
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

TEST_F(Caminho, StrictWalkNamesTheFirstMissingComponent) {
    EXPECT_EQ(anda("x docs\\cartas\\y", buscadir), 0);
    EXPECT_STREQ(atual->nome, "cartas");
    EXPECT_EQ(anda("x docs.old\\y", buscadir), 0);
    EXPECT_STREQ(atual->ext, "old");
    EXPECT_EQ(saida, "");
    EXPECT_EQ(anda("x docs\\novo\\velho\\y", buscadir), 1);
    EXPECT_EQ(saida, "Erro: Subdiretorio novo. nao existe na estrutura.\n");
    saida.clear();
    EXPECT_EQ(anda("x Docs\\y", buscadir), 1);
    EXPECT_EQ(saida, "Erro: Subdiretorio Docs. nao existe na estrutura.\n");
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
        const char* mensagem;
    };
    const char* COMP = "Erro: Caminho com mais de 10 componentes\n";
    const char* NOME = "Erro: Nome com mais de 8 caracteres ou extensao com mais de 3\n";
    const caso casos[] = {
        {"x a\\b\\c\\d\\e\\f\\g\\h\\i\\j", ""},
        {"x a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k", COMP},
        {"x abcdefgh.ijk", ""},
        {"x abcdefghi", NOME},
        {"x a.ijkl", NOME},
        {"x a.bcdef.ijk", ""},  // the extension is what follows the last dot
        {"x ok\\abcdefghi\\ok", NOME},
        {"x abcdefghi\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k", COMP},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.linha);
        saida.clear();
        analisalinha(c.linha);
        EXPECT_EQ(conferecaminho(), *c.mensagem ? 1 : 0);
        descarrega();
        EXPECT_EQ(saida, c.mensagem);
    }
}

// In UTF-8 the limits count characters (platform/texto.h), and the fields keep the longest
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
