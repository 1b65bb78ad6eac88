#include "shell/shell.h"
#include "volume/caminho.h"

namespace zuno {

namespace {

void comecacomponente(int16_t i) {
    if (i >= MAX_COMP) return;  // not kept: conferecaminho refuses the path
    par_nome[i].clear();
    par_ext[i].clear();
}

}  // namespace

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
void analisalinha(const std::string& com_l) {
    int16_t ponto = 0;
    z = -1;
    comando.clear();
    for (char c : com_l) {
        if (z == -1) {
            if (c == ' ') {
                z = 0;
                comecacomponente(0);
            } else {
                comando += c;
            }
        } else if (c == '\\') {
            ++z;
            ponto = 0;
            comecacomponente(z);
        } else if (c == '.') {
            ponto = 1;
            if (z < MAX_COMP) par_ext[z].clear();
        } else if (z < MAX_COMP) {
            (ponto ? par_ext[z] : par_nome[z]) += c;
        }
    }
}

}  // namespace zuno
