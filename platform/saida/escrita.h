// The one writer of the compiled formats (formato.h), natively and on the page alike.
//
// A format is written in two steps. First its room is counted: the table's `fixo` (its pieces,
// its numbers at their longest, its widths) and the bytes of its texts and of the widths given
// at run time. That room is made at once, by sending out what the buffer holds when it has less
// free; so a format, the prompt before a read above all, stays whole in the buffer. Then its
// pieces and fields are written into that room without asking again. A format that needs more
// room than the whole buffer is written into a buffer of its own size and sent out after.
//
// What keeps every write inside its buffer is the room counted and one invariant, FOLGA: each
// buffer written into has FOLGA bytes after its room that nothing is sent from, and a move of a
// fixed size, at most FOLGA bytes, only ever starts within the room. A piece of a few bytes, a
// field's padding, a short number or a short name is then one move of FOLGA bytes that keeps
// only its own: the bytes past them land in room still to be written, or in those FOLGA bytes.
// Reads stay within what they read: a format's text has CURTO bytes after it (formato.h), and a
// text is read FOLGA bytes at once only when its array holds that many (valor::bloco).
// In a test build every move checks the invariant (escrita::move).
//
// Natively each call of printf and cprintf is compiled with this code and its format's table in
// hand, so that the compiler folds the table's borders, kinds and widths into the call; the page,
// built for size, calls the same code once compiled, in console.cpp (escreve).
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/saida/formato.h"
#include "platform/saida/texto.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zuno {

// How the stream is rendered (console.h: abretela).
struct modotela {
    bool terminal = false;  // stdout is a terminal: console CR LF kept
    bool escapes = false;   // the terminal takes ANSI sequences: clrscr clears it
    bool cor = false;       // colours are sent (escapes and no NO_COLOR)
    bool utf8 = false;      // the locale's character set is UTF-8; glyphs are drawn in ASCII
                            // on a terminal whose character set is not
};

// The most bytes the stream holds before it writes them out: as many as cat moves in one
// write, so that a long session into a file or a pipe costs no more writes than cat's copy.
const std::size_t TAM_SAIDA = std::size_t{1} << 17;

// The bytes after a buffer's room that a move of a fixed size may write into (above).
inline constexpr std::size_t FOLGA = 16;
static_assert(CURTO <= FOLGA && DIGITOS + FOLGA <= 64);

#ifdef __EMSCRIPTEN__
inline constexpr bool FORMATOS_EM_LINHA = false;
#define EMLINHA
#define DESENROLA
#else
inline constexpr bool FORMATOS_EM_LINHA = true;
#define EMLINHA [[gnu::always_inline]]
#if defined(__clang__)
// clang unrolls a short loop of a known count by itself, and warns of the page's, whose count
// is not known, if asked to.
#define DESENROLA
#else
#define DESENROLA _Pragma("GCC unroll 16")
#endif
#endif

// The stream's state, kept by console.cpp; read here by the writer, and by the calls of
// console.h that choose it.
namespace fluxo {

extern modotela modo;
// Written but not yet sent: the bytes from `pendente` to `escrito`, of the TAM_SAIDA bytes at
// `pendente`, which have FOLGA more after them.
extern char* pendente;
extern char* escrito;
extern int rendicao;      // formato.h: 2 for a terminal, plus 1 for UTF-8
extern bool comregistro;  // a log is kept: the page's writer, escreve, writes it too
extern bool aparte;       // the format being written has a buffer of its own (abre)

// Where colours are sent: the SGR colour the terminal shows now (39, its default, the colour of
// standard-output text), and that of console text (textcolor's).
extern int sgratual;
extern int sgrconsole;

// Sets the terminal's colour to SGR code `sgr`, which it does not show.
void mudasgr(int sgr) noexcept;

// Sets the terminal's colour to `sgr` when it shows another; only where colours are sent (the
// callers ask modo.cor first).
inline void poesgr(int sgr) noexcept {
    if (sgr != sgratual) mudasgr(sgr);
}

// Where `sala` bytes of room start, with FOLGA after them: in the stream's buffer, after what it
// sends out when it has less free; or, when `sala` is more than TAM_SAIDA, in a buffer of
// their own (aparte), which fecha sends out.
char* abrelonge(std::size_t sala);
inline char* abre(std::size_t sala) {
    if (sala <= static_cast<std::size_t>(pendente + TAM_SAIDA - escrito)) return escrito;
    return abrelonge(sala);
}

// The writing that abre made room for ends at `p`.
void fechaaparte(char* p);
inline void fecha(char* p) {
    if (aparte) fechaaparte(p);
    else escrito = p;
}

}  // namespace fluxo

// What is being written: the position in the room made, where the compiler keeps it in a
// register (the bytes written cannot move it), and, in a test build, the room's end.
class escrita {
public:
    escrita(char* inicio, std::size_t sala) : p(inicio), fim(inicio + sala) {}
    escrita(const escrita&) = delete;
    escrita& operator=(const escrita&) = delete;

    char* posicao() const { return p; }

    // A format's piece, from its text, which has CURTO bytes readable after every piece.
    void peca(const char* s, std::size_t n) {
        if (n <= CURTO) move<CURTO>(s, n);
        else poe(s, n);
    }

    // `n` bytes `c`, a field's padding.
    void iguais(char c, std::size_t n) {
        static constexpr char ESPACOS[FOLGA + 1] = "                ";
        static constexpr char ZEROS[FOLGA + 1] = "0000000000000000";
        if (n <= FOLGA) {
            move<FOLGA>(c == ' ' ? ESPACOS : ZEROS, n);
            return;
        }
        confere(n);
        std::memset(p, c, n);
        p += n;
    }

    // `v` in a field of `largura` columns as printf writes "%d": the sign before the zeros
    // ("%03d" of -5 is "-05"), '-' over '0'. Counted as DIGITOS bytes or its width.
    EMLINHA void numero(long v, std::size_t largura, bool esquerda, bool zeros) {
        const unsigned long u = v < 0 ? 0ul - static_cast<unsigned long>(v) : v;
        // A day, a month, an hour or a minute: "%d" or "%02d" of two digits at most, one move of
        // its pair, and its count of digits known where the call is compiled.
        if (u < 100 && v >= 0 && !esquerda && (largura == 0 || (largura == 2 && zeros))) {
            const std::size_t k = largura == 2 || u >= 10 ? 2 : 1;
            move<2>(PARES + 2 * u + (2 - k), k);
            return;
        }
        char d[DIGITOS + FOLGA];  // the digits end at d + DIGITOS; FOLGA more to be read
        const char* const digitos = emdecimal(u, d + DIGITOS);
        const std::size_t n = static_cast<std::size_t>(d + DIGITOS - digitos);
        const std::size_t falta = largura > n + (v < 0) ? largura - n - (v < 0) : 0;
        if (!esquerda && !zeros) iguais(' ', falta);
        if (v < 0) move<1>("-", 1);
        if (!esquerda && zeros) iguais('0', falta);
        if (n <= FOLGA) move<FOLGA>(digitos, n);
        else poe(digitos, n);
        if (esquerda) iguais(' ', falta);
    }

    // Typed text in a field of `largura` columns counted on screen (texto.h), shown as console.h's
    // mostravel shows it: on a terminal a control character as "?", which takes the column it was
    // counted to take, and is never longer.
    EMLINHA void texto(const valor& a, std::size_t largura, bool esquerda) {
        const bool terminal = fluxo::modo.terminal, utf8 = fluxo::modo.utf8;
        if (!esquerda && largura > 0) {  // to the right of its field: measured first
            const std::string_view t(a.texto, compila::tamanhoate(a.texto, a.tamanho));
            const std::size_t ocupa = larguratexto(t, utf8);
            iguais(' ', largura > ocupa ? largura - ocupa : 0);
            if (terminal) mostra(t, utf8);
            else poe(t.data(), t.size());
            return;
        }
        // Measured where it matters: on a terminal, for its control characters; in a field in
        // UTF-8, for its columns. Anywhere else a byte is a column, shown as it is.
        const medida m = copia(a, terminal || (largura > 0 && utf8));
        const std::string_view t(a.texto, m.bytes);
        if (terminal && !m.comoe) mostra(t, utf8);
        else p += m.bytes;
        if (largura == 0) return;
        const std::size_t ocupa = m.colunas != medida::SEM ? m.colunas : larguratexto(t, utf8);
        if (largura > ocupa) iguais(' ', largura - ocupa);
    }

private:
    static constexpr char PARES[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";

    // The digits of u, two at a time from the table of pairs, written backwards to end at `fim`;
    // returns where they start. Up to six digits, a size or a count, without a loop.
    static const char* emdecimal(unsigned long u, char* fim) {
        auto par = [&](unsigned long dois) {
            fim -= 2;
            std::memcpy(fim, PARES + 2 * dois, 2);
        };
        if (u < 1000000) {
            if (u >= 10000) {
                par(u % 100);
                par(u / 100 % 100);
                u /= 10000;
            } else if (u >= 100) {
                par(u % 100);
                u /= 100;
            }
        } else {
            for (; u >= 100; u /= 100) par(u % 100);
        }
        if (u >= 10) par(u);
        else *--fim = static_cast<char>('0' + u);
        return fim;
    }

    // What copia found of a text.
    struct medida {
        std::size_t bytes;
        std::size_t colunas;  // on screen (texto.h: larguratexto), or SEM: not measured
        bool comoe;           // known to hold no control character (texto.h: controleem)
        static constexpr std::size_t SEM = ~std::size_t{0};
    };

    // Text `a` up to its first NUL, copied to the position, which stays where it is, and measured
    // when `medir` asks; when not, a byte is a column. A name in its entry is copied (and
    // measured) FOLGA bytes at once; any other text byte by byte.
    EMLINHA medida copia(const valor& a, bool medir) {
#ifdef __SSE2__
        static_assert(FOLGA == 16);
        if (a.bloco) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.texto));
            const unsigned nul = mascara(_mm_cmpeq_epi8(x, _mm_setzero_si128()));
            if (nul != 0) {
                const std::size_t n = static_cast<std::size_t>(__builtin_ctz(nul));
                const medida m = medir ? mede(x, nul) : medida{n, n, true};
                // One move of FOLGA bytes, as move's, from a register.
                assert(m.bytes <= a.tamanho && p <= fim);
                confere(m.bytes);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
                return m;
            }
        }
#endif
        confere(a.tamanho);
        bool simples = true;  // printable ASCII: a column a byte, shown as it is
        std::size_t n = 0;
        for (; n < a.tamanho && a.texto[n] != '\0'; ++n) {
            const unsigned char c = static_cast<unsigned char>(a.texto[n]);
            p[n] = static_cast<char>(c);
            simples &= c >= 0x20 && c < 0x7F;
        }
        return simples || !medir ? medida{n, n, true} : medida{n, medida::SEM, false};
    }

#ifdef __SSE2__
    // Bit i set where byte i of a comparison of 16 bytes is.
    static unsigned mascara(__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); }

    // The 16 bytes x of a text whose first NUL is the lowest bit of `nul`, measured: printable
    // ASCII, and in UTF-8 the Latin letters with their marks (two bytes, C2 to CB then one of 80
    // to BF, one column each: texto.h, latinasdeumacoluna), almost every name; any other text is
    // left to larguratexto and mostra. As signed bytes, what x is compared with below: every
    // byte above ASCII is below 0, the bytes that go on a character (80 to BF) below C0.
    EMLINHA static medida mede(__m128i x, unsigned nul) {
        auto abaixode = [&](int c) { return mascara(_mm_cmplt_epi8(x, _mm_set1_epi8(char(c)))); };
        const unsigned antes = (nul & (0 - nul)) - 1;  // the text's bytes
        const std::size_t n = static_cast<std::size_t>(__builtin_ctz(nul));
        const unsigned altos = mascara(x) & antes;  // above ASCII
        const unsigned c0 =
            ((abaixode(0x20) & ~altos) | mascara(_mm_cmpeq_epi8(x, _mm_set1_epi8(0x7F)))) & antes;
        if (altos == 0) return {n, n, c0 == 0};
        if (!fluxo::modo.utf8)  // a byte a column; to a terminal of 8-bit characters 80 to 9F
            return {n, n, c0 == 0 && (abaixode(0xA0) & altos) == 0};  // are control characters
        const unsigned seguintes = abaixode(0xC0) & altos;
        const unsigned primeiros = abaixode(0xCC) & ~abaixode(0xC2) & altos;
        if ((seguintes | primeiros) != altos || primeiros << 1 != seguintes ||
            !latinasdeumacoluna())
            return {n, medida::SEM, false};
        // U+0080 to U+009F, C2 then 80 to 9F, are the C1 control characters.
        const unsigned c1 =
            mascara(_mm_cmpeq_epi8(x, _mm_set1_epi8(char(0xC2)))) << 1 & abaixode(0xA0) & seguintes;
        return {n, n - uns(seguintes), c0 == 0 && c1 == 0};
    }

    // The bits set in a mask of 16 bytes; std::popcount is a call where the instruction may be
    // missing.
    static std::size_t uns(unsigned m) {
        static constexpr auto tabela = [] {
            std::array<unsigned char, 256> t{};
            for (unsigned i = 1; i < 256; ++i) t[i] = static_cast<unsigned char>(t[i / 2] + i % 2);
            return t;
        }();
        return tabela[m & 0xFF] + tabela[(m >> 8) & 0xFF];
    }
#endif

    // Text on a terminal: every control character (texto.h: controleem) as "?".
    void mostra(std::string_view t, bool utf8) {
        confere(t.size());
        for (std::size_t i = 0; i < t.size();) {
            const std::size_t k = controleem(t, i, utf8);
            *p++ = k ? '?' : t[i];
            i += k ? k : 1;
        }
    }

    // `n` bytes of `s` in the room.
    void poe(const char* s, std::size_t n) {
        confere(n);
        if (n > 0) std::memcpy(p, s, n);  // an empty string_view may point nowhere
        p += n;
    }

    // A move of N bytes, of which the first n are kept: N readable at `s`, and, by FOLGA, N
    // writable at the position, which is within the room.
    template <std::size_t N>
    void move(const char* s, [[maybe_unused]] std::size_t n) {
        static_assert(N <= FOLGA);
        assert(n <= N && p + N <= fim + FOLGA);
        confere(n);
        std::memcpy(p, s, N);
        p += n;
    }

    // The room counted holds `n` bytes more.
    void confere([[maybe_unused]] std::size_t n) const { assert(n <= std::size_t(fim - p)); }

    char* p;
    [[maybe_unused]] char* const fim;  // read by the checks of a test build alone
};

// The bytes of format t's room: its table's, and those of its texts and of its widths given at
// run time. The arguments v are those of the table's conversions in order, a '*' width first.
EMLINHA inline std::size_t saladoformato(const tabelaformato& t, const valor* v) {
    std::size_t sala = t.fixo;
    const conversao* c = t.conversoes;
    DESENROLA
    for (const conversao* const ultima = c + t.n; c != ultima; ++c, ++v) {
        if (c->larguradada) {
            const long l = v++->numero;
            sala += static_cast<std::size_t>(l < 0 ? 0ul - static_cast<unsigned long>(l) : l);
            sala += c->tipo == 's' ? v->tamanho : DIGITOS;
        } else if (c->tipo == 's') {
            sala += v->tamanho;
        }
    }
    return sala;
}

// Format table t with its arguments v, in the stream's rendering, without the log.
EMLINHA inline void escrevesemregistro(const tabelaformato& t, const valor* v) {
    if (fluxo::modo.cor) fluxo::poesgr(t.console ? fluxo::sgrconsole : 39);
    const std::size_t sala = saladoformato(t, v);
    escrita e(fluxo::abre(sala), sala);
    const char* const texto = t.texto;
    const unsigned short* b = t.bordas + fluxo::rendicao * t.passo;
    auto peca = [&](std::size_t k) {
        const unsigned short* bk = k < 64 && (t.iguais >> k & 1) ? t.bordas + k : b;
        e.peca(texto + bk[0], bk[1] - bk[0]);
    };
    const conversao* c = t.conversoes;
    DESENROLA
    for (const conversao* const ultima = c + t.n; c != ultima; ++b, ++c, ++v) {
        peca(static_cast<std::size_t>(c - t.conversoes));
        const std::size_t largura = c->largura;
        switch (c->passo) {  // each case with its flags known, so that the compiler folds them
        case conversao::TEXTO: e.texto(*v, 0, false); break;
        case conversao::TEXTO_ESQUERDA: e.texto(*v, largura, true); break;
        case conversao::TEXTO_DIREITA: e.texto(*v, largura, false); break;
        case conversao::NUMERO: e.numero(v->numero, 0, false, false); break;
        case conversao::NUMERO_ESQUERDA: e.numero(v->numero, largura, true, false); break;
        case conversao::NUMERO_DIREITA: e.numero(v->numero, largura, false, false); break;
        case conversao::NUMERO_ZEROS: e.numero(v->numero, largura, false, true); break;
        case conversao::LARGURA_DADA: {
            const long l = v++->numero;
            const bool esquerda = c->esquerda || l < 0;  // a negative width is the '-' flag
            const std::size_t dada = l < 0 ? 0ul - static_cast<unsigned long>(l) : l;
            if (c->tipo == 's') e.texto(*v, dada, esquerda);
            else e.numero(v->numero, dada, esquerda, c->zeros);
            break;
        }
        }
    }
    peca(t.n);
    fluxo::fecha(e.posicao());
}

}  // namespace zuno
