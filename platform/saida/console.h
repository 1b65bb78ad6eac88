// The console and the standard output of zuno.
//
// The system was written for a DOS colour text console: `clrscr`, `textcolor` and `cprintf`
// draw on the console, `printf` writes to standard output, and both reach one screen in the
// order in which they are written. Here both channels go to the process's stdout through one
// buffered stream, flushed before every read of input (the reader asks for it) and at exit.
//
// How that stream is rendered is decided once, by `abretela`:
//   terminal  console "\r\n" kept as it is; and, unless TERM is unset or "dumb", ESC[H ESC[2J
//             for clrscr and ANSI colours (only when the colour changes); standard-output text
//             always in the default colour; a line wider than the terminal broken at a space
//             rather than cut inside a word (descarrega).
//   plain     no escape sequence at all; console "\r\n" written as "\n".
//   utf8      the system's own code page 437 characters in format strings are written as UTF-8;
//             otherwise as their single CP437 bytes, except on a terminal, where they are drawn
//             in ASCII ("|--docs", "`--docs", "." and "#" cells): such bytes are not valid in the
//             UTF-8 terminal that a user almost surely has, while a pipe keeps the original bytes.
// Only format strings are translated. Arguments (names the user typed) go out byte for byte,
// except on a terminal, where each control character of them is drawn as "?" (mostravel): a
// name holding ESC must not clear or move the screen. Into a pipe or a file they stay as typed.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// The stream's rendering and its writer, which the calls below compile in natively.
#include "platform/saida/escrita.h"
#include "platform/saida/formato.h"

namespace zuno {

// The rendering for stdout as given: whether it is a terminal, the value of NO_COLOR and of TERM
// (null when unset) and the locale's character set name (nl_langinfo(CODESET)).
modotela escolhemodo(bool saidaterminal, const char* no_color, const char* codeset,
                     const char* term);

// Starts the stream in mode `m`. Output goes to file descriptor 1, or, when `captura` is not
// null, is appended to *captura (for tests), which stands for a terminal `largura` columns
// wide when it is one (0: one that does not say). Resets the colour state. Typed text is counted
// and measured as `m.utf8` says from then on (texto.h: defineutf8, saidautf8).
void abretela(const modotela& m, std::string* captura = nullptr, std::size_t largura = 0);

// Writes out everything buffered so far. A short write is continued and an interrupted one
// retried; a write that fails ends the program through falhaes("write error", ...). A closed
// pipe ends it by SIGPIPE before that, unless SIGPIPE is ignored.
// On a terminal, a line wider than the terminal is at that moment (TIOCGWINSZ) is broken at a
// space, never inside a word, by the one rule of quebra.h; into a pipe, a file or the log
// every byte goes as written.
void descarrega();

// The terminal's cursor is at the left edge by the terminal's own doing: it, or the line
// editor, has shown a line that a person typed, and its Enter. What is written next is measured
// from there when it is broken (descarrega).
void zeracoluna();

// From now on all that the stream writes is written a second time, to file descriptor `fd` (or
// appended to *captura, for tests), as the plain mode renders it into a pipe: no escape
// sequence, console line ends "\n", the glyphs as the locale writes them, typed text as typed.
// What a person types, which a terminal shows by itself, joins it through registratexto. It
// is written out with the stream. A write that fails costs one line on stderr naming `nome`,
// "zuno: s.log: log not written: No space left on device", and ends the log; nothing else.
void abreregistro(int fd, const char* nome, std::string* captura = nullptr);

// Typed text for the log alone, as typed (the screen has it already). Nothing without a log.
void registratexto(std::string_view digitado);

// A line of zuno's own for the log alone, `linha` with its line end: on a line of its own, after
// a line end when the log's last byte is not one. Nothing without a log.
void registralinha(std::string_view linha);

// `antes`, when not null, is called each time the stream is about to write out what it holds,
// which it does before every read of input too: the moment a kept file must hold the volume
// that the output follows.
void antesdedescarregar(void (*antes)());

// Until desvia(nullptr), what the stream writes is added to *para instead, rendered as into a
// pipe (no escape sequence, console line ends "\n", the glyphs as the locale writes them), and
// neither the screen nor the log gets it; nor does a moment of antesdedescarregar come. What
// was written before goes out first. For commands that the program runs for itself alone (a
// command tried on a copy of the volume, a lab's commands replayed to grade it), whose words
// it reads. Not nested: a second desvia before desvia(nullptr) is ignored.
void desvia(std::string* para);

// Takes back, unwritten, what has been written since the last line end or screen clear and is
// still buffered: the prompt or question before a read, which a line editor must draw itself
// so that it can redraw it.
std::string tomalinha();

// A fault of standard input or output, the way Unix tools report one: one line on stderr,
// "zuno: write error: No space left on device", then exit status 1 at once, with nothing more
// written to stdout (what is still buffered is dropped).
[[noreturn]] void falhaes(const char* oque, int erro);

// Leaves the terminal in its default colour and flushes; the last call before exit.
void fechatela();

// Clears the console and homes the cursor.
void clrscr();

// Sets the colour (0-15, the 16-colour text palette) of later console text.
void textcolor(int cor);

// The writer of every format (formato.h): the table, then the arguments in order, and the log's
// copy of them (escrita.h: escrevesemregistro).
void escreve(const tabelaformato& t, const valor* argumentos);

}  // namespace zuno

namespace zuno {

namespace compila {

// Format F, as cprintf (C) or printf writes it, with its arguments checked.
template <literal F, bool C, class... A>
void escrevecom(const A&... argumentos) {
    confere<F, 0>(tiposde<A..., nenhum>{});
    if constexpr (sizeof...(A) == 0) {
        if constexpr (FORMATOS_EM_LINHA)
            if (!fluxo::comregistro) return escrevesemregistro(tabelade<F, C>, nullptr);
        escreve(tabelade<F, C>, nullptr);
    } else {
        if constexpr (FORMATOS_EM_LINHA) {
            // Natively the arguments stay in registers: this array is never made.
            const valor v[] = {comovalor(argumentos)...};
            if (!fluxo::comregistro) return escrevesemregistro(tabelade<F, C>, v);
        }
        const valor v[] = {comovalor(argumentos)...};
        escreve(tabelade<F, C>, v);
    }
}

}  // namespace compila

// `vezes` cells of a compiled run (formato.h: corridas), in the current colour (crepete).
void repete(const char* texto, const unsigned short* inicio, const unsigned short* unidade,
            int vezes);

// A width of "%s" counts the columns that the text takes on screen, as texto.h measures them:
// in UTF-8 "%-9s" of "maçã" is followed by 5 spaces, as "maca" is. Outside UTF-8 every byte is
// a column, as in the C library.

// Console text in the current colour; console lines end with "\r\n".
//   cprintf("%-9s%-3s   <DIR>\r\n"_f, e->nome, e->ext);
template <literal F, class... A>
void cprintf(formato<F>, const A&... argumentos) {
    compila::escrevecom<F, true>(argumentos...);
}

// Standard-output text; lines end with "\n". Every byte the program writes goes through the one
// stream: the C library's printf is not reachable within zuno (the deleted form below).
template <literal F, class... A>
void printf(formato<F>, const A&... argumentos) {
    compila::escrevecom<F, false>(argumentos...);
}
int printf(const char*, ...) = delete;

// Console cell `F`, a format of one glyph of the system's own or of any other character,
// written `vezes` times over in the current colour, as that many cprintf calls would write it:
// a run of map cells in one call.
template <literal F>
void crepete(formato<F>, int vezes) {
    constexpr auto& c = compila::corridasde<F>;
    if constexpr (FORMATOS_EM_LINHA) {
        // A run of a map, of no more cells than a line has, natively: one copy, here.
        if (!fluxo::comregistro && vezes > 0 && vezes <= MAX_CORRIDA) {
            if (fluxo::modo.cor) fluxo::poesgr(fluxo::sgrconsole);
            const std::size_t n = static_cast<std::size_t>(vezes) * c.unidade[fluxo::rendicao];
            char* const p = fluxo::abre(n);
            std::memcpy(p, c.texto.data() + c.inicio[fluxo::rendicao], n);
            return fluxo::fecha(p + n);
        }
    }
    repete(c.texto.data(), c.inicio, c.unidade, vezes);
}

// A line for a person at a terminal, after a message: written, with its line end, only when
// stdout is a terminal (never into a pipe or a file, so that a script's bytes do not change),
// and dim where colours are sent. `texto` is the system's own ASCII text.
void dica(std::string_view texto);

// Whether dica writes anything, so that a hint is only worked out where it is shown.
bool temdicas();

// Standard-output text of zuno's own that a format cannot hold, as it stands: --help in the
// user's language (idioma.h). ASCII, and no control character but the line end.
void escrevetexto(std::string_view texto);

// Standard-output text that someone typed, shown back as mostravel renders it (NUL bytes too,
// off a terminal). A long text may be flushed in pieces: nothing of it is kept back.
void ecoatexto(std::string_view digitado);

// Typed text as this stream shows it: on a terminal every control character as "?" (C0, DEL,
// and in UTF-8 also U+0080 to U+009F), as ls shows names on a terminal; elsewhere unchanged.
// Every "%s" argument of cprintf and printf is shown by the same rule (without a copy of it);
// so is Tab's list of choices.
//   terminal  "x\x1b[2Jx" -> "x?[2Jx"      pipe  "x\x1b[2Jx" -> "x\x1b[2Jx"
std::string mostravel(std::string_view digitado);

// Lines that came from outside the program (a name in a web page's address, a file's name, a
// script's line), as a terminal of the character set `utf8` says shows typed text (the page's
// is UTF-8), whatever this stream's rendering: every control character as "?" but the line
// end "\n", which stays. Never longer than `texto`.
//   "zuno: a\x1b[2Jb: ...\n" -> "zuno: a?[2Jb: ...\n"
std::string linhasdefora(std::string_view texto, bool utf8 = true);

}  // namespace zuno
