#include "platform/entrada/regras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/saida/console.h"

#ifdef ZUNO_COM_READLINE
#include <readline/readline.h>
#endif

namespace zuno {
namespace {

using linhas = std::vector<std::string>;

TEST(Regras, WhatJoinsTheHistory) {
    struct caso {
        linhas antes;
        const char* linha;
        bool entra;
    };
    const caso casos[] = {
        {{}, "ver", true},
        {{}, "", false},
        {{"ver"}, "ver", false},         // the same as the line before
        {{"ver"}, "ver ", true},         // not quite the same
        {{"ver", "mapa"}, "ver", true},  // as an older line: it joins again
        {{"ver", "mapa"}, "", false},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.linha);
        linhas h = c.antes;
        EXPECT_EQ(poenohistorico(h, c.linha), c.entra);
        linhas depois = c.antes;
        if (c.entra) depois.push_back(c.linha);
        EXPECT_EQ(h, depois);
        const std::string* ultima = c.antes.empty() ? nullptr : &c.antes.back();
        EXPECT_EQ(entranohistorico(c.linha, ultima), c.entra);
    }
}

TEST(Regras, TheHistoryKeepsTheNewestMaxHistoricoLines) {
    linhas h;
    for (int i = 0; i <= MAX_HISTORICO; ++i) EXPECT_TRUE(poenohistorico(h, std::to_string(i)));
    ASSERT_EQ(h.size(), static_cast<std::size_t>(MAX_HISTORICO));
    EXPECT_EQ(h.front(), "1");  // "0", the oldest, went
    EXPECT_EQ(h.back(), std::to_string(MAX_HISTORICO));
    EXPECT_FALSE(poenohistorico(h, h.back()));
    EXPECT_EQ(h.front(), "1");
}

TEST(Regras, TabAppliesTheChoicesThatBeginAsTyped) {
    const escolhas comandos{0, {{"criaa", "criaa", true}, {"criad", "criad", true}}};
    const escolhas dir{5, {{"cão", "cão", false}, {"céu\\", "céu\\", false}}};
    const escolhas um{5, {{"docs\\", "docs\\", false}}};
    const escolhas arquivo{8, {{"a.txt", "a.txt", true}}};
    // A path with a blank: the choice begins at 5, before the word readline completes (at 10).
    const escolhas branco{5, {{"meu dir\\", "meu dir\\", false}, {"meu doc", "meu doc", false}}};
    // A directory to go into, alone and beside a file of its name.
    const escolhas desce{6, {{"docs", "docs\\", false, true}}};
    const escolhas ambos{8, {{"docs", "docs\\", false, true}, {"docs", "docs", false}}};
    // Names from a volume's file that hold control characters: ESC, and 9B, a control to an
    // 8-bit terminal only.
    const escolhas controle{8, {{"c\x1b[2Jd.txt", "c?[2Jd.txt", true}}};
    const escolhas csi{8,
                       {{"c\x9b"
                         "2Jd.txt",
                         "c?2Jd.txt", true}}};
    const escolhas pasta{5, {{"x\x1b[2J", "x?[2J\\", false, true}}};
    struct caso {
        const char* antes;
        std::size_t de;
        const escolhas& e;
        bool utf8;
        linhas casam;
        const char* comum;
        bool espaco;
    };
    const caso casos[] = {
        {"cri", 0, comandos, true, {"criaa", "criad"}, "cria", false},
        {"verd c", 5, dir, true, {"cão", "céu\\"}, "c", false},       // never half of "ã"
        {"verd c", 5, dir, false, {"cão", "céu\\"}, "c\xC3", false},  // bytes: a byte is one
        {"verd d", 5, um, true, {"docs\\"}, "docs\\", false},
        {"deletaa a", 8, arquivo, true, {"a.txt"}, "a.txt", true},
        {"verd meu d", 9, branco, true, {"dir\\", "doc"}, "d", false},
        {"verd mau d", 9, branco, true, {}, "", false},  // what stands before the word differs
        {"verd d", 4, um, true, {}, "", false},          // the word begins before the choices
        {"criaa d", 6, desce, true, {"docs\\"}, "docs\\", false},
        {"deletaa d", 8, ambos, true, {"docs", "docs"}, "docs", false},
        // What goes in the line stops before a control character, with no space or "\".
        {"deletaa c", 8, controle, true, {"c\x1b[2Jd.txt"}, "c", false},
        {"deletaa c",
         8,
         csi,
         false,
         {"c\x9b"
          "2Jd.txt"},
         "c",
         false},
        {"deletaa c",
         8,
         csi,
         true,
         {"c\x9b"
          "2Jd.txt"},
         "c\x9b"
         "2Jd.txt",
         true},
        {"verd x", 5, pasta, true, {"x\x1b[2J\\"}, "x", false},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.antes);
        aplicacaotab a = aplicatab(c.antes, c.de, c.e, c.utf8);
        EXPECT_EQ(a.casam, c.casam);
        EXPECT_EQ(a.mostradas.size(), c.casam.size());
        EXPECT_EQ(a.comum, c.comum);
        EXPECT_EQ(a.espaco, c.espaco);
    }
}

TEST(Regras, WhatATabDoesToTheLine) {
    std::string saida;
    abretela(escolhemodo(true, nullptr, "UTF-8", "xterm"), &saida);
    const escolhas comandos{0, {{"criad", "criad", true}, {"criaa", "criaa", true}}};
    const escolhas um{5, {{"docs\\", "docs\\", false}}};
    const escolhas cria{0, {{"criad", "criad", true}}};
    const escolhas esc{5, {{"a\x1b[2Jb", "a\x1b[2Jb", false}, {"ab", "ab", false}}};
    const escolhas nada{0, {}};
    struct caso {
        const char* antes;
        const escolhas& e;
        bool repetido;
        int faz;
        std::size_t de;
        const char* texto;
        linhas lista;
    };
    const caso casos[] = {
        {"cri", comandos, false, efeitotab::TROCA, 0, "cria", {}},
        {"cria", comandos, false, efeitotab::NADA, 0, "", {}},  // already what they share
        {"cria", comandos, true, efeitotab::LISTA, 0, "", {"criaa", "criad"}},  // sorted
        {"cria", cria, false, efeitotab::TROCA, 0, "criad ", {}},
        {"criad ", cria, false, efeitotab::NADA, 0, "", {}},  // no word: no choice
        {"verd d", um, false, efeitotab::TROCA, 5, "docs\\", {}},
        {"verd docs\\", um, true, efeitotab::LISTA, 0, "", {"docs\\"}},  // one alone: as comum
        {"verd a", esc, true, efeitotab::LISTA, 0, "", {"a?[2Jb", "ab"}},
        {"x", nada, true, efeitotab::NADA, 0, "", {}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.antes);
        efeitotab t = decidetab(c.antes, c.e, c.repetido, true);
        EXPECT_EQ(t.faz, c.faz);
        EXPECT_EQ(t.de, c.de);
        EXPECT_EQ(t.texto, c.texto);
        EXPECT_EQ(t.lista, c.lista);
    }
    abretela(escolhemodo(false, nullptr, "UTF-8", nullptr), &saida);
}

struct disposicao {
    linhas nomes;
    std::size_t colunas;
    bool utf8;
    linhas fileiras;
};

const disposicao disposicoes[] = {
    {{"criaa", "criad"}, 80, true, {"criaa  criad  "}},
    {{"a", "b", "c", "d", "e"}, 10, true, {"a  c  e", "b  d  "}},   // down, then across
    {{"a", "b", "c", "d", "e"}, 9, true, {"a  d", "b  e", "c  "}},  // 3 would fill the row
    {{"a", "b"}, 3, true, {"a", "b"}},                    // one column fills it: one it stays
    {{"abcdefghij", "b"}, 8, true, {"abcdefghij", "b"}},  // wider than the screen
    {{"中文", "ab"}, 80, true, {"中文  ab    "}},         // 4 columns, 6 bytes
    {{"中文", "ab"}, 80, false, {"中文  ab      "}},
};

TEST(Regras, TheListInColumnsAsReadlineLaysItOut) {
    for (const disposicao& d : disposicoes) {
        SCOPED_TRACE(d.nomes[0] + " " + std::to_string(d.colunas));
        EXPECT_EQ(dispoelista(d.nomes, d.colunas, d.utf8), d.fileiras);
    }
}

#ifdef ZUNO_COM_READLINE
// The same lists, of ASCII names, through readline's own layout: the rule is readline's. Its
// output stream is the one it had at its first rl_initialize, so one file takes every list; no
// inputrc is read, so that its settings change nothing.
TEST(Regras, TheListIsReadlinesOwn) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    setenv("INPUTRC", "/dev/null", 1);
    rl_instream = stdin;
    rl_outstream = f;
    // readline sets the process's locale from the environment; the other tests want the C one.
    const std::string local = std::setlocale(LC_CTYPE, nullptr);
    rl_initialize();
    std::setlocale(LC_CTYPE, local.c_str());
    for (const disposicao& d : disposicoes) {
        if (!d.utf8 || d.nomes[0] == "中文") continue;
        SCOPED_TRACE(d.nomes[0] + " " + std::to_string(d.colunas));
        std::vector<char*> v{const_cast<char*>("")};
        int maior = 0;
        for (const std::string& n : d.nomes) {
            v.push_back(const_cast<char*>(n.c_str()));
            maior = std::max(maior, static_cast<int>(n.size()));
        }
        v.push_back(nullptr);
        const long de = std::ftell(f);
        rl_set_screen_size(100, static_cast<int>(d.colunas));
        rl_display_match_list(v.data(), static_cast<int>(d.nomes.size()), maior);
        std::fflush(f);
        std::string escrito(static_cast<std::size_t>(std::ftell(f) - de), '\0');
        std::fseek(f, de, SEEK_SET);
        ASSERT_EQ(std::fread(&escrito[0], 1, escrito.size(), f), escrito.size());
        std::string esperado = "\n";  // readline's own line end after the line being typed
        for (const std::string& l : d.fileiras) esperado += l + "\n";
        EXPECT_EQ(escrito, esperado);
    }
    std::fclose(f);
}
#endif

}  // namespace
}  // namespace zuno
