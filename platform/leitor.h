// The keyboard: one reader of standard input for command lines and the size answer alike.
//
// Input is read as DOS reads a text stream: every CR LF pair comes out as one LF; a CR alone
// stays a CR. The reader never cuts a line and leaves the rest for later: a line that does not
// fit is consumed whole and refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zuno {

class leitor {
public:
    // Reads file descriptor `fd`; the output stream is flushed before every read from it.
    explicit leitor(int fd);
    // Reads the bytes of `texto` and then meets the end of input (tests).
    explicit leitor(std::string texto);

    enum resultado { LIDA, LONGA, FALHA, FIM };

    // Reads one line into `linha`, without its LF. A last line without LF is a line all the same.
    //   LIDA   the line, cut at its first NUL byte (the rest of it is discarded);
    //   LONGA  the line had more than `maximo` characters (counted before the cut at NUL):
    //          it has been consumed to its end and `linha` is empty;
    //   FIM    end of input before any character.
    resultado lelinha(std::string& linha, std::size_t maximo);

    // Reads an integer as the C library's scanf("%li") does, into 32 bits:
    // "  -0x1F" -31, "010" 8, "0x" 0, "99999999999" 2147483647 (saturated).
    // White space, line ends included, is skipped and consumed; the first character that cannot
    // continue the number stays unread.
    //   LIDA   a number was read into `valor`;
    //   FALHA  no number here ("abc", or a sign with no digit after it): `valor` is unchanged;
    //   FIM    end of input before a number.
    resultado lenumero(int32_t& valor);

    // The next character, consumed, or -1 at end of input (getchar).
    int lecaractere();

    // True once a read has asked for input and found its end.
    bool acabou() const { return fim; }

private:
    int espia();  // the next character without consuming it, or -1
    int pega();   // the next character, consumed, or -1
    bool garante(std::size_t n);  // at least n raw bytes past pos, reading more if needed

    std::string bruto;  // raw bytes read and not yet consumed start at pos
    std::size_t pos = 0;
    int fd;             // -1 when reading a fixed text
    bool esgotado;      // the source has no more bytes
    bool fim = false;
};

// The reader of the running shell, for the commands that ask a question (set by the loop).
extern leitor* teclado;

}  // namespace zuno
