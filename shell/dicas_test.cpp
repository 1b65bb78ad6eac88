/*
 * Runs a table of words through dicapara and compares the full hint text, so rewording a hint in
 * dicas.cpp means changing its row here too. The last rows with a hint also depend on the words
 * that palavrasdecomando returns.
 */
#include "shell/dicas.h"

#include <gtest/gtest.h>

namespace zuno {
namespace {

TEST(Dicas, TheWordsOfOtherShellsPointToTheirOwn) {
    struct caso {
        const char* palavra;
        const char* dica;  // empty: none
    };
    // "lsx" and "l" get nothing because table words are compared whole, and "vers" because a
    // lower-case word is not looked up among the commands; "Ver" is, and matches ver rather than
    // verd.
    const caso casos[] = {
        {"help", "Dica: ajuda lista os comandos deste sistema."},
        {"HELP", "Dica: ajuda lista os comandos deste sistema."},
        {"ls", "Dica: verd lista um diretorio (verd docs); ajuda lista os comandos."},
        {"Dir", "Dica: verd lista um diretorio (verd docs); ajuda lista os comandos."},
        {"mkdir", "Dica: criad cria um diretorio (criad docs); ajuda lista os comandos."},
        {"exit", "Dica: shutdown encerra o sistema."},
        {"cls", "Dica: clear limpa a tela."},
        {"rm", "Dica: deletaa apaga um arquivo; ajuda lista os comandos."},
        {"CRIAD", "Dica: os comandos se escrevem em minusculas: criad."},
        {"Verd", "Dica: os comandos se escrevem em minusculas: verd."},
        {"Ver", "Dica: os comandos se escrevem em minusculas: ver."},
        // No hint: a word no shell knows, part of one, one with its path, the empty word.
        {"xyz", ""},
        {"l", ""},
        {"lsx", ""},
        {"verd\\docs", ""},
        {"vers", ""},
        {"", ""},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.palavra);
        EXPECT_EQ(dicapara(c.palavra), c.dica);
    }
}

}  // namespace
}  // namespace zuno
