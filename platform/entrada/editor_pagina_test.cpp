#include "platform/entrada/editor_pagina.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zuno {
namespace {

// The command words "criaa" and "criad", as the shell's completion gives them.
escolhas completacria(const std::string& linha) {
    escolhas e;
    for (const char* p : {"criaa", "criad"})
        if (std::string(p).compare(0, linha.size(), linha) == 0) e.lista.push_back({p, p, true});
    return e;
}

const std::vector<std::string> HISTORICO = {"ver", "mapa"};

TEST(EditorPagina, KeysEditTheLine) {
    struct caso {
        const char* teclas;
        std::size_t usadas;  // of teclas; 0: all
        editorpagina::estado fase;
        const char* linha;
        bool comando = true;
    };
    using E = editorpagina;
    const caso casos[] = {
        {"abc\r", 0, E::LINHA, "abc"},
        {"abc\n", 0, E::LINHA, "abc"},
        {"abc\x7f\r", 0, E::LINHA, "ab"},
        {"c\xC3\xA3o\x7f\x7f\r", 0, E::LINHA, "c"},  // a character, not a byte
        {"c\xC3\xA3o\x1b[D\x1b[Dx\r", 0, E::LINHA, "cx\xC3\xA3o"},
        {"abc\x01x\r", 0, E::LINHA, "xabc"},
        {"abc\x1b[Hx\x1b[Fy\r", 0, E::LINHA, "xabcy"},
        {"abc\x1bOD\x02\x06x\r", 0, E::LINHA, "abxc"},
        {"ab cd\x17\r", 0, E::LINHA, "ab "},
        {"ab cd  \x17\r", 0, E::LINHA, "ab "},  // blanks, then the word
        {"abcd\x1b[D\x1b[D\x0b\r", 0, E::LINHA, "ab"},
        {"abcd\x1b[D\x1b[D\x15\r", 0, E::LINHA, "cd"},
        {"abc\x01\x04\r", 0, E::LINHA, "bc"},  // Ctrl-D on a line: Delete
        {"abc\x01\x1b[3~\r", 0, E::LINHA, "bc"},
        {"a\x1b[Zb\xC2\x85"
         "c\r",
         0, E::LINHA, "abc"},            // unknown keys and C1 do nothing
        {"abc\x1b\r", 0, E::LENDO, ""},  // ESC takes the next character as its own key
        {"\x04", 0, E::FIM, ""},
        {"\x04ver\r", 1, E::FIM, ""},
        {"ab\x03"
         "cd\r",
         0, E::INTERROMPIDA, ""},             // what follows Ctrl-C is dropped with it
        {"ver\rmapa\r", 4, E::LINHA, "ver"},  // the next line stays for the next read
        {"abc", 0, E::LENDO, ""},
        // The history, as edited in this read.
        {"\x1b[A\r", 0, E::LINHA, "mapa"},
        {"\x1b[A\x1b[A\x1b[A\r", 0, E::LINHA, "ver"},  // the oldest stays
        {"\x1b[A\x1b[B\x1b[B\r", 0, E::LINHA, ""},
        {"x\x1b[A\x1b[B\r", 0, E::LINHA, "x"},
        {"\x1b[Ax\x1b[A\x1b[B\r", 0, E::LINHA, "mapax"},
        {"\x10\x0e\x10\r", 0, E::LINHA, "mapa"},
        // Tab, with the rules of regras.h.
        {"cri\t\r", 0, E::LINHA, "cria"},
        {"criad\t\r", 0, E::LINHA, "criad "},
        {"x\t\r", 0, E::LINHA, "x"},
        {"cri\t\r", 0, E::LINHA, "cri", false},     // the size answer completes nothing
        {"cria\x01\t\r", 0, E::LINHA, "criacria"},  // the word is what stands before the cursor
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.teclas)));
        editorpagina e(completacria, HISTORICO, true);
        e.comeca("#", c.comando, 80);
        const std::string teclas = c.teclas;
        EXPECT_EQ(e.recebe(teclas), c.usadas ? c.usadas : teclas.size());
        EXPECT_EQ(e.fase, c.fase);
        if (c.fase == E::LINHA) {
            EXPECT_EQ(e.linha, c.linha);
        }
    }
}

// What the terminal is sent, step by step, on a screen 4 columns wide: "#abc" fills a row, and
// the prompt's colours take no column.
#define P "\x1b[37m#\x1b[0m"
TEST(EditorPagina, DrawsTheWrappedLineAgainFromThePromptsRow) {
    struct passo {
        const char* teclas;
        const char* saida;
    };
    const passo passos[] = {
        {"", "\r\x1b[J" P "\r\x1b[1C"},
        {"abc", "\r\x1b[J" P "abc \r\r"},  // at the right edge: to the next row's start
        {"\x1b[D", "\x1b[1A\r\x1b[J" P "abc \r\x1b[1A\r\x1b[3C"},
        {"de", "\r\x1b[J" P "abdec\r\x1b[1C"},
        {"\x01", "\x1b[1A\r\x1b[J" P "abdec\x1b[1A\r\x1b[1C"},
        {"\x03", "^C\x1b[1B"},  // the cursor to the line's last row
    };
    editorpagina e(nullptr, HISTORICO, true);
    for (const passo& p : passos) {
        SCOPED_TRACE(testing::PrintToString(std::string(p.teclas)));
        if (*p.teclas) e.recebe(p.teclas);
        else e.comeca(P, true, 4);
        EXPECT_EQ(e.saida, p.saida);
        e.saida.clear();
    }
}
#undef P

// A resize: the cursor to the prompt's row first, then the line drawn once at the new width,
// the cursor where it stood in the line; with no read under way, nothing at all.
TEST(EditorPagina, AResizeDrawsTheLineOnceAtTheNewWidth) {
    editorpagina e(nullptr, HISTORICO, true);
    e.comeca("#", true, 4);
    e.recebe("abcdefg\x1b[D");  // "#abc" "defg", the cursor under the g
    e.saida.clear();
    e.volta();
    EXPECT_EQ(e.saida, "\x1b[1A\r");
    e.saida.clear();
    e.redimensiona(6);  // "#abcde" "fg"
    EXPECT_EQ(e.saida, "\r\x1b[J#abcdefg\r\x1b[1C");
    e.saida.clear();
    e.recebe("\r");
    e.saida.clear();
    e.volta();
    e.redimensiona(80);
    EXPECT_EQ(e.saida, "");
}

TEST(EditorPagina, ListsAndOthersLinesGoBelowTheLine) {
    editorpagina e(completacria, HISTORICO, true);
    e.comeca("#", true, 80);
    e.recebe("cria");
    e.saida.clear();
    e.recebe("\t\t");
    EXPECT_EQ(e.saida, "\r\r\ncriaa  criad  \r\n\r\x1b[J#cria\r\x1b[5C");
    e.saida.clear();
    e.mostra("zuno: no\n");
    EXPECT_EQ(e.saida, "\r\r\nzuno: no\r\n\r\x1b[J#cria\r\x1b[5C");
    e.saida.clear();
    e.larga();
    EXPECT_EQ(e.saida, "\r\r\n");
    EXPECT_EQ(e.fase, editorpagina::PARADO);
}

}  // namespace
}  // namespace zuno
