// The keyboard of a person at a terminal: Ctrl-C that abandons a line instead of ending the
// program, and, when the build has GNU readline, a line editor as a source of lines for the one
// reader (platform/entrada/leitor.h): editing keys, the history of this session's command lines,
// and Tab, answered by a function that the shell hands over.
//
// The editor only supplies lines. It knows nothing of commands or of the volume; every rule of
// a line (CR LF, the length limit, NUL, the size answer) is the reader's, whatever the source.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/arquivos/historico.h"

namespace zuno {

// One choice for Tab.
struct escolha {
    std::string palavra;  // replaces the text from `inicio` to the cursor (below)
    std::string mostra;   // how the list of choices shows it
    bool espaco;          // a space follows it when it is the only choice
    bool barra = false;   // a "\" follows it when it is the only choice: a directory to go into
};

struct escolhas {
    std::size_t inicio = 0;      // where, in the line, the text that a choice replaces begins
    std::vector<escolha> lista;  // empty: nothing completes
};

// The choices for Tab, given the line up to the cursor.
using completador = escolhas (*)(const std::string& linha);

// Makes stdin, a terminal, a person's keyboard for the rest of the run: from now on SIGINT
// abandons the line being read (see editorlelinha and tomainterrupcao) and the program goes on.
// Returns true when this build has the line editor; then `completa` answers Tab and the command
// lines are kept in `h` (historico.h): read at the first line asked for, appended as each is
// entered (a killed session keeps them). A file that cannot be read or written costs one line
// on stderr, once, and the session goes on without it.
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
