/*
 * Holds the fixed text of two screens as literal formats, with no input and no state of its own.
 * The title is drawn by pairs of textcolor and cprintf, in which the colour must be set before its
 * piece is written; the help is one single printf with plain "\n" line ends.
 */
#include "platform/saida/console.h"
#include "shell/shell.h"

namespace zuno {

// Four lines of a picture in 22 pieces, each in its own colour. Leaves colour 3 (cyan) set.
// Each piece is the format itself, so that its "\r\n" is the console's line end.
void titulo() {
    // The pieces left of the balloon fill 14 columns in the first two rows (5+4+5, then 4+2+3+5),
    // so a piece that changes width shifts the frame of its row.
    textcolor(13);
    cprintf(" \\|/ "_f);
    textcolor(14);
    cprintf("____"_f);
    textcolor(13);
    cprintf(" \\|/ "_f);
    textcolor(4);
    cprintf(",---------.\r\n"_f);
    textcolor(13);
    cprintf("  @~"_f);
    textcolor(14);
    cprintf("/ "_f);
    textcolor(10);
    cprintf(",. "_f);
    textcolor(13);
    cprintf("\\~@  "_f);
    textcolor(4);
    cprintf("| "_f);
    textcolor(10);
    cprintf("ZUNO!!!"_f);
    textcolor(4);
    cprintf(" |\r\n"_f);
    textcolor(13);
    cprintf(" /_"_f);
    textcolor(14);
    cprintf("( "_f);
    textcolor(4);
    cprintf("\\__/ "_f);
    textcolor(14);
    cprintf(")"_f);
    textcolor(13);
    cprintf("_\\"_f);
    textcolor(4);
    cprintf("  )--------'\r\n"_f);
    textcolor(3);
    cprintf("----"_f);
    textcolor(14);
    cprintf("\\__"_f);
    textcolor(4);
    cprintf("U"_f);
    textcolor(14);
    cprintf("_/"_f);
    textcolor(3);
    cprintf("-----------\r\n\r\n"_f);
}

// The row of mapa reaches its arrow by tabs: with stops of eight, 4 letters and three tabs lead to
// column 24, and the blank puts the arrow at 25, as after clear and its 20 blanks.
void ajuda() {
    printf(
        "\nZUNO - Ajuda\n"
        "============\n"
        "criad [path\\]diretorio   -> cria diretorio\n"
        "criaa [path\\]arquivo     -> cria arquivo\n"
        "deletad [path\\]diretorio -> deleta diretorio\n"
        "deletaa [path\\]arquivo   -> deleta arquivo\n"
        "verd [path]              -> mostra diretorio\n"
        "verset [path\\]arquivo   -> mostra granulos ocupados pelo arquivo\n"
        "arvore                   -> arvore de diretorios\n"
        "mapa\t\t\t -> mostra tabela de granulos\n"
        "clear                    -> limpa a tela\n"
        "shutdown                 -> finaliza o sistema\n\n"_f);
}

}  // namespace zuno
