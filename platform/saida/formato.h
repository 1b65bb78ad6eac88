// The program's formats, compiled with it.
//
// A format is written as printf's, with "_f" after the literal: "%-9s%-3s     %6li\r\n"_f. The
// compiler cuts it at its conversions, checks its arguments against them and renders its text
// for each of the stream's four renderings (console.h: abretela):
//   0  into a pipe or a file, code page 437   console "\r\n" as "\n", glyphs as their bytes
//   1  into a pipe or a file, UTF-8           console "\r\n" as "\n", glyphs in UTF-8
//   2  a terminal, not UTF-8                  "\r\n" kept, glyphs in ASCII ("|--", ".", "#")
//   3  a terminal, UTF-8                      "\r\n" kept, glyphs in UTF-8
// (the index: 2 for a terminal, plus 1 for UTF-8). What is left for the run is a table in
// read-only memory that one function of the console writes from: no format is parsed, looked
// up or kept at run time. A format that is not a literal has no type to compile to.
//
// The conversions are those of the program's formats: %s, and %d or %i (%ld, %li: a long),
// with the flags '-' (to the left of the field) and '0' (zeros after the sign) and a width,
// written or given as an int argument ('*'), of at most 65535 columns; "%%" is a '%'. Any other
// stops the build, at the call of conversao_que_o_console_nao_escreve below, and so does a NUL
// byte inside a format, a byte above ASCII that is none of the system's glyphs (GLIFOS), or
// arguments of other kinds or number: %s takes a C string, a std::string or a std::string_view
// (up to a NUL byte in it, as printf), %d an integer whose every value an int holds, %ld one
// whose every value a long holds.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace zuno {

// The code page 437 characters that the system itself writes: their UTF-8 and their ASCII.
struct glifo {
    char cp437;
    const char* utf8;
    char ascii;
};
inline constexpr glifo GLIFOS[] = {
    {'\x82', "\xC3\xA9", 'e'},      // é
    {'\xB3', "\xE2\x94\x82", '|'},  // │
    {'\xC3', "\xE2\x94\x9C", '|'},  // ├
    {'\xC0', "\xE2\x94\x94", '`'},  // └
    {'\xC4', "\xE2\x94\x80", '-'},  // ─
    {'\xB0', "\xE2\x96\x91", '.'},  // ░
    {'\xB2', "\xE2\x96\x93", '#'},  // ▓
};

const int RENDICOES = 4;
const std::size_t CURTO = 16;    // readable bytes after a format's text: a short piece is one move
const std::size_t DIGITOS = 20;  // the most bytes of a long in decimal, its sign with them
const int MAX_CORRIDA = 256;     // the cells of the longest run written at once

// A conversion, as cut from its format.
struct conversao {
    char tipo = 0;  // 's' a C string, 'd' an int, 'l' a long
    bool esquerda = false;
    bool zeros = false;
    bool larguradada = false;  // '*': the width is the int argument before the value
    unsigned short largura = 0;
    // What the writer does, the flags above decided once: a case of its own for each.
    enum : unsigned char {
        TEXTO,            // %s
        TEXTO_ESQUERDA,   // %-9s
        TEXTO_DIREITA,    // %9s
        NUMERO,           // %d, %ld
        NUMERO_ESQUERDA,  // %-5d
        NUMERO_DIREITA,   // %6li
        NUMERO_ZEROS,     // %02d
        LARGURA_DADA,     // %*s, %-*d, ...
    } passo = TEXTO;
};

// What the console's writer reads (escrita.h: escrevesemregistro). The literal piece k of rendering
// r, before conversion k (the last piece after the last conversion), is the bytes of `texto` from
// bordas[r * passo + k] to bordas[r * passo + k + 1]. Identical renderings share their bytes, and
// when all four are alike (most formats) they share their borders too: passo is 0.
struct tabelaformato {
    const char* texto;
    const unsigned short* bordas;
    const conversao* conversoes;
    // The room the format takes whatever its arguments hold: the pieces of its longest rendering,
    // its numbers at their longest (DIGITOS, or their width) and the widths of its texts. The
    // writer adds the bytes of the texts, and the widths given at run time (escrita.h).
    unsigned fixo;
    unsigned char n;      // conversions
    unsigned char passo;  // n + 2, or 0
    bool console;         // cprintf's: in the current colour, "\r\n" a console line end
    // Bit k set when piece k is the same in every rendering: the writer reads its borders from
    // the first rendering's, which natively the compiler knows where it compiles the call.
    unsigned long long iguais;
};

// An argument as the writer takes it: what the format's conversion says it is, a number or a
// text. A text is its bytes up to its first NUL, as printf reads one.
struct valor {
    long numero;
    const char* texto;
    std::size_t tamanho;  // the text's bytes that may be read (compila::comovalor)
    bool bloco;           // 16 bytes can be read at `texto` whatever it holds: a name in its entry
    constexpr valor(long n) : numero(n), texto(nullptr), tamanho(0), bloco(false) {}
    constexpr valor(const char* s, std::size_t n, bool b)
        : numero(0), texto(s), tamanho(n), bloco(b) {}
};

// Not constexpr: reached while a format is compiled, it stops the build at its name.
void conversao_que_o_console_nao_escreve();
// The same for a byte above ASCII that is none of GLIFOS: "é" typed in a format is UTF-8,
// which the code page 437 renderings would write as two wrong characters; the system's é is
// '\x82'.
void byte_fora_do_ascii_que_nenhum_glifo_nomeia();

// Whether byte c of a format is one of the system's own glyphs.
constexpr bool eglifo(char c) {
    for (const glifo& g : GLIFOS)
        if (g.cp437 == c) return true;
    return false;
}

template <std::size_t N>
struct literal {
    char c[N] = {};
    constexpr literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) c[i] = s[i];
    }
    static constexpr std::size_t tamanho = N - 1;  // without the terminating NUL
};

// The format "..."_f, a type of its own.
template <literal F>
struct formato {
    static constexpr const char* texto() { return F.c; }
};

template <literal F>
constexpr formato<F> operator""_f() {
    return {};
}

// The k-th number written in decimal in `texto`, from 0, or 0 when it holds fewer: so that a
// message of a format, which names its limit in its own text, is held to the constant by an
// assertion. (texto "Nome com mais de 8 caracteres ou extensao com mais de 3", 1) -> 3
constexpr std::size_t numeroem(const char* texto, int k = 0) {
    for (;; --k) {
        while (*texto && (*texto < '0' || *texto > '9')) ++texto;
        std::size_t n = 0;
        for (; *texto >= '0' && *texto <= '9'; ++texto) n = n * 10 + std::size_t(*texto - '0');
        if (k == 0 || !*texto) return k == 0 ? n : 0;
    }
}

namespace compila {

// Walks format f of n bytes: literal(i) for each byte i of its text ("%%" its second '%'),
// corte(c) at each conversion c.
template <class L, class C>
constexpr void percorre(const char* f, std::size_t n, L&& literal, C&& corte) {
    for (std::size_t i = 0; i < n; ++i) {
        if (f[i] == '\0') conversao_que_o_console_nao_escreve();  // a NUL would end it in C
        if (static_cast<unsigned char>(f[i]) >= 0x80 && !eglifo(f[i]))
            byte_fora_do_ascii_que_nenhum_glifo_nomeia();
        if (f[i] != '%') {
            literal(i);
            continue;
        }
        if (++i < n && f[i] == '%') {
            literal(i);
            continue;
        }
        conversao c;
        for (; i < n && (f[i] == '-' || f[i] == '0'); ++i)
            (f[i] == '-' ? c.esquerda : c.zeros) = true;
        if (i < n && f[i] == '*') {
            c.larguradada = true;
            ++i;
        } else {
            for (; i < n && f[i] >= '0' && f[i] <= '9'; ++i) {
                const unsigned largura = c.largura * 10u + static_cast<unsigned>(f[i] - '0');
                if (largura > 0xFFFF) conversao_que_o_console_nao_escreve();  // a width too wide
                c.largura = static_cast<unsigned short>(largura);
            }
        }
        const bool longo = i < n && f[i] == 'l';
        if (longo) ++i;
        if (i < n && (f[i] == 'd' || f[i] == 'i')) c.tipo = longo ? 'l' : 'd';
        else if (i < n && f[i] == 's' && !longo && !c.zeros) c.tipo = 's';
        else conversao_que_o_console_nao_escreve();
        const bool texto = c.tipo == 's', largo = c.largura > 0;
        if (c.larguradada) c.passo = conversao::LARGURA_DADA;
        else if (!largo) c.passo = texto ? conversao::TEXTO : conversao::NUMERO;
        else if (c.esquerda)
            c.passo = texto ? conversao::TEXTO_ESQUERDA : conversao::NUMERO_ESQUERDA;
        else if (texto) c.passo = conversao::TEXTO_DIREITA;
        else c.passo = c.zeros ? conversao::NUMERO_ZEROS : conversao::NUMERO_DIREITA;
        corte(c);
    }
}

// Byte i of format f (n bytes) as rendering r writes it: to poe, byte by byte.
template <class P>
constexpr void rende(const char* f, std::size_t n, std::size_t i, int r, bool console, P&& poe) {
    const bool terminal = r & 2, utf8 = r & 1;
    if (console && !terminal && f[i] == '\r' && i + 1 < n && f[i + 1] == '\n') return;
    for (const glifo& g : GLIFOS) {
        if (g.cp437 != f[i]) continue;
        if (utf8) {
            for (const char* u = g.utf8; *u; ++u) poe(*u);
        } else {
            poe(terminal ? g.ascii : f[i]);
        }
        return;
    }
    poe(f[i]);
}

// Rendering r of a format of N bytes and K conversions, in full: at most 3 bytes a format byte.
template <std::size_t N, std::size_t K>
struct rendido {
    char texto[3 * N + 1] = {};
    std::size_t tamanho = 0;
    std::size_t cortes[K + 1] = {};  // where each conversion stands in texto
};

template <literal F>
constexpr std::size_t contaconversoes() {
    std::size_t k = 0;
    percorre(
        F.c, F.tamanho, [](std::size_t) {}, [&](conversao) { ++k; });
    return k;
}

template <literal F, bool C>
constexpr auto rendicao(int r) {
    rendido<F.tamanho, contaconversoes<F>()> d;
    std::size_t k = 0;
    auto poe = [&](char b) { d.texto[d.tamanho++] = b; };
    percorre(
        F.c, F.tamanho, [&](std::size_t i) { rende(F.c, F.tamanho, i, r, C, poe); },
        [&](conversao) { d.cortes[k++] = d.tamanho; });
    return d;
}

// The first rendering with the same bytes and cuts as r.
template <literal F, bool C>
constexpr int primeira(int r) {
    const auto y = rendicao<F, C>(r);
    for (int q = 0; q < r; ++q) {
        const auto x = rendicao<F, C>(q);
        bool igual = x.tamanho == y.tamanho;
        for (std::size_t i = 0; igual && i < x.tamanho; ++i) igual = x.texto[i] == y.texto[i];
        for (std::size_t k = 0; igual && k < contaconversoes<F>(); ++k)
            igual = x.cortes[k] == y.cortes[k];
        if (igual) return q;
    }
    return r;
}

template <literal F, bool C>
constexpr std::size_t total() {
    std::size_t t = 0;
    for (int r = 0; r < RENDICOES; ++r)
        if (primeira<F, C>(r) == r) t += rendicao<F, C>(r).tamanho;
    return t;
}

// Whether the four renderings of F are one.
template <literal F, bool C>
constexpr bool unica() {
    for (int r = 1; r < RENDICOES; ++r)
        if (primeira<F, C>(r) != 0) return false;
    return true;
}

template <std::size_t T, std::size_t K, std::size_t R>
struct compilado {
    std::array<char, T + CURTO> texto{};
    std::array<unsigned short, R*(K + 2)> bordas{};
    std::array<conversao, K> conversoes{};
};

// The room of a field, besides its text's bytes: a number at its longest in its field, a text's
// width. A field whose width comes at run time counts it then (escrita.h: saladoformato).
constexpr std::size_t sala(const conversao& c) {
    if (c.larguradada) return 0;
    if (c.tipo == 's') return c.largura;
    return std::max<std::size_t>(c.largura, DIGITOS);
}

template <literal F, bool C>
constexpr auto monta() {
    constexpr std::size_t K = contaconversoes<F>(), T = total<F, C>();
    constexpr int R = unica<F, C>() ? 1 : RENDICOES;
    static_assert(K < 254 && T < 65536, "a format too long");
    compilado<T, K, R> d;
    std::size_t inicio[RENDICOES] = {}, usado = 0;
    for (int r = 0; r < R; ++r) {
        const auto x = rendicao<F, C>(r);
        const int q = primeira<F, C>(r);
        if (q == r) {
            inicio[r] = usado;
            for (std::size_t i = 0; i < x.tamanho; ++i) d.texto[usado++] = x.texto[i];
        } else {
            inicio[r] = inicio[q];
        }
        unsigned short* b = &d.bordas[static_cast<std::size_t>(r) * (K + 2)];
        b[0] = static_cast<unsigned short>(inicio[r]);
        for (std::size_t k = 0; k < K; ++k)
            b[k + 1] = static_cast<unsigned short>(inicio[r] + x.cortes[k]);
        b[K + 1] = static_cast<unsigned short>(inicio[r] + x.tamanho);
    }
    std::size_t k = 0;
    percorre(
        F.c, F.tamanho, [](std::size_t) {}, [&](conversao c) { d.conversoes[k++] = c; });
    return d;
}

template <literal F, bool C>
inline constexpr auto dadosde = monta<F, C>();

template <literal F, bool C>
constexpr unsigned fixode() {
    std::size_t fixo = 0;
    for (int r = 0; r < RENDICOES; ++r) fixo = std::max(fixo, rendicao<F, C>(r).tamanho);
    percorre(
        F.c, F.tamanho, [](std::size_t) {}, [&](conversao c) { fixo += sala(c); });
    return static_cast<unsigned>(fixo);
}

// Bit k set when piece k of F is the same in every rendering (tabelaformato: iguais).
template <literal F, bool C>
constexpr unsigned long long pecasiguais() {
    constexpr std::size_t K = contaconversoes<F>();
    const auto x = rendicao<F, C>(0);
    auto peca = [](const auto& r, std::size_t k, std::size_t& de, std::size_t& ate) {
        de = k == 0 ? 0 : r.cortes[k - 1];
        ate = k == K ? r.tamanho : r.cortes[k];
    };
    unsigned long long iguais = 0;
    for (std::size_t k = 0; k <= K && k < 64; ++k) {
        bool igual = true;
        for (int q = 1; q < RENDICOES && igual; ++q) {
            const auto y = rendicao<F, C>(q);
            std::size_t a, b, c, d;
            peca(x, k, a, b);
            peca(y, k, c, d);
            igual = b - a == d - c;
            for (std::size_t i = 0; igual && i < b - a; ++i)
                igual = x.texto[a + i] == y.texto[c + i];
        }
        if (igual) iguais |= 1ull << k;
    }
    return iguais;
}

template <literal F, bool C>
inline constexpr tabelaformato tabelade{
    dadosde<F, C>.texto.data(),
    dadosde<F, C>.bordas.data(),
    dadosde<F, C>.conversoes.data(),
    fixode<F, C>(),
    static_cast<unsigned char>(contaconversoes<F>()),
    static_cast<unsigned char>(unica<F, C>() ? 0 : contaconversoes<F>() + 2),
    C,
    pecasiguais<F, C>()};

// The kinds of argument format F takes, in order ('d' for a '*' width too), then 0s.
template <literal F>
constexpr auto pede() {
    constexpr std::size_t K = contaconversoes<F>();
    std::array<char, 2 * K + 1> p{};
    std::size_t i = 0;
    percorre(
        F.c, F.tamanho, [](std::size_t) {},
        [&](conversao c) {
            if (c.larguradada) p[i++] = 'd';
            p[i++] = c.tipo;
        });
    return p;
}

// crepete's runs: each rendering of a format without conversions, MAX_CORRIDA times over.

template <std::size_t T>
struct corridas {
    std::array<char, T + CURTO> texto{};
    unsigned short inicio[RENDICOES] = {};
    unsigned short unidade[RENDICOES] = {};  // the bytes of one
};

template <literal F>
constexpr auto montacorridas() {
    static_assert(contaconversoes<F>() == 0, "a cell takes no argument");
    constexpr std::size_t T = total<F, true>() * MAX_CORRIDA;
    static_assert(T < 65536, "a cell too long for its runs");
    corridas<T> c;
    std::size_t usado = 0;
    for (int r = 0; r < RENDICOES; ++r) {
        const auto x = rendicao<F, true>(r);
        const int q = primeira<F, true>(r);
        c.unidade[r] = static_cast<unsigned short>(x.tamanho);
        if (q != r) {
            c.inicio[r] = c.inicio[q];
            continue;
        }
        c.inicio[r] = static_cast<unsigned short>(usado);
        for (int v = 0; v < MAX_CORRIDA; ++v)
            for (std::size_t i = 0; i < x.tamanho; ++i) c.texto[usado++] = x.texto[i];
    }
    return c;
}

template <literal F>
inline constexpr auto corridasde = montacorridas<F>();

// Whether every value of the integer type T is one of type L: an int, a short, an int32_t, an
// unsigned char for "%d"; any of those, an unsigned int or an int64_t for "%ld" where a long
// has 64 bits. An unsigned type as wide as L is not, since printf would show its high values
// below 0 (size_t for "%ld").
template <class T, class L>
constexpr bool cabeem() {
    if constexpr (!std::is_integral_v<T> || std::is_same_v<T, bool>) return false;
    else if constexpr (std::is_signed_v<T>) return sizeof(T) <= sizeof(L);
    else return sizeof(T) < sizeof(L);
}

// The kind of an argument: 's' a text, 'd' an integer that an int holds, 'l' one that only a
// long holds, or 0 for one that no conversion takes.
template <class A>
constexpr char tipode() {
    using T = std::remove_cv_t<std::remove_reference_t<A>>;
    if constexpr (cabeem<T, int>()) return 'd';
    else if constexpr (cabeem<T, long>()) return 'l';
    else if constexpr (std::is_same_v<T, std::nullptr_t>) return 0;
    else if constexpr (std::is_convertible_v<const T&, const char*>) return 's';
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>)
        return 's';
    else return 0;
}

// Whether an argument of type T goes with conversion c: a text with %s, an integer with %d when
// an int holds its every value, with %ld when a long does.
template <class T>
constexpr bool combina(char c) {
    constexpr char tem = tipode<T>();
    return c == 'l' ? tem == 'd' || tem == 'l' : c == tem;
}

// Named in the compiler's message when an argument does not match its conversion, and so never
// defined: the argument's place, from 1; the conversion that takes it ('s' a C string, 'd' an
// int, 'l' a long, 0 for none: one argument too many); and its type (nenhum: one too few). The
// message reads "incomplete type argumento_nao_combina<2, 'd', const char*>".
template <std::size_t LUGAR, char CONVERSAO, class TIPO>
struct argumento_nao_combina;

// The place of an argument that the format asks for and the call does not give.
struct nenhum {};

template <class... A>
struct tiposde {};

// Checks the arguments from place I on against format F's conversions, and stops the build at
// the first that does not match.
template <literal F, std::size_t I, class T, class... A>
constexpr void confere(tiposde<T, A...>) {
    constexpr auto pede = compila::pede<F>();
    constexpr char quer = I < pede.size() ? pede[I] : 0;
    constexpr bool falta = std::is_same_v<T, nenhum>;
    if constexpr (quer == 0 ? !falta : falta || !combina<T>(quer))
        static_cast<void>(sizeof(argumento_nao_combina<I + 1, quer, T>));
    else if constexpr (quer != 0) confere<F, I + 1>(tiposde<A..., nenhum>{});
}
// The bytes of a text before its first NUL, or all `n` of them.
inline std::size_t tamanhoate(const char* s, std::size_t n) {
    if (n == 0) return 0;  // a string_view of nothing may point nowhere
    const void* nul = std::memchr(s, '\0', n);
    return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s) : n;
}

// An argument as the writer takes it. A text is its bytes to its first NUL, of the `tamanho`
// that may be read: a name in its entry, a character array, no further than its end; a string
// or a string_view no further than its size; a C string to its NUL. The format's room counts
// `tamanho` (escrita.h).
template <class A>
valor comovalor(const A& a) {
    using T = std::remove_cv_t<std::remove_reference_t<A>>;
    if constexpr (tipode<A>() != 's') return valor(static_cast<long>(a));
    else if constexpr (std::is_array_v<T>) {
        static_assert(std::extent_v<T> > 0, "an array of unknown bound: give its text by pointer");
        return valor(a, std::extent_v<T>, std::extent_v<T> >= 16);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>)
        return valor(a.data(), a.size(), false);
    else return valor(a, std::strlen(a), false);
}

}  // namespace compila
}  // namespace zuno
