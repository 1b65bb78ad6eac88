#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/leitor.h"
#include "platform/relogio.h"
#include "shell/completa.h"
#include "shell/opcoes.h"
#include "shell/shell.h"

int main(int argc, char* argv[]) {
    std::setlocale(LC_CTYPE, "");
    zuno::opcoes o;
    if (int status = zuno::leopcoes(argc, argv, o)) return status;

    int fd = 0;
    if (!o.ajuda && !o.versao && o.roteiro && std::strcmp(o.roteiro, "-") != 0) {
        fd = zuno::abreentrada(o.roteiro);
        if (fd < 0) {
            std::fprintf(stderr, "zuno: cannot open '%s': %s\n", o.roteiro, std::strerror(errno));
            return 1;
        }
    }
    // As cat refuses it: every message would be read back as a command, without end.
    if (!o.ajuda && !o.versao && zuno::entradaehsaida(fd)) {
        std::fprintf(stderr, "zuno: %s: input file is output file\n", fd == 0 ? "-" : o.roteiro);
        return 1;
    }
    zuno::abretela(zuno::escolhemodo(isatty(1), std::getenv("NO_COLOR"), nl_langinfo(CODESET),
                                     std::getenv("TERM")));
    if (o.ajuda || o.versao) {
        if (o.ajuda) zuno::mostrauso();
        else zuno::mostraversao();
        zuno::fechatela();
        return 0;
    }
    if (o.relogiofixo) zuno::fixarelogio(o.data, o.hora);
    zuno::leitor entrada(fd);
    bool entradaterminal = isatty(fd);
    // The line editor reads stdin; a terminal shows what is typed by itself, so no echo there.
    // Typed at a terminal, Ctrl-C abandons a line whatever stdout is (zuno | tee log).
    if (fd == 0 && entradaterminal && isatty(1))
        entrada.usateclado(zuno::completa,
                           zuno::escolhehistorico(std::getenv("ZUNO_HISTFILE"),
                                                  std::getenv("XDG_STATE_HOME"),
                                                  std::getenv("HOME")));
    else if (fd == 0 && entradaterminal)
        entrada.usainterrupcao();
    entrada.ecoa(o.eco && !entradaterminal);
    zuno::rodashell(entrada, entradaterminal);
    zuno::fechatela();
    return 0;
}
