// The command loop under random input: one fuzz input is one whole session on stdin.
//
// Its first byte chooses the rendering, so that every path of the console is reached:
//   bit 0  stdout a terminal (CR LF, escapes)     bit 3  stdin a terminal (a line end at its end)
//   bit 1  NO_COLOR set                           bit 4  TERM=dumb (no escapes), else xterm
//   bit 2  the locale's character set is UTF-8    bit 5  each line read is echoed (--echo)
// the other bytes are what is typed. The volume is checked after every command line and the
// run aborts on the first broken invariant; so it does when output that takes no escapes (a
// pipe, TERM=dumb) holds one that was not typed. Output is collected in memory and thrown
// away. At the end the volume is emptied, so that whatever a command lost is a leak that
// LeakSanitizer can see.
//
// Built with libFuzzer by the `fuzz` preset; the replay test (tests/corpus_test.cpp) runs the
// same function over every file of fuzz/corpus in the ordinary test build.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/entrada/leitor.h"
#include "platform/saida/console.h"
#include "platform/sistema/relogio.h"
#include "shell/shell.h"
#include "volume/verifica.h"
#include "volume/volume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    unsigned modo = n > 0 ? bytes[0] : 0;
    std::string texto;
    if (n > 1) texto.assign(reinterpret_cast<const char*>(bytes) + 1, n - 1);

    zuno::date d{};
    zuno::time t{};
    if (!zuno::lemomento(ZUNO_MOMENTO, d, t)) std::abort();  // the transcripts' clock
    zuno::fixarelogio(d, t);
    std::string saida;
    const zuno::modotela m =
        zuno::escolhemodo(modo & 1, (modo & 2) ? "1" : nullptr,
                          (modo & 4) ? "UTF-8" : "ANSI_X3.4-1968", (modo & 16) ? "dumb" : "xterm");
    zuno::abretela(m, &saida);
    const bool semescape = !m.escapes && texto.find('\x1b') == std::string::npos;
    zuno::leitor entrada(texto);
    entrada.ecoa(modo & 32);
    int linha = 0;
    auto confere = [&](const std::string& erro) {
        if (erro.empty()) return;
        std::fprintf(stderr, "after command line %d: %s\n", linha, erro.c_str());
        std::abort();
    };
    auto confereescape = [&] {
        if (semescape && saida.find('\x1b') != std::string::npos) confere("escape in plain output");
        saida.clear();  // what was flushed so far; keeps memory flat over long sessions
    };
    zuno::rodashell(entrada, modo & 8, [&](std::string_view) {
        ++linha;
        confere(zuno::verificavolume());
        confereescape();
    });
    zuno::fechatela();
    confereescape();
    zuno::iniciavolume();
    zuno::soltarelogio();
    return 0;
}
