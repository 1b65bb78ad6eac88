#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

#include "platform/console.h"
#include "platform/leitor.h"
#include "shell/completa.h"
#include "shell/shell.h"

int main() {
    std::setlocale(LC_CTYPE, "");
    zuno::abretela(zuno::escolhemodo(isatty(1), std::getenv("NO_COLOR"), nl_langinfo(CODESET),
                                     std::getenv("TERM")));
    zuno::leitor teclado(0);
    if (isatty(0) && isatty(1)) teclado.usateclado(zuno::completa);
    zuno::rodashell(teclado, isatty(0));
    zuno::fechatela();
    return 0;
}
