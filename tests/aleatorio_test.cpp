// Long random sessions: commands over a small set of names, so that they collide, fill
// directories and the disk, and meet deep paths; plus lines of random bytes. The volume must
// keep every invariant after every command, and the loop must end cleanly.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/console.h"
#include "platform/leitor.h"
#include "shell/shell.h"
#include "volume/verifica.h"

namespace {

std::string sessao(std::mt19937& acaso) {
    static const char* const comandos[] = {"criad", "criad", "criaa", "criaa", "deletad", "deletaa",
                                           "verd", "arvore", "mapa", "verset", "ajuda", "xyz"};
    // Ten names and an empty one, so that lists fill up; now and then one that is too long.
    static const char* const nomes[] = {"a", "b", "c.x", "d", "e.txt", "f", "g.h", "i", "j", "k",
                                        "", "abcdefgh.ijk", "abcdefghi", "a.bcde"};
    static const char* const tamanhos[] = {"1", "512", "513", "600", "20000", "131072", "0",
                                           "-5", "abc", "0x200", "010", "99999999999", ""};
    std::string texto;
    for (int linha = 0; linha < 1000; ++linha) {
        if (acaso() % 40 == 0) {
            int n = static_cast<int>(acaso() % 80);
            for (int i = 0; i < n; ++i) texto += static_cast<char>(acaso() % 256);
            texto += '\n';
            continue;
        }
        std::string l = comandos[acaso() % 12];
        if (acaso() % 8 != 0) {
            l += ' ';
            // Mostly shallow paths over few names, so that they lead somewhere; a few very deep.
            int profundidade = acaso() % 20 == 0 ? static_cast<int>(acaso() % 12)
                                                  : static_cast<int>(acaso() % 3);
            for (int i = 0; i <= profundidade; ++i) {
                if (i) l += '\\';
                l += nomes[acaso() % 30 == 0 ? 11 + acaso() % 3 : acaso() % (i == 0 ? 11 : 3)];
            }
        }
        texto += l + '\n';
        if (l.compare(0, 5, "criaa") == 0) texto += std::string(tamanhos[acaso() % 13]) + "\n";
    }
    return texto;
}

TEST(Aleatorio, KeepsTheVolumeSound) {
    std::mt19937 acaso(1999);
    for (int rodada = 0; rodada < 40; ++rodada) {
        SCOPED_TRACE(rodada);
        std::string saida;
        zuno::abretela(zuno::modotela{}, &saida);
        zuno::leitor entrada(sessao(acaso));
        std::string quebra;
        zuno::rodashell(entrada, false, [&] {
            if (quebra.empty()) quebra = zuno::verificavolume();
        });
        zuno::fechatela();
        ASSERT_EQ(quebra, "");
        EXPECT_TRUE(entrada.acabou());
    }
}

}  // namespace
