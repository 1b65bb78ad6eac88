#include "platform/saida/texto.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <wchar.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace zuno {

namespace {

bool regrasutf8 = false;  // set by defineutf8

// mbrtowc and wcwidth follow the calling thread's LC_CTYPE. The program sets the user's locale
// before it chooses the console's mode, so when the mode is UTF-8 that locale already is. The
// in-process tests never call setlocale: they choose the mode per case and the process stays in
// C. So whenever the thread's character set is not UTF-8, a C.UTF-8 locale object is put in
// place with uselocale for the length of one measurement and the thread's own locale is put
// back before it returns. The process's locale never changes, and nothing is left for the next
// measurement or the next test case.
class sobutf8 {
public:
    sobutf8() {
        if (strcasecmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
        static const locale_t cutf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        if (cutf8) anterior = uselocale(cutf8);
    }
    ~sobutf8() {
        if (anterior) uselocale(anterior);
    }
    sobutf8(const sobutf8&) = delete;
    sobutf8& operator=(const sobutf8&) = delete;

private:
    locale_t anterior{};
};

// The character that starts at p, with n > 0 bytes left: returns its bytes and sets its columns.
std::size_t umcaractere(const char* p, std::size_t n, std::size_t& colunas) {
    mbstate_t estado{};
    wchar_t wc = 0;
    std::size_t r = mbrtowc(&wc, p, n, &estado);
    if (r == static_cast<std::size_t>(-1) || r == static_cast<std::size_t>(-2) ||
        static_cast<uint32_t>(wc) > 0x10FFFF) {
        colunas = 1;  // a byte that is not part of a valid sequence stands for itself
        return 1;
    }
    int w = wcwidth(wc);
    colunas = w < 0 ? 1 : static_cast<std::size_t>(w);
    return r == 0 ? 1 : r;  // r is 0 for the NUL byte
}

// The columns of U+0080 to U+07FF, the characters of two bytes (Latin letters with their
// marks, Greek, Cyrillic, Hebrew, Arabic), as umcaractere gives them: asked of wcwidth once,
// [code point - 0x80].
const std::array<unsigned char, 0x780>& colunasdeduplas() {
    static const auto tabela = [] {
        std::array<unsigned char, 0x780> t{};
        sobutf8 regras;
        for (wchar_t cp = 0x80; cp < 0x800; ++cp) {
            const int w = wcwidth(cp);
            t[static_cast<std::size_t>(cp - 0x80)] = static_cast<unsigned char>(w < 0 ? 1 : w);
        }
        return t;
    }();
    return tabela;
}

// Characters and columns of s under the UTF-8 rules. ASCII and the valid sequences of two
// bytes are decoded here, in one pass; the C library is asked only from the first longer
// sequence or invalid byte on.
void medeutf8(std::string_view s, std::size_t& caracteres, std::size_t& colunas) {
    const unsigned char* duplas = nullptr;  // the table, fetched at the first of two bytes
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0, car = 0, col = 0;
    while (i < n) {
        const unsigned c = u[i];
        if (c < 0x80) {  // wcwidth: 0 for NUL, 1 for the rest (-1, a control, counts 1)
            col += c != 0;
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (u[i + 1] & 0xC0) == 0x80) {
            if (!duplas) duplas = colunasdeduplas().data();
            col += duplas[((c & 0x1F) << 6 | (u[i + 1] & 0x3F)) - 0x80];
            i += 2;
        } else {
            break;
        }
        ++car;
    }
    if (i < n) {
        sobutf8 regras;
        for (; i < n; ++car) {
            std::size_t w;
            i += umcaractere(s.data() + i, n - i, w);
            col += w;
        }
    }
    caracteres = car;
    colunas = col;
}

}  // namespace

// ASCII text is one character and one column a byte in either mode, so an ASCII session
// measures the same in every locale and never touches the C library's tables.
std::size_t contacaracteres(std::string_view s, bool utf8) {
    if (!utf8) return s.size();
    std::size_t caracteres, colunas;
    medeutf8(s, caracteres, colunas);
    return caracteres;
}

std::size_t larguratexto(std::string_view s, bool utf8) noexcept {
    if (!utf8) return s.size();
    std::size_t caracteres, colunas;
    medeutf8(s, caracteres, colunas);
    return colunas;
}

std::size_t bytesdocaractere(std::string_view s) {
    if (static_cast<unsigned char>(s[0]) < 0x80) return 1;
    sobutf8 regras;
    std::size_t colunas;
    return umcaractere(s.data(), s.size(), colunas);
}

bool latinasdeumacoluna() noexcept {
    static const bool todas = [] {
        const auto& t = colunasdeduplas();
        return std::all_of(t.begin(), t.begin() + (0x300 - 0x80),
                           [](unsigned char w) { return w == 1; });
    }();
    return todas;
}

std::size_t controleem(std::string_view s, std::size_t i, bool utf8) noexcept {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return 1;
    if (!utf8) return c >= 0x80 && c <= 0x9F ? 1 : 0;
    const bool c1 = c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(s[i + 1]) <= 0x9F;
    return c1 ? 2 : 0;
}

std::size_t fimdoescape(std::string_view s, std::size_t i) {
    if (i + 1 >= s.size()) return s.size();
    if (s[i + 1] == 'O') return std::min(s.size(), i + 3);
    if (s[i + 1] != '[') return i + 2;
    std::size_t fim = i + 2;
    while (fim < s.size() && s[fim] >= 0x20 && s[fim] <= 0x3F) ++fim;
    return fim < s.size() && s[fim] >= 0x40 && s[fim] <= 0x7E ? fim + 1 : fim;
}

void defineutf8(bool utf8) { regrasutf8 = utf8; }

bool saidautf8() { return regrasutf8; }

std::size_t contacaracteres(std::string_view s) { return contacaracteres(s, saidautf8()); }

std::size_t larguratexto(std::string_view s) { return larguratexto(s, saidautf8()); }

}  // namespace zuno
