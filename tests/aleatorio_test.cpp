// Long random sessions: commands over a small set of names, so that they collide, fill
// directories and the disk, and meet deep paths; plus lines of random bytes. The volume must
// keep every invariant after every command, and the loop must end cleanly.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "platform/console.h"
#include "platform/leitor.h"
#include "shell/shell.h"
#include "volume/verifica.h"
#include "volume/volume.h"

namespace {

std::string sessao(std::mt19937& acaso, bool utf8) {
    static const char* const comandos[] = {"criad", "criad", "criaa", "criaa", "deletad", "deletaa",
                                           "verd", "arvore", "mapa", "verset", "ajuda", "xyz"};
    // Ten names and an empty one, so that lists fill up; now and then one that is too long.
    static const char* const nomesbytes[] = {"a", "b", "c.x", "d", "e.txt", "f", "g.h", "i", "j",
                                             "k", "", "abcdefgh.ijk", "abcdefghi", "a.bcde"};
    // The same in UTF-8 rounds, in characters of several bytes: at the limits by characters,
    // and the longest name and extension that fit, four bytes a character.
    static const char* const nomesutf8[] = {
        "\xC3\xA1", "b", "\xC3\xA7.x", "\xE4\xB8\xAD", "e\xCC\x81.txt", "f", "\xFF.h", "i", "j", "k",
        "",
        "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
        "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
        ".\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
        "ocupa\xC3\xA7\xC3\xA3oo", "a.\xC3\xA7\xC3\xA3oo"};
    static_assert(std::size(nomesbytes) == std::size(nomesutf8), "the same names, two ways");
    const std::size_t NOMES = std::size(nomesbytes);
    const std::size_t CURTOS = 11;  // the names that fit come first: ten and the empty one
    const char* const* nomes = utf8 ? nomesutf8 : nomesbytes;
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
        std::string l = comandos[acaso() % std::size(comandos)];
        if (acaso() % 8 != 0) {
            l += ' ';
            // Mostly shallow paths over few names, so that they lead somewhere; a few very deep,
            // up to one component past the limit.
            int profundidade = acaso() % 20 == 0 ? static_cast<int>(acaso() % (zuno::MAX_COMP + 2))
                                                  : static_cast<int>(acaso() % 3);
            for (int i = 0; i <= profundidade; ++i) {
                if (i) l += '\\';
                // Now and then one too long; below the first component, few names.
                l += nomes[acaso() % 30 == 0 ? CURTOS + acaso() % (NOMES - CURTOS)
                                             : acaso() % (i == 0 ? CURTOS : 3)];
            }
        }
        texto += l + '\n';
        if (l.compare(0, 5, "criaa") == 0)
            texto += std::string(tamanhos[acaso() % std::size(tamanhos)]) + "\n";
    }
    return texto;
}

TEST(Aleatorio, KeepsTheVolumeSound) {
    std::mt19937 acaso(1999);
    for (int rodada = 0; rodada < 40; ++rodada) {
        SCOPED_TRACE(rodada);
        std::string saida;
        bool utf8 = rodada % 2 == 1;
        const char* codeset = utf8 ? "UTF-8" : "ANSI_X3.4-1968";
        zuno::abretela(zuno::escolhemodo(false, nullptr, codeset, nullptr), &saida);
        zuno::leitor entrada(sessao(acaso, utf8));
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
