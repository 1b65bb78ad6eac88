#include "shell/shell.h"
#include "volume/caminho.h"

namespace zuno {

// The first space ends the command word; after it a backslash ends a component and a dot ends
// its name. Later spaces are ordinary characters of names, and the extension is what follows a
// component's last dot. Examples:
//   "criaa docs\carta.txt"  comando "criaa", z = 1, docs|"" and carta|txt
//   "verd"                  comando "verd", z = -1
//   "verd "                 z = 0, one empty component
//   "verd \docs"            z = 1, ""|"" and docs|""
//   "criaa carta.x.txt"     z = 0, carta|txt;  "a..b" a|b;  "a.b." a|""
//   "verd\docs x"           comando "verd\docs": dots and backslashes belong to the word
// Components above z keep what earlier lines left there; nothing reads them.
void analisalinha(std::string_view com_l) {
    const std::size_t espaco = com_l.find(' ');
    comando = com_l.substr(0, espaco);
    z = -1;
    if (espaco == std::string_view::npos) return;
    std::string_view resto = com_l.substr(espaco + 1);
    for (;;) {
        ++z;
        const std::size_t barra = resto.find('\\');
        const std::string_view c = resto.substr(0, barra);
        if (z < MAX_COMP) {  // not kept past the limit: conferecaminho refuses the path
            const std::size_t ponto = c.find('.');
            par_nome[z] = c.substr(0, ponto);
            par_ext[z] = ponto == std::string_view::npos ? "" : c.substr(c.rfind('.') + 1);
        }
        if (barra == std::string_view::npos) return;
        resto.remove_prefix(barra + 1);
    }
}

}  // namespace zuno
