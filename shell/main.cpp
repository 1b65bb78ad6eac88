#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

#include "platform/console.h"
#include "platform/leitor.h"
#include "shell/shell.h"

int main() {
    std::setlocale(LC_CTYPE, "");
    zuno::abretela(zuno::escolhemodo(isatty(1), std::getenv("NO_COLOR"), nl_langinfo(CODESET)));
    zuno::leitor teclado(0);
    zuno::rodashell(teclado, isatty(0));
    zuno::fechatela();
    return 0;
}
