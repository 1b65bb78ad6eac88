// The history file of the line editor: the command lines typed at a terminal, kept across
// runs, one a line, the newest last. Several runs may share it at once; every change goes
// through the file layer (arquivo.h) under an flock of the file itself, so no line that one run
// appends is ever lost by another's trim, and none is torn. A symbolic link is followed by the
// kernel: the file it names is read, appended to and replaced, and the link stays a link.
//
// Each function refuses, without waiting on it, anything but a regular file ("Is a
// directory", "not a regular file", "dangling symbolic link") and reports a failure as the
// reason in words in `erro`.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zuno {

// Where the command lines are kept, at most MAX_HISTORICO of them.
struct historico {
    std::string arquivo;     // empty: none is kept
    bool criapasta = false;  // its folder may be made (the default place)
};

const int MAX_HISTORICO = 1000;

// The history file as the environment names it (each argument null when unset):
//   ZUNO_HISTFILE set        that file; empty, none
//   XDG_STATE_HOME absolute  $XDG_STATE_HOME/zuno/history (a relative one is ignored)
//   HOME set                 $HOME/.local/state/zuno/history
//   otherwise                none
historico escolhehistorico(const char* zuno_histfile, const char* xdg_state_home, const char* home);

// The newest `maximo` lines of the file, oldest first, into `linhas`. Returns 1, or 0 when
// there is no such file (linhas empty), or -1.
int lehistorico(const std::string& arquivo, std::size_t maximo, std::vector<std::string>& linhas,
                std::string& erro);

// Makes the file of `h` when there is none yet (mode 0600; with the missing folders of the
// default place, mode 0700), so that a place where it cannot be says so at once.
bool criahistorico(const historico& h, std::string& erro);

// Appends `linha` as one line (arquivo.h: juntalinha). A missing file is made, with mode 0600.
bool juntahistorico(const std::string& arquivo, const std::string& linha, std::string& erro);

// When the file holds more than `maximo` lines, replaces it with its newest `maximo`, durably
// (arquivo.h: substitui), with its mode and, where the process may, its owner. Otherwise, and
// when there is no such file, nothing is touched. Returns false with the file as it was.
bool aparahistorico(const std::string& arquivo, std::size_t maximo, std::string& erro);

}  // namespace zuno
