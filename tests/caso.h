// One case of tests/transcripts, read the same way by every runner that takes it in-process
// (see tests/transcripts/README.md for its files).
#pragma once

#include <string>
#include <vector>

#include "platform/saida/console.h"

namespace zunoteste {

struct caso {
    std::string nome;
    std::string entrada;  // `in`, the bytes typed
    std::string saida;    // `out`, the bytes expected
    zuno::modotela modo;  // the rendering that `env` and `terminal` give, as zuno would choose it
    bool eco = false;     // `echo`: zuno runs with --echo
};

// The cases' folder names (those with an `in`), sorted.
std::vector<std::string> nomesdecasos();

// The case in the folder `nome`. Its `env` is read as the program started under `env -i` with
// those variables would read its environment: the character set is that of the locale that
// LC_ALL, else LC_CTYPE, else LANG names (the C locale when none is set or the name is
// unknown), asked of the C library; TERM is xterm unless given (it matters to `terminal` cases
// only, which run in-process alone).
caso lecaso(const std::string& nome);

// The case as one input of the command loop's fuzz target (fuzz/laco_fuzz.cpp): the mode byte
// that gives the same rendering and echo, then `in`.
std::string entradafuzz(const caso& c);

}  // namespace zunoteste
