#include "platform/console.h"
#include "shell/shell.h"

namespace zuno {

// Four lines of a picture in 22 pieces, each in its own colour. Leaves colour 3 (cyan) set.
// Each piece is the format itself, so that its "\r\n" is the console's line end.
void titulo() {
    textcolor(13);
    cprintf(" \\|/ ");
    textcolor(14);
    cprintf("____");
    textcolor(13);
    cprintf(" \\|/ ");
    textcolor(4);
    cprintf(",---------.\r\n");
    textcolor(13);
    cprintf("  @~");
    textcolor(14);
    cprintf("/ ");
    textcolor(10);
    cprintf(",. ");
    textcolor(13);
    cprintf("\\~@  ");
    textcolor(4);
    cprintf("| ");
    textcolor(10);
    cprintf("ZUNO!!!");
    textcolor(4);
    cprintf(" |\r\n");
    textcolor(13);
    cprintf(" /_");
    textcolor(14);
    cprintf("( ");
    textcolor(4);
    cprintf("\\__/ ");
    textcolor(14);
    cprintf(")");
    textcolor(13);
    cprintf("_\\");
    textcolor(4);
    cprintf("  )--------'\r\n");
    textcolor(3);
    cprintf("----");
    textcolor(14);
    cprintf("\\__");
    textcolor(4);
    cprintf("U");
    textcolor(14);
    cprintf("_/");
    textcolor(3);
    cprintf("-----------\r\n\r\n");
}

void ajuda() {
    printf("\nZUNO - Ajuda\n");
    printf("============\n");
    printf("criad [path\\]diretorio   -> cria diretorio\n");
    printf("criaa [path\\]arquivo     -> cria arquivo\n");
    printf("deletad [path\\]diretorio -> deleta diretorio\n");
    printf("deletaa [path\\]arquivo   -> deleta arquivo\n");
    printf("verd [path]              -> mostra diretorio\n");
    printf("verset [path\\]arquivo   -> mostra granulos ocupados pelo arquivo\n");
    printf("arvore                   -> arvore de diretorios\n");
    printf("mapa\t\t\t -> mostra tabela de granulos\n");
    printf("clear                    -> limpa a tela\n");
    printf("shutdown                 -> finaliza o sistema\n\n");
}

}  // namespace zuno
