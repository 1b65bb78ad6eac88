// The keyboard of a person at a terminal: Ctrl-C that abandons a line instead of ending the
// program, and, when the build has GNU readline, a line editor as a source of lines for the one
// reader (platform/leitor.h): editing keys, the history of this session's command lines, and
// Tab, answered by a function that the shell hands over.
//
// The editor only supplies lines. It knows nothing of commands or of the volume; every rule of
// a line (CR LF, the length limit, NUL, the size answer) is the reader's, whatever the source.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zuno {

// One choice for Tab.
struct escolha {
    std::string palavra;  // replaces the text from `inicio` to the cursor (below)
    std::string mostra;   // how the list of choices shows it
    bool espaco;          // a space follows it when it is the only choice
};

struct escolhas {
    std::size_t inicio = 0;      // where, in the line, the text that a choice replaces begins
    std::vector<escolha> lista;  // empty: nothing completes
};

// The choices for Tab, given the line up to the cursor.
using completador = escolhas (*)(const std::string& linha);

// Where the command lines typed through the line editor are kept across runs, one a line, the
// newest last, at most MAX_HISTORICO of them.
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

// The history file itself, at `arquivo`, which several runs may share at once. Each function
// refuses, without waiting on it, anything but a regular file: "Is a directory", "not a regular
// file" (a FIFO, a device, a socket); it reports a failure as the reason in words in `erro`.
// A symbolic link is followed: the file it names is read, appended to and replaced, and the
// link stays a link.
//
// Every change is made under an flock of the file itself, and the lock is taken again when
// the name has meanwhile been given to a new file (the trim below): no line that one run
// appends is ever lost by another's trim, and none is torn.

// The newest `maximo` lines of the file, oldest first, into `linhas`. Returns 1, or 0 when
// there is no such file (linhas empty), or -1.
int lehistorico(const std::string& arquivo, std::size_t maximo, std::vector<std::string>& linhas,
                std::string& erro);

// Appends `linha` as one line, in one write(2) (after a line end first, when the last line of
// the file has none). A missing file is made, with mode 0600. Returns false with the file as
// it was.
bool juntahistorico(const std::string& arquivo, const std::string& linha, std::string& erro);

// When the file holds more than `maximo` lines, replaces it with its newest `maximo`: a
// temporary file made in the same folder (mkostemp) is given the file's mode (and its owner,
// where the process may), written, flushed to the disk and renamed over it. Otherwise, and
// when there is no such file, nothing is touched. Returns false with the file as it was.
bool aparahistorico(const std::string& arquivo, std::size_t maximo, std::string& erro);

// Makes stdin, a terminal, a person's keyboard for the rest of the run: from now on SIGINT
// abandons the line being read (see editorlelinha and tomainterrupcao) and the program goes on.
// Returns true when this build has the line editor; then `completa` answers Tab and the command
// lines are kept in `h`: read at the first line asked for, appended as each is entered (a
// killed session keeps them). A file that cannot be read or written costs one line on stderr,
// once, and the session goes on without it.
bool abreteclado(completador completa, const historico& h);

// SIGINT abandons the line being read, as abreteclado makes it, without the line editor.
void abreinterrupcao();

// The plain reader's wait on `fd`, a terminal, until it has something to read. `antes`, when
// given, is called first with SIGINT held (the flush that puts the prompt on screen), and a
// Ctrl-C pressed before it, while a command ran, is dropped, as the line editor drops it (the
// terminal has dropped what was typed ahead). From then on SIGINT goes through only inside
// the wait, so a Ctrl-C pressed once the prompt is out always ends it: returns false. A job in
// the background does not wait: its read is stopped, or fails, at once.
bool esperatecla(int fd, void (*antes)());

enum class leitura { LINHA, INTERROMPIDA, FIM };

// Reads one line with the editor, without its line end. `prompt` is drawn by the editor, so
// that it stays on screen through every redraw (escape sequences in it are allowed); the caller
// has written everything else already. When `comando`, the line is a command line: Tab
// completes it, and it joins the history unless it is empty or the same as the line before.
// Otherwise (the size answer) Tab does nothing and the history is left alone.
//   LINHA        `linha` is the line typed;
//   INTERROMPIDA Ctrl-C: "^C" is on screen and the cursor is still on that line;
//   FIM          Ctrl-D on an empty line, or the terminal is gone.
// A read error of the terminal (EIO: a background job) ends the program through falhaes.
leitura editorlelinha(const std::string& prompt, bool comando, std::string& linha);

// Whether Ctrl-C has been pressed since the last call; clears it. For the plain reader, whose
// read(2) the signal interrupts.
bool tomainterrupcao();

}  // namespace zuno
