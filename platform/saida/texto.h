// Characters and columns of typed text.
//
// The limits of a line, a name and an extension count characters, and the listing pads names
// by the columns they take. What a character is follows the console's mode (console.h), the
// one decision made at start-up from the locale's character set:
//   UTF-8  a character is a valid UTF-8 sequence as mbrtowc decodes it, or else any single
//          byte that is not part of one; its columns are wcwidth's: 2 for a wide character,
//          0 for a combining one, and 1 where wcwidth knows no width (a control byte, an
//          invalid byte).
//   bytes  every byte is one character of one column, as on the original console.
// Text is only measured here, never changed: names are kept and written as the bytes typed.
#pragma once

#include <cstddef>
#include <string_view>

namespace zuno {

// The most bytes of one character: a UTF-8 sequence holds up to 4. Sequences that the C
// library decodes beyond the last code point (U+10FFFF, 5 and 6 byte forms) are not valid
// UTF-8, so their bytes count one by one.
const std::size_t MAX_BYTES_CARACTERE = 4;

// "ocupação" is 8 characters and 10 bytes in UTF-8, and 10 characters in bytes;
// "a\x82b" is 3 characters either way.
std::size_t contacaracteres(std::string_view s, bool utf8);

// Columns on screen: "中文" takes 4 in UTF-8, "e" with U+0301 after it takes 1.
std::size_t larguratexto(std::string_view s, bool utf8) noexcept;

// The bytes of the first character of `s`, which is not empty, under the UTF-8 rules:
// "ção" 2, "\xC3(" 1 (a byte not part of a valid sequence), "a" 1.
std::size_t bytesdocaractere(std::string_view s);

// The bytes of the control character that begins at s[i], or 0 when none does: what a
// terminal must never be sent from typed text or a file, and is shown "?" instead (console.h:
// mostravel). C0 and DEL are one byte in both character sets; the C1 controls, U+0080 to
// U+009F, are C2 80 to C2 9F in UTF-8, two bytes, and to a terminal of 8-bit characters the
// single bytes 80 to 9F (9B is its CSI, as ESC [ is).
//   ("a\x1bb", 1) -> 1   ("\xC2\x9B", 0, utf8) -> 2   ("\xC2\x9B", 1, bytes) -> 1
//   ("\xC3\xA7", 0, utf8) -> 0   ("\x9B", 0, utf8) -> 0 (no character: not a C1 control)
std::size_t controleem(std::string_view s, std::size_t i, bool utf8) noexcept;

// Where the escape sequence that begins at s[i], an ESC, ends: the colours of the stream and of
// the prompt, which take no column, the keys that come from the terminal. A CSI (ESC [) runs
// through its parameter and intermediate bytes (20 to 3F) to its final byte (40 to 7E), which
// it takes; an SS3 (ESC O) takes one byte more; any other ESC the byte after it. A sequence cut
// short by the end, or by a byte that cannot stand in it, ends there.
//   "\x1b[1;5Dx" at 0 -> 6   "\x1bOPx" -> 3   "\x1bbx" -> 2   "\x1b[1" -> 4   "\x1b[\r" -> 2
std::size_t fimdoescape(std::string_view s, std::size_t i);

// Whether every character of two bytes from C2 to CB (U+0080 to U+02FF: the Latin letters with
// their marks) takes one column under the UTF-8 rules, as the C library says.
bool latinasdeumacoluna() noexcept;

// The rules of the console's mode, which abretela (console.h) sets here when it starts the
// stream, before anything is measured: UTF-8 when `utf8`, else bytes. Bytes until then.
void defineutf8(bool utf8);

// Whether the console's stream was started in UTF-8 mode: the rules of the forms below, and of
// every other count of typed text that follows the console.
bool saidautf8();

// The same under the rules of the console's current mode.
std::size_t contacaracteres(std::string_view s);
std::size_t larguratexto(std::string_view s);

}  // namespace zuno
