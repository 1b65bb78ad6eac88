#include "platform/saida/texto.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <wchar.h>

#include <clocale>
#include <string>

#include "platform/saida/console.h"

namespace zuno {
namespace {

struct medida {
    const char* texto;
    std::size_t caracteres;  // in UTF-8; in bytes it is always the byte count
    std::size_t colunas;     // in UTF-8; in bytes, the byte count again
};

TEST(Texto, CountsAndMeasuresCharactersInUtf8AndBytesOtherwise) {
    const medida casos[] = {
        {"", 0, 0},
        {"docs", 4, 4},
        {"a\tb\x7f", 4, 4},                  // ASCII controls: one column each
        {"ocupa\xC3\xA7\xC3\xA3o", 8, 8},    // ocupação
        {"\xC3\xA7\xC3\xA3o", 3, 3},         // ção
        {"\xC3\xA9", 1, 1},                  // é precomposed
        {"e\xCC\x81", 2, 1},                 // e and a combining acute accent
        {"\xE4\xB8\xAD\xE6\x96\x87", 2, 4},  // 中文: wide
        {"\xF0\x9F\x98\x80", 1, 2},          // a four-byte emoji, wide
        {"\xC2\x85", 1, 1},                  // U+0085, a control of unknown width
        {"\x82", 1, 1},                      // a lone continuation byte
        {"a\x82t\x82", 4, 4},
        {"\xC3", 1, 1},   // a sequence cut short by the end
        {"\xC3(", 2, 2},  // or by a byte that cannot continue it
        {"\xE2\x82", 2, 2},
        {"\xE2\x82x", 3, 3},
        {"\xC0\xAF", 2, 2},              // an overlong form
        {"\xED\xA0\x80", 3, 3},          // a surrogate
        {"\xF4\x90\x80\x80", 4, 4},      // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", 5, 5},  // a five-byte form
        {"\xC3\xA9\xFF\xC3\xA9", 3, 3},
    };
    for (const medida& c : casos) {
        SCOPED_TRACE(c.texto);
        std::string s = c.texto;
        EXPECT_EQ(contacaracteres(s, true), c.caracteres);
        EXPECT_EQ(larguratexto(s, true), c.colunas);
        EXPECT_EQ(contacaracteres(s, false), s.size());
        EXPECT_EQ(larguratexto(s, false), s.size());
    }
}

// Every character of two bytes measures as the C library measures it, one at a time.
TEST(Texto, MeasuresEveryTwoByteCharacterAsTheCLibrary) {
    const locale_t cutf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    ASSERT_NE(cutf8, locale_t{});
    const locale_t antes = uselocale(cutf8);
    for (wchar_t cp = 0x80; cp < 0x800; ++cp) {
        const int w = wcwidth(cp);
        const char s[] = {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F)),
                          'a'};
        SCOPED_TRACE(static_cast<int>(cp));
        EXPECT_EQ(larguratexto(std::string_view(s, 3), true), (w < 0 ? 1u : std::size_t(w)) + 1);
        EXPECT_EQ(contacaracteres(std::string_view(s, 3), true), 2u);
    }
    uselocale(antes);
    freelocale(cutf8);
}

TEST(Texto, CountsANulByteAsACharacter) {
    EXPECT_EQ(contacaracteres(std::string("\xC3\xA9\0\xC3\xA9", 5), true), 3u);
}

// What a control character is, the one rule of the listing, the loader's messages and the
// page's editor: the bytes of the one at each place, in UTF-8 and in a set of 8-bit characters.
TEST(Texto, TellsAControlCharacterInBothCharacterSets) {
    const struct {
        const char* texto;
        std::size_t i, utf8, bytes;
    } casos[] = {
        {"a", 0, 0, 0},
        {"\x01", 0, 1, 1},
        {"\x1b[2J", 0, 1, 1},
        {"\x1b[2J", 1, 0, 0},
        {"\x1f", 0, 1, 1},
        {" ", 0, 0, 0},
        {"~", 0, 0, 0},
        {"\x7f", 0, 1, 1},
        {"\xC2\x80", 0, 2, 0},  // U+0080
        {"\xC2\x9B", 0, 2, 0},  // U+009B, the CSI of 8-bit terminals
        {"\xC2\x9F", 0, 2, 0},  // U+009F
        {"\xC2\xA0", 0, 0, 0},  // U+00A0, no control
        {"\xC2\x9B", 1, 0, 1},  // a lone byte of a sequence: to 8-bit, CSI
        {"\xC2", 0, 0, 0},      // cut short
        {"\x80", 0, 0, 1},
        {"\x9B", 0, 0, 1},
        {"\x9F", 0, 0, 1},
        {"\xA0", 0, 0, 0},
        {"\xC3\xA7", 0, 0, 0},  // "ç"
        {"\xC3\xA7", 1, 0, 0},
        {"\xE2\x80\x9B", 2, 0, 1},  // the last byte of U+201B
        {"\xE2\x80\x9B", 0, 0, 0},
        {"\xFF", 0, 0, 0},
    };
    for (const auto& c : casos) {
        const std::string_view t(c.texto);
        SCOPED_TRACE(testing::PrintToString(std::string(t)) + " at " + std::to_string(c.i));
        EXPECT_EQ(controleem(t, c.i, true), c.utf8);
        EXPECT_EQ(controleem(t, c.i, false), c.bytes);
    }
}

// The one rule of an escape sequence's end: the prompt's colours in both editors, the keys of
// the page's, the stream's colours where its lines are broken (quebra.h).
TEST(Texto, WhereAnEscapeSequenceEnds) {
    const struct {
        const char* texto;
        std::size_t fim;
    } casos[] = {
        {"\x1b[33m#", 5},
        {"\x1b[0;1;33mx", 9},
        {"\x1b[1;5D", 6},
        {"\x1b[2~x", 4},
        {"\x1b[?25h", 6},
        {"\x1b[ q", 4},
        {"\x1bOP", 3},
        {"\x1bO", 2},
        {"\x1b"
         "bx",
         2},
        {"\x1b\x1b[A", 2},
        {"\x1b", 1},
        {"\x1b[", 2},
        {"\x1b[12", 4},
        {"\x1b[1\rx", 3},
        {"\x1b[\x7f", 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.texto)));
        EXPECT_EQ(fimdoescape(c.texto, 0), c.fim);
    }
    EXPECT_EQ(fimdoescape("ab\x1b[Kc", 2), 5u);
}

TEST(Texto, FollowsTheConsolesModeAndLeavesTheLocaleAlone) {
    const std::string cao = "\xC3\xA7\xC3\xA3o";
    std::string saida;
    abretela(escolhemodo(false, nullptr, "UTF-8", nullptr), &saida);
    EXPECT_EQ(contacaracteres(cao), 3u);
    EXPECT_EQ(larguratexto("\xE4\xB8\xAD"), 2u);
    abretela(escolhemodo(false, nullptr, "ANSI_X3.4-1968", nullptr), &saida);
    EXPECT_EQ(contacaracteres(cao), 5u);
    EXPECT_EQ(larguratexto("\xE4\xB8\xAD"), 3u);
    // The tests run in the C locale, and measuring in UTF-8 does not change it.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    EXPECT_STRNE(nl_langinfo(CODESET), "UTF-8");
}

}  // namespace
}  // namespace zuno
