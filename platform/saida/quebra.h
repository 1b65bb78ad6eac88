// Lines on a terminal narrower than they are: broken at a space, never inside a word.
//
// A terminal cuts a line wider than itself wherever its right edge falls, inside a word too.
// quebralinhas undoes only that: where the terminal would cut a word that fits on a row of
// its own, the space before the word becomes the line end, so that the word starts the next
// row at its left edge. Nothing else changes, and a line that fits, or whose edge falls
// between two words, reaches the screen as it was written:
//   - a word wider than the whole row is the terminal's to cut (moving it would not make it
//     whole): the map's row of cells;
//   - spaces are neither dropped nor moved: those that reach past the edge wrap as the terminal
//     wraps them (the word after them is whole), and those before a break stay, unseen, at
//     the end of its row;
//   - a row that holds nothing but spaces is not broken: a blank row would be all it gained.
// At 43 columns, "verd [path]              -> mostra diretorio" (44) becomes
//   "verd [path]              -> mostra" and "diretorio",
// and "       0 arquivo(s)       130560 bytes livres" (45) breaks before "livres".
//
// The text is measured as a terminal shows it: a word is what lies between spaces, tabs and
// line ends; an escape sequence takes no column (ESC [ H, clrscr's, sends the cursor home), nor
// does any other control character; a tab goes to the next multiple of 8; a character takes
// the columns that texto.h gives it (larguratexto), in UTF-8 or a byte each; "\r" and "\n" go
// back to the left edge (a terminal's output processing makes "\n" CR LF).
#pragma once

#include <cstddef>

namespace zuno {

// The row the cursor is on, as what has been written so far leaves it.
struct fileira {
    std::size_t colunas = 0;  // taken, up to the width: at the width the cursor waits at the edge
    bool comtexto = false;    // something other than spaces stands on it
};

// Breaks, in place, the lines of the `tamanho` bytes at `texto` for a terminal `largura` (> 0)
// columns wide on which they follow `f`, and moves `f` past them. Only spaces change, each
// into "\n". A break needs the space and the word after it in the same call: a word that an
// earlier call began, or that the next one ends, is measured by the part in this one.
void quebralinhas(char* texto, std::size_t tamanho, std::size_t largura, bool utf8, fileira& f);

}  // namespace zuno
