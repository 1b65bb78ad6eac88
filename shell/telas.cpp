#include "platform/console.h"
#include "shell/shell.h"

namespace zuno {

// Four lines of a picture in 22 pieces, each in its own colour. Leaves colour 3 (cyan) set.
// Each piece is the format itself, so that its "\r\n" is the console's line end.
void titulo() {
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

void ajuda() {
    printf("\nZUNO - Ajuda\n"_f);
    printf("============\n"_f);
    printf("criad [path\\]diretorio   -> cria diretorio\n"_f);
    printf("criaa [path\\]arquivo     -> cria arquivo\n"_f);
    printf("deletad [path\\]diretorio -> deleta diretorio\n"_f);
    printf("deletaa [path\\]arquivo   -> deleta arquivo\n"_f);
    printf("verd [path]              -> mostra diretorio\n"_f);
    printf("verset [path\\]arquivo   -> mostra granulos ocupados pelo arquivo\n"_f);
    printf("arvore                   -> arvore de diretorios\n"_f);
    printf("mapa\t\t\t -> mostra tabela de granulos\n"_f);
    printf("clear                    -> limpa a tela\n"_f);
    printf("shutdown                 -> finaliza o sistema\n\n"_f);
}

}  // namespace zuno
