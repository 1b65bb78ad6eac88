#include "shell/dicas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "shell/shell.h"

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

// Every word of another shell, and the command of this one that its hint names first: a hint
// that names the wrong command (rmdir's naming deletaa) reads as well as the right one.
TEST(Dicas, EachHintNamesTheCommandThatDoesItsWork) {
    const struct {
        const char* palavras;
        const char* comando;
    } casos[] = {
        {"help man h ? info", "ajuda"},
        {"ls dir ll", "verd"},
        {"cd pwd", "verd"},
        {"exit quit logout bye halt poweroff", "shutdown"},
        {"cls", "clear"},
        {"mkdir md", "criad"},
        {"rmdir rd", "deletad"},
        {"rm del erase", "deletaa"},
        {"touch", "criaa"},
        {"tree", "arvore"},
        {"cat type more less", "verd"},
        {"df free du", "mapa"},
        {"uname version", "ver"},
    };
    std::set<std::string> comandos;
    for (const palavracomando& c : palavrasdecomando()) comandos.insert(c.palavra);
    for (const auto& c : casos) {
        ASSERT_TRUE(comandos.count(c.comando)) << c.comando;
        std::istringstream palavras(c.palavras);
        for (std::string palavra; palavras >> palavra;) {
            SCOPED_TRACE(palavra);
            const std::string dica = dicapara(palavra);
            // The first word of the hint that is a command of this shell.
            std::istringstream texto(dica);
            std::string nomeado;
            for (std::string w; nomeado.empty() && texto >> w;) {
                while (!w.empty() && std::strchr("(.;:,", w.back())) w.pop_back();
                while (!w.empty() && w.front() == '(') w.erase(0, 1);
                if (comandos.count(w)) nomeado = w;
            }
            EXPECT_EQ(nomeado, c.comando) << dica;
        }
    }
}

}  // namespace
}  // namespace zuno
