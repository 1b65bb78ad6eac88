// The rules of a command line that both line editors follow, the terminal's (editor.cpp, over
// GNU readline) and the page's (editor_pagina.cpp): what joins the history, and how Tab's
// choices are applied and listed. Each is a plain function of its inputs; the editors read the
// keys and draw.
//
// Lines and choices are bytes; `utf8` says whether they are UTF-8 text (saidautf8), in which
// case a character is never cut and widths are larguratexto's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/entrada/editor.h"

namespace zuno {

// The characters that end the word Tab completes: blanks alone, so that a path is one word
// (a backslash or a dot never breaks it).
extern const char QUEBRAS_TAB[];

// Whether command line `linha` joins a history whose newest line is `ultima` (null while it is
// empty): it does unless it is empty or the same as that one.
bool entranohistorico(std::string_view linha, const std::string* ultima);

// `linha` joins `h` (oldest first) as entranohistorico says; the oldest line is dropped when h
// would hold more than MAX_HISTORICO. Returns whether it joined.
bool poenohistorico(std::vector<std::string>& h, const std::string& linha);

// Where the word that Tab completes begins in `antes`, the line up to the cursor: right after
// its last blank ("verd docs\ca": 5), or 0.
std::size_t iniciopalavra(std::string_view antes);

// Tab's choices, as they apply to the word that begins at `de` in the line up to the cursor.
struct aplicacaotab {
    std::vector<std::string> casam;      // each choice that applies, from `de` on
    std::vector<std::string> mostradas;  // the same, as the list shows them
    std::string comum;                   // the part all of them begin with, whole characters
    bool espaco = false;                 // one choice, and a space goes after it
};

// A choice applies when its text before `de` is the line's from e.inicio to `de` (a choice
// whose path holds a blank begins before the word); none does when `de` < e.inicio.
// comum: "cão" and "céu" share "c", not the first byte of "ã". One choice alone that is a
// directory to go into (escolha::barra) applies with its `\`, as readline gives a folder its
// "/": "criaa do" becomes "criaa docs\"; a directory and a file of one name stay two choices,
// and their common part has none. comum never holds a control character (texto.h): it stops
// before the first, with no space after it.
aplicacaotab aplicatab(std::string_view antes, std::size_t de, const escolhas& e, bool utf8);

// What a Tab does to the line, as readline does it with the shell's choices.
struct efeitotab {
    enum { NADA, TROCA, LISTA } faz = NADA;
    std::size_t de = 0;              // TROCA: `antes` from `de` on becomes `texto`
    std::string texto;               //        (comum, then the space if any)
    std::vector<std::string> lista;  // LISTA: the names to list, as listatab gives them
};

// `repetido`: the key before this Tab was a Tab that left the line as it was. Then the choices
// are listed (one alone as comum, as readline lists it); otherwise the word becomes comum (and
// the space), or nothing happens when it already is that, or when no choice applies.
efeitotab decidetab(std::string_view antes, const escolhas& e, bool repetido, bool utf8);

// The names of a list of choices in the order and the form the list shows them: sorted by
// their bytes (code points, in UTF-8), each as mostravel shows it on this stream.
std::vector<std::string> listatab(std::vector<std::string> nomes);

// The rows of the list on a screen `colunas` wide, as readline's rl_display_match_list lays it
// out: columns as wide as the widest name and two more, down the rows and then across, the
// last column unpadded (trailing blanks where a row is short); as many columns as fit, one fewer
// when they would fill the row exactly (a cursor at the right edge waits there to wrap), and at
// least one.
std::vector<std::string> dispoelista(const std::vector<std::string>& nomes, std::size_t colunas,
                                     bool utf8);

}  // namespace zuno
