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
    const char* const fim = com_l.data() + com_l.size();
    const char* p = com_l.data();
    while (p != fim && *p != ' ') ++p;
    comando = std::string_view(com_l.data(), static_cast<std::size_t>(p - com_l.data()));
    z = -1;
    if (p == fim) return;
    for (const char* c = p + 1;; c = p + 1) {  // one pass over each component: c to p
        ++z;
        const char *primeiro = nullptr, *ultimo = nullptr;  // its dots
        for (p = c; p != fim && *p != '\\'; ++p) {
            if (*p != '.') continue;
            if (!primeiro) primeiro = p;
            ultimo = p;
        }
        if (z < MAX_COMP) {  // not kept past the limit: conferecaminho refuses the path
            par_nome[z] =
                std::string_view(c, static_cast<std::size_t>((primeiro ? primeiro : p) - c));
            par_ext[z] =
                ultimo ? std::string_view(ultimo + 1, static_cast<std::size_t>(p - ultimo - 1))
                       : std::string_view();
        }
        if (p == fim) return;
    }
}

}  // namespace zuno
