#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/disco.h"
#include "platform/leitor.h"
#include "platform/relogio.h"
#include "shell/completa.h"
#include "shell/opcoes.h"
#include "shell/shell.h"
#include "volume/granulos.h"
#include "volume/imagem.h"
#include "volume/volume.h"

namespace {

// The volume kept in FILE: read at start-up, saved after every command that changed it (in the
// page, where saves wait, as the program next waits for input: zuno::adiagravacao).
struct volumeguardado {
    const char* nome;       // FILE as given, for messages
    std::string caminho;    // the file that a save replaces
    uint32_t tentadas = 0;  // zuno::gtrocas at the last save, or the last that failed

    explicit volumeguardado(const char* n) : nome(n) {}

    // Locks FILE and reads the volume from it, or starts an empty one when there is none.
    // False after one line on stderr, with FILE untouched.
    bool abre() {
        caminho = zuno::resolvecaminho(nome);
        std::string texto, erro;
        bool certo = zuno::conferepasta(caminho, erro) && zuno::abretrava(caminho, erro);
        if (certo) {
            int lido = zuno::learquivo(caminho, texto, erro);
            zuno::iniciavolume();
            certo = lido >= 0 && (lido == 0 || zuno::levolume(texto, erro));
            if (!certo) zuno::soltatrava();
        }
        if (!certo) std::fprintf(stderr, "zuno: %s: %s\n", nome, erro.c_str());
        tentadas = zuno::gtrocas;
        return certo;
    }

    // After a command: a volume that changed is saved, unless the save may wait for the next
    // command (`adiavel` and zuno::adiagravacao); at the end of the session it may not. A failed
    // save costs one line on stderr (after what the command printed) and is tried again after
    // the next change, not after every command.
    void salva(bool adiavel) {
        if (zuno::gtrocas == tentadas || (adiavel && zuno::adiagravacao())) return;
        tentadas = zuno::gtrocas;
        std::string erro;
        if (zuno::gravaarquivo(caminho, zuno::escrevevolume(), erro)) return;
        zuno::descarrega();
        std::fprintf(stderr, "zuno: %s: not saved: %s\n", nome, erro.c_str());
    }
};

// Stdin is a terminal: a person's keyboard. Typed at a terminal, Ctrl-C abandons a line
// whatever stdout is (zuno | tee log); the line editor needs stdout a terminal too.
void preparateclado(zuno::leitor& entrada) {
    if (isatty(1))
        entrada.usateclado(zuno::completa, zuno::escolhehistorico(std::getenv("ZUNO_HISTFILE"),
                                                                  std::getenv("XDG_STATE_HOME"),
                                                                  std::getenv("HOME")));
    else entrada.usainterrupcao();
}

}  // namespace

int main(int argc, char* argv[]) {
    std::setlocale(LC_CTYPE, "");
    zuno::opcoes o;
    if (int status = zuno::leopcoes(argc, argv, o)) return status;
    const auto tela = [] {
        return zuno::escolhemodo(isatty(1), std::getenv("NO_COLOR"), nl_langinfo(CODESET),
                                 std::getenv("TERM"));
    };
    if (o.ajuda || o.versao) {
        zuno::abretela(tela());
        if (o.ajuda) zuno::mostrauso();
        else zuno::mostraversao();
        zuno::fechatela();
        return 0;
    }

    int fd = 0;
    if (o.roteiro && std::strcmp(o.roteiro, "-") != 0) {
        fd = zuno::abreentrada(o.roteiro);
        if (fd < 0) {
            std::fprintf(stderr, "zuno: cannot open '%s': %s\n", o.roteiro, std::strerror(errno));
            return 1;
        }
    }
    // As cat refuses it: every message would be read back as a command, without end.
    if (zuno::entradaehsaida(fd)) {
        std::fprintf(stderr, "zuno: %s: input file is output file\n", fd == 0 ? "-" : o.roteiro);
        return 1;
    }
    if (o.interativo && fd != 0 && zuno::entradaehsaida(0)) {
        std::fprintf(stderr, "zuno: -: input file is output file\n");
        return 1;
    }
    volumeguardado guarda(o.volume);
    if (o.volume && !guarda.abre()) return 1;
    zuno::abretela(tela());
    if (o.relogiofixo) zuno::fixarelogio(o.data, o.hora);
    zuno::leitor entrada(fd);
    bool entradaterminal = isatty(fd);
    // The line editor reads stdin; a terminal shows what is typed by itself, so no echo there.
    if (fd == 0 && entradaterminal) preparateclado(entrada);
    entrada.ecoa(o.eco && !entradaterminal);
    if (o.interativo && fd != 0) {  // -i: the script, then stdin as if it came alone
        entradaterminal = isatty(0);
        entrada.continuacom(0, entradaterminal && isatty(1),
                            entradaterminal ? preparateclado : nullptr, o.eco && !entradaterminal);
    }
    if (o.volume) {
        static volumeguardado* aberto = &guarda;  // for the hook, which takes no closure
        zuno::antesdeesperar([] { aberto->salva(false); });
        zuno::rodasessao(entrada, entradaterminal, [&] { guarda.salva(true); });
        guarda.salva(false);
        zuno::soltatrava();
    } else {
        zuno::rodashell(entrada, entradaterminal);
    }
    zuno::fechatela();
    return 0;
}
