// Long random sessions: commands over a small set of names, so that they collide, fill
// directories and the disk, and meet deep paths; plus lines of random bytes. The volume must
// keep every invariant after every command, and the loop must end cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/entrada/leitor.h"
#include "platform/saida/console.h"
#include "platform/sistema/relogio.h"
#include "shell/shell.h"
#include "volume/imagem.h"
#include "volume/verifica.h"
#include "volume/volume.h"

namespace {

// A session of 1000 lines; `cortes`, when given, gets the offsets where the session may be cut
// in two: lines that the loop reads as command lines. After a refused size answer the question
// goes on reading the lines that follow, until an accepted answer ends it; no cut falls there.
std::string sessao(std::mt19937& acaso, bool utf8, std::vector<std::size_t>* cortes = nullptr) {
    static const char* const comandos[] = {"criad",   "criad",   "criaa", "criaa",
                                           "deletad", "deletaa", "verd",  "arvore",
                                           "mapa",    "verset",  "ajuda", "xyz"};
    // Ten names and an empty one, so that lists fill up; now and then one that is too long.
    static const char* const nomesbytes[] = {
        "a", "b", "c.x", "d", "e.txt",        "f",         "g.h",
        "i", "j", "k",   "",  "abcdefgh.ijk", "abcdefghi", "a.bcde"};
    // The same in UTF-8 rounds, in characters of several bytes: at the limits by characters,
    // and the longest name and extension that fit, four bytes a character.
    static const char* const nomesutf8[] = {
        "\xC3\xA1",
        "b",
        "\xC3\xA7.x",
        "\xE4\xB8\xAD",
        "e\xCC\x81.txt",
        "f",
        "\xFF.h",
        "i",
        "j",
        "k",
        "",
        "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
        "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
        ".\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
        "ocupa\xC3\xA7\xC3\xA3oo",
        "a.\xC3\xA7\xC3\xA3oo"};
    static_assert(std::size(nomesbytes) == std::size(nomesutf8), "the same names, two ways");
    const std::size_t NOMES = std::size(nomesbytes);
    const std::size_t CURTOS = 11;  // the names that fit come first: ten and the empty one
    const char* const* nomes = utf8 ? nomesutf8 : nomesbytes;
    static const char* const tamanhos[] = {"1",      "512",         "513", "600", "20000",
                                           "131072", "0",           "-5",  "abc", "0x200",
                                           "010",    "99999999999", ""};
    std::string texto;
    bool pendente = false;
    for (int linha = 0; linha < 1000; ++linha) {
        if (cortes && !pendente) cortes->push_back(texto.size());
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
        if (l.compare(0, 5, "criaa") == 0) {
            const char* tamanho = tamanhos[acaso() % std::size(tamanhos)];
            texto += std::string(tamanho) + "\n";
            pendente = std::strtol(tamanho, nullptr, 0) <= 0;
        }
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
        zuno::rodashell(entrada, false, [&](std::string_view) {
            if (quebra.empty()) quebra = zuno::verificavolume();
        });
        zuno::fechatela();
        ASSERT_EQ(quebra, "");
        EXPECT_TRUE(entrada.acabou());
    }
}

// One session run whole, and the same session cut in two at a random command line: the first
// part run, its volume written out as text and read back into an emptied volume, the second
// part run on it. After the banner the second part prints exactly what the whole session
// printed for those lines, so the text kept everything that any command can see.
TEST(Aleatorio, SurvivesASaveAndALoad) {
    std::mt19937 acaso(2026);
    zuno::fixarelogio(zuno::date{1999, 5, 3}, zuno::time{7, 9, 0, 0});
    for (int rodada = 0; rodada < 40; ++rodada) {
        SCOPED_TRACE(rodada);
        bool utf8 = rodada % 2 == 1;
        const zuno::modotela modo =
            zuno::escolhemodo(false, nullptr, utf8 ? "UTF-8" : "ANSI_X3.4-1968", nullptr);
        std::vector<std::size_t> cortes;
        const std::string texto = sessao(acaso, utf8, &cortes);
        const std::size_t corte = cortes[acaso() % cortes.size()];
        auto roda = [&](const std::string& entrada, bool volumepronto) {
            std::string saida;
            zuno::abretela(modo, &saida);
            zuno::leitor l(entrada);
            if (volumepronto) zuno::rodasessao(l, false);
            else zuno::rodashell(l, false);
            zuno::fechatela();
            return saida;
        };
        const std::string inicio = roda("", false);  // the banner and one prompt
        const std::string inteira = roda(texto, false);
        const std::string primeira = roda(texto.substr(0, corte), false);

        const std::string imagem = zuno::escrevevolume();
        zuno::iniciavolume();
        std::string erro;
        ASSERT_TRUE(zuno::levolume(imagem, erro)) << erro;
        ASSERT_EQ(zuno::verificavolume(utf8), "");
        ASSERT_EQ(zuno::escrevevolume(), imagem);
        const std::string segunda = roda(texto.substr(corte), true);

        ASSERT_EQ(primeira.compare(0, inicio.size() - 1, inicio, 0, inicio.size() - 1), 0);
        ASSERT_EQ(inteira, primeira + segunda.substr(inicio.size()));
    }
    zuno::soltarelogio();
}

}  // namespace
