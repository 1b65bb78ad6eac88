// The keyboard: one reader of standard input for command lines and the size answer alike.
//
// A signal of the end (sinais.h) is the end of input at the next line or number asked for:
// what is held or typed after it is not read, and a line or a number that it cuts is not taken.
//
// CR LF is read as LF, a lone CR stays; a UTF-8 byte-order mark that opens the input is
// skipped, in any locale. A line that does not fit is consumed and refused whole, never cut.
//
// With echo on (ecoa: a script, whose output then reads as the session would on a screen):
//   - a line is shown as typed, then "\n" in place of its LF or CR LF (or of none, last), when
//     a read first takes a byte of it: right after the prompt or question; a line too long,
//     before its message;
//   - what a read leaves of a line goes to later reads unshown: "100 abc" answering the size
//     question is shown after it, and what "abc" prints follows the next "#" at once;
//   - only the first MAX_ECO bytes of a line are kept for the reads, the rest shown as it
//     comes and dropped, so memory stays flat: a command line that long is too long, and a
//     size answer is read from those bytes alone;
//   - a read for a line or a number that meets the end of input writes one "\n", so that the
//     output ends on a fresh line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/entrada/editor.h"

namespace zuno {

class leitor {
public:
    // Reads file descriptor `fd`; the output stream is flushed before every read from it.
    explicit leitor(int fd);
    // Reads the bytes of `texto` and then meets the end of input (tests).
    explicit leitor(std::string texto);

    // Makes the reader a person's keyboard: stdin is a terminal and so is stdout. Lines then
    // come from the line editor, when the build has one, with `completa` answering Tab and
    // the command lines kept in `h`; Ctrl-C abandons what is being typed (INTERROMPIDA below).
    void usateclado(completador completa, const historico& h);

    // Stdin is a terminal, stdout is not (zuno | tee log): the plain reader, and Ctrl-C
    // abandons what is being typed, as with usateclado.
    void usainterrupcao();

    enum resultado { LIDA, LONGA, FALHA, FIM, INTERROMPIDA };

    // Reads one line, without its LF, and makes `linha` a view of it, which stays valid until the
    // next call of lelinha, whatever other reads come between (a command's question). A last
    // line without LF is a line all the same.
    //   LIDA   the line, cut at its first NUL byte (the rest of it is discarded);
    //   LONGA  the line had more than `maximo` characters (counted before the cut at NUL, and
    //          as the console's mode counts them, texto.h):
    //          it has been consumed to its end and `linha` is empty;
    //   FIM    end of input before any character;
    //   INTERROMPIDA  Ctrl-C while the line was typed: nothing of it is kept, and a line end is
    //          written so that what comes next starts on a new line.
    resultado lelinha(std::string_view& linha, std::size_t maximo);

    // Reads a line that answers a question of zuno's own (a lab's), as lelinha reads a line,
    // with the same results, but as no command line: the line editor completes nothing in it
    // and keeps it out of the history, and on a person's keyboard Ctrl-D gives the question up
    // (INTERROMPIDA), as at the size question.
    resultado leresposta(std::string_view& linha, std::size_t maximo);

    // Reads an integer as the C library's scanf("%li") does, into 32 bits:
    // "  -0x1F" -31, "010" 8, "0x" 0, "99999999999" 2147483647 (saturated).
    // White space, line ends included, is skipped and consumed; the first character that cannot
    // continue the number stays unread.
    //   LIDA   a number was read into `valor`;
    //   FALHA  no number here ("abc", or a sign with no digit after it): `valor` is unchanged;
    //   FIM    end of input before a number;
    //   INTERROMPIDA  Ctrl-C, as for lelinha; on a person's keyboard also Ctrl-D, which gives
    //          the question up rather than end the session.
    resultado lenumero(int32_t& valor);

    // The next character, consumed, or -1 at end of input (getchar). Its first byte is
    // returned; in UTF-8 a whole character is consumed (texto.h): "ção" is three characters.
    int lecaractere();

    // True once a read has asked for input and found its end.
    bool acabou() const { return fim; }

    // The number, from 1, of the line that the last lelinha read: line ends consumed before it,
    // and one (a size answer's line counts as a line); after a hand-over (continuacom), of the
    // second input's lines once the line is one of them (nasegunda).
    std::size_t numerodalinha() const {
        return nosegundo ? linhadaultima - inicioseguinte : linhadaultima;
    }
    bool nasegunda() const { return nosegundo; }

    // Whether lines now come from a person's keyboard (usateclado, usainterrupcao).
    bool deteclado() const { return interativo; }

    // Turns the echo told above on or off.
    void ecoa(bool ligado) { eco = ligado; }

    // Lines read join the log (console.h: abreregistro) as the echo shows them, where they are
    // not echoed on the screen already: what a person types, or a script without echo.
    void registralinhas(bool ligado) { registra = ligado; }

    // Makes the end of this input a hand-over (a setup script, then the keyboard): reading goes
    // on from `fd` as if its bytes followed, except that a last line without LF is ended
    // first. From then on echo is `ecoar`, and `prepara`, when given, has been called on the
    // reader first, to make it the keyboard (usateclado, usainterrupcao). `editor` says that
    // it gives the line editor, which must find the script's last prompt still unwritten. A
    // read that met the end before this call is not undone.
    void continuacom(int fd, bool editor, void (*prepara)(leitor&), bool ecoar);

private:
    // The most bytes of a line held for the reads when it is echoed (mostralinha).
    static const std::size_t MAX_ECO = std::size_t{1} << 16;

    resultado lenumero0(int32_t& valor);
    resultado lelinha0(std::string_view& linha, std::size_t maximo, bool comando);
    void pulamarca();             // skips a byte-order mark at the very start of the input
    int espia();                  // the next character without consuming it, or -1
    int pega();                   // the next character, consumed, or -1
    void avanca(std::size_t n);   // consumes n bytes
    bool garante(std::size_t n);  // at least n raw bytes past pos, reading more if needed
    bool interrompe();            // a read met Ctrl-C: says so to the caller, returns false
    bool tomainterrompida();      // whether a read met Ctrl-C since the last call; clears it
    bool acabapelosinal();        // a signal of the end came: the input ends, returns false
    void mostralinha();           // echoes the line that starts at pos
    void mostra(std::string_view texto);  // to the screen and the log, or to the log alone
    void chegaaofim();                    // a read for a line or a number has met the end of input

    std::string bruto;   // raw bytes read and not yet consumed start at pos
    bool semnul = true;  // bruto holds no NUL byte, so a line viewed in it needs no look for one
    std::size_t pos = 0;
    // The last line lelinha gave, when its view is of bruto: a read for more bytes then swaps
    // bruto with `anterior`, whose bytes it leaves alone until lelinha is called again.
    bool vistaembruto = false;
    std::string anterior;
    std::string montada;  // a line that came in pieces, byte by byte
    int fd;               // -1 when reading a fixed text
    bool esgotado;        // the source has no more bytes
    bool fim = false;
    bool interativo = false;    // a person's keyboard: Ctrl-C abandons the line
    bool viaeditor = false;     // lines come from the line editor
    bool comandos = false;      // the line asked for is a command line (it joins the history)
    bool interrompida = false;  // Ctrl-C met by the last read, not yet reported
    bool inicio = true;         // nothing has been read yet
    bool lendonumero = false;   // an answer is read, lenumero's or leresposta's (Ctrl-D gives
                                // the question up)
    bool cortado = false;       // the input ended at a signal of the end, maybe mid-line
    bool eco = false;
    bool registra = false;
    std::size_t ecoado = 0;                 // bytes of bruto before this one have been echoed
    std::size_t corte = std::string::npos;  // bytes of the line were dropped before this one
    // The hand-over of continuacom, made at the end of the first input.
    int fdseguinte = -1;
    bool seguinteeditor = false;
    void (*seguinteprepara)(leitor&) = nullptr;
    bool seguinteeco = false;
    char ultimolido = '\n';          // the last byte read from fd, or LF before any
    std::size_t fins = 0;            // line ends consumed so far
    std::size_t linhadaultima = 0;   // numerodalinha
    bool continuou = false;          // the hand-over of continuacom has been made
    std::size_t inicioseguinte = 0;  // the line ends of the first input, counted at the hand-over
    bool nosegundo = false;          // the last line lelinha read is the second input's
};

// Opens the file at `caminho` to be read as the input: its file descriptor, or -1 with errno
// set. A directory is refused with EISDIR (it opens, but cannot be read as a script).
int abreentrada(const char* caminho);

// Whether `fd`, the input, is the regular file that stdout writes to ("zuno s.txt >>s.txt"):
// every message would be read back as a command, and the file would grow without end.
bool entradaehsaida(int fd);

}  // namespace zuno
