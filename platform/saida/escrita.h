// The console's writer of the compiled formats (console.h, formato.h), for the console alone.
//
// It stands in a header so that, natively, each call of printf and cprintf is compiled with its
// format's table in hand: the compiler folds the table's borders, kinds and widths into the
// code of that call, and what is left is the copies and the fields. The page, built for size,
// calls the one writer that console.cpp compiles from the same code (escreve). Here too are the
// stream's rendering (modotela) and its size, which console.h and the writer both read.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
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

// Natively each format's call is compiled with its table (above), and numbers and names are
// written the short way; the page calls the one writer, which writes every field the long way.
#ifdef __EMSCRIPTEN__
inline constexpr bool FORMATOS_EM_LINHA = false;
#define EMLINHA
#define DESENROLA
#else
inline constexpr bool FORMATOS_EM_LINHA = true;
#define EMLINHA [[gnu::always_inline]]
#if defined(__clang__)
// clang unrolls a short loop of a known count by itself, and warns of the one writer's, whose
// count is not known, if asked to.
#define DESENROLA
#else
#define DESENROLA _Pragma("GCC unroll 16")
#endif
#endif

// The stream's state, kept by console.cpp; read here by the writer, and by the calls of
// console.h that choose it.
namespace fluxo {

// The most bytes of one move of a fixed size (a format's short piece, formato.h: CURTO; a
// field's padding; a short number's digits; a name copied whole).
inline constexpr std::size_t FOLGA = 16;
static_assert(CURTO <= FOLGA);

extern modotela modo;
// Written but not yet flushed: the bytes from `pendente` to `escrito`, of the TAM_SAIDA bytes
// at `pendente`, with FOLGA more after them, for moves of a fixed size that may land past what
// they write.
extern char* pendente;
extern char* escrito;
extern int rendicao;      // formato.h: 2 for a terminal, plus 1 for UTF-8
extern bool comregistro;  // a log is kept: the one writer writes it too (escreve)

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

// Whether typed text is shown as it is (console.h: mostravel): off a terminal always; on one,
// when it holds no control character.
bool mostracomoe(std::string_view texto) noexcept;

}  // namespace fluxo

// What is being written. Its write position is held here, where the compiler can keep it in a
// register (the bytes written cannot move it), and stored back when the writing ends or before
// anything else writes. A format asks for its room once, before its first byte (formato.h:
// fixo), and then writes its pieces and fields without asking again; room that is not there is
// made by sending out what is buffered, so the prompt before a read, one format, stays whole in
// the buffer for tomalinha. Text of other sources asks for room piece by piece.
class escrita {
    static constexpr std::size_t FOLGA = fluxo::FOLGA;
    static constexpr char ESPACOS[FOLGA + 1] = "                ";
    static constexpr char ZEROS[FOLGA + 1] = "0000000000000000";
    static constexpr char PARES[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";

public:
    escrita() : p(fluxo::escrito), fim(fluxo::pendente + TAM_SAIDA) {}
    explicit escrita(std::size_t sala) : escrita() { reserva(sala); }
    escrita(const escrita&) = delete;
    escrita& operator=(const escrita&) = delete;

    // The write position stored back, when the writing ends.
    void guarda() { fluxo::escrito = p; }

    // At least `sala` bytes of room from here on, `sala` no more than TAM_SAIDA.
    void reserva(std::size_t sala) {
        if (sala > livre()) p = descarregado(p);
    }

    // A format's piece, in its room: its text has CURTO readable bytes after it (formato.h), so
    // a piece of no more than CURTO bytes, almost every one, is one copy of CURTO bytes, a single
    // move, not a call; what it puts past the piece lies past the write position, never sent,
    // and is overwritten by what comes next.
    void peca(const char* s, std::size_t n) {
        if (n <= CURTO) std::memcpy(p, s, CURTO);
        else std::memcpy(p, s, n);
        p += n;
    }

    // `n` bytes at `s`, asking for room first. A text that does not fit in the room left sends
    // out what is buffered first; one larger than the whole buffer goes out at once.
    void poe(const char* s, std::size_t n) { p = poelongo(p, s, n); }

    // `n` bytes `c`, a field's padding: FOLGA or fewer in the room made for the field, more
    // asking for room as they go.
    void iguais(char c, std::size_t n) {
        if (n > FOLGA) {
            p = iguaislongos(p, c, n);
            return;
        }
        std::memcpy(p, c == ' ' ? ESPACOS : ZEROS, FOLGA);
        p += n;
    }

    // `v` in a field of `largura` columns as printf writes "%d": the sign before the zeros
    // ("%03d" of -5 is "-05"), '-' over '0'. A day, a year, a count, a size, up to six digits in a
    // field of FOLGA or fewer, almost every number, is written here in its room; any other, the
    // long way.
    EMLINHA void numero(long v, std::size_t largura, bool esquerda, bool zeros) {
        if (!FORMATOS_EM_LINHA || v < 0 || v >= 1000000 || largura > FOLGA) {
            p = numerolongo(p, v, largura, esquerda, zeros);
            return;
        }
        const unsigned u = static_cast<unsigned>(v);
        // A day, a month, an hour or a minute, "%d" or "%02d" of two digits at most: one move
        // of its pair, and the width known where the call is compiled.
        if (u < 100 && !esquerda && (largura == 0 || (largura == 2 && zeros))) {
            const std::size_t k = largura == 2 || u >= 10 ? 2 : 1;
            std::memcpy(p, PARES + 2 * u + (2 - k), 2);
            p += k;
            return;
        }
        std::size_t n;
        char d[16] = {};  // the digits, the last n of the first six
        if (u < 100) {
            n = u < 10 ? 1 : 2;
            std::memcpy(d + 4, PARES + 2 * u, 2);
        } else if (u < 10000) {
            n = u < 1000 ? 3 : 4;
            std::memcpy(d + 2, PARES + 2 * (u / 100), 2);
            std::memcpy(d + 4, PARES + 2 * (u % 100), 2);
        } else {
            n = u < 100000 ? 5 : 6;
            std::memcpy(d, PARES + 2 * (u / 10000), 2);
            std::memcpy(d + 2, PARES + 2 * (u / 100 % 100), 2);
            std::memcpy(d + 4, PARES + 2 * (u % 100), 2);
        }
        const std::size_t falta = largura > n ? largura - n : 0;
        if (!esquerda) {
            std::memcpy(p, zeros ? ZEROS : ESPACOS, FOLGA);
            p += falta;
        }
        std::memcpy(p, d + 6 - n, 8);
        p += n;
        if (esquerda) {
            std::memcpy(p, ESPACOS, FOLGA);
            p += falta;
        }
    }

    // Typed text in a field of `largura` columns, counted on screen (texto.h), shown as
    // mostravel shows it; a control character shown as "?" takes the column it was counted to
    // take. A name of printable ASCII, almost every one, is measured as it is copied, in the
    // room made for the field, and a name in its entry, `legivel` bytes of which can be read
    // whatever it holds, in one move. Any other text asks for its own room, and then
    // the room of what follows it in the format, `resto`, is made again.
    EMLINHA void texto(const char* digitado, std::size_t largura, bool esquerda, std::size_t resto,
                       std::size_t legivel = 0) {
        if (!FORMATOS_EM_LINHA || !(esquerda || largura == 0)) {
            p = textolongo(p, digitado, largura, esquerda, resto);
            return;
        }
        if (legivel >= 16 && dezesseis(digitado, largura)) return;
        std::size_t n = 0;
        bool simples = true;  // printable ASCII: a column a byte, shown as it is
        for (; n < LONGO && digitado[n] != '\0'; ++n) {
            const unsigned char c = static_cast<unsigned char>(digitado[n]);
            p[n] = static_cast<char>(c);
            simples &= c >= 0x20 && c < 0x7F;
        }
        if (digitado[n] == '\0' && (simples || fluxo::mostracomoe(std::string_view(p, n)))) {
            const std::size_t ocupa = simples || largura == 0
                                          ? n
                                          : larguratexto(std::string_view(p, n), fluxo::modo.utf8);
            p += n;
            if (largura > ocupa) iguais(' ', largura - ocupa);
            return;
        }
        p = textolongo(p, digitado, largura, esquerda, resto);
    }

    // A field of a width given at run time, the long way (above), asking for room as it goes;
    // then the room of what follows it is made again.
    void textodado(const char* digitado, std::size_t largura, bool esquerda, std::size_t resto) {
        p = textolongo(p, digitado, largura, esquerda, resto);
    }
    void numerodado(long v, std::size_t largura, bool esquerda, bool zeros, std::size_t resto) {
        p = numerolongo(p, v, largura, esquerda, zeros);
        reserva(resto);
    }

private:
    // A text of which 16 bytes can be read, in a field of `largura` columns: when it is shorter
    // than 16 bytes and shown as it is, and of ASCII or Latin letters with their marks (two
    // bytes, C2 to CB, each one column: texto.h, latinasdeumacoluna), it is copied in one move
    // and measured by its masks of bytes. False, with nothing written, for any other.
    bool dezesseis(const char* digitado, std::size_t largura) {
#ifdef __SSE2__
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(digitado));
        auto mascara = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
        auto abaixode = [&](int c) {
            return mascara(_mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(c))));
        };
        const unsigned nul = mascara(_mm_cmpeq_epi8(x, _mm_setzero_si128()));
        const unsigned antes = (nul & (0 - nul)) - 1;  // the bytes before the first NUL
        const unsigned altos = mascara(x) & antes;     // above ASCII: below 0 as signed bytes
        const unsigned del = mascara(_mm_cmpeq_epi8(x, _mm_set1_epi8(0x7F)));
        if (nul == 0 || (((abaixode(0x20) & ~altos) | del) & antes)) return false;
        const std::size_t n = static_cast<std::size_t>(std::countr_zero(nul));
        std::size_t ocupa = n;
        // To a terminal of 8-bit characters the bytes 80 to 9F are control characters: below
        // A0 as signed bytes, as every byte above ASCII is below 0.
        if (altos && !fluxo::modo.utf8 && fluxo::modo.terminal && (abaixode(0xA0) & altos))
            return false;
        if (altos && fluxo::modo.utf8) {
            // Signed, 0x80 to 0xBF (the bytes that go on a character) are below 0xC0, and C2 to
            // CB stand between C1 and CC.
            const unsigned seguintes = abaixode(0xC0) & altos;
            const unsigned primeiros = abaixode(0xCC) & altos & ~abaixode(0xC2);
            const unsigned pares = primeiros << 1;
            if ((seguintes | primeiros) != altos || pares != seguintes || !latinasdeumacoluna())
                return false;
            // On a terminal U+0080 to U+009F, C2 then 80 to 9F, are control characters.
            const unsigned c1 =
                (mascara(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(0xC2)))) << 1) &
                abaixode(0xA0) & seguintes;
            if (c1 && fluxo::modo.terminal) return false;
            ocupa -= uns(seguintes);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
        p += n;
        if (largura > ocupa) iguais(' ', largura - ocupa);
        return true;
#else
        (void)digitado, (void)largura;
        return false;
#endif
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

    std::size_t livre() const { return static_cast<std::size_t>(fim - p); }

    // The long ways, in console.cpp: each takes the write position and gives back the new one,
    // so that this object's own never leaves the registers it is kept in.
    static char* descarregado(char* p) noexcept;  // all up to p sent out: the buffer's start
    static char* poelongo(char* p, const char* s, std::size_t n) noexcept;
    static char* iguaislongos(char* p, char c, std::size_t n) noexcept;
    static char* folgas(char* p, char c, std::size_t n) noexcept;  // padding, asking for room
    static char* numerolongo(char* p, long v, std::size_t largura, bool esquerda,
                             bool zeros) noexcept;
    static char* textolongo(char* p, const char* digitado, std::size_t largura, bool esquerda,
                            std::size_t resto) noexcept;

    char* p;
    char* const fim;
};

// Format table t with its arguments v, as the one writer writes it (console.cpp: escreve),
// without the log; compiled into each call natively, the table known.
// `legiveis`, when not null, holds for each argument the bytes that can be read from its first
// (formato.h: legivelde).
EMLINHA inline void escrevesemregistro(const tabelaformato& t, const valor* v,
                                       const unsigned char* legiveis = nullptr,
                                       unsigned long long iguais = 0) {
    const valor* const primeiro = v;
    if (fluxo::modo.cor) fluxo::poesgr(t.console ? fluxo::sgrconsole : 39);
    // The table's fields are read once: what is written could, for all the compiler knows,
    // change them.
    const char* const texto = t.texto;
    const std::size_t sala = t.fixo;
    const conversao* c = t.conversoes;
    const conversao* const ultima = c + t.n;
    const unsigned short* b = t.bordas + fluxo::rendicao * t.passo;
    // Piece k alike in every rendering (`iguais`, formato.h: pecasiguais) is read from the first
    // rendering's borders, which natively the compiler knows.
    const unsigned short* const primeira = t.bordas;
    auto borda = [&](std::size_t k) { return k < 64 && (iguais >> k & 1) ? primeira + k : b; };
    escrita e(sala);
    DESENROLA
    for (; c != ultima; ++b, ++c, ++v) {
        const unsigned short* bk = borda(static_cast<std::size_t>(c - t.conversoes));
        e.peca(texto + bk[0], bk[1] - bk[0]);
        const std::size_t largura = c->largura;
        const std::size_t legivel = legiveis ? legiveis[v - primeiro] : 0;
        const std::size_t resto = c->resto == conversao::RESTO ? sala : c->resto;
        switch (c->passo) {  // each case with its flags known, so that the compiler folds them
        case conversao::TEXTO: e.texto(v->texto, 0, false, resto, legivel); break;
        case conversao::TEXTO_ESQUERDA: e.texto(v->texto, largura, true, resto, legivel); break;
        case conversao::TEXTO_DIREITA: e.texto(v->texto, largura, false, resto, legivel); break;
        case conversao::NUMERO: e.numero(v->numero, 0, false, false); break;
        case conversao::NUMERO_ESQUERDA: e.numero(v->numero, largura, true, false); break;
        case conversao::NUMERO_DIREITA: e.numero(v->numero, largura, false, false); break;
        case conversao::NUMERO_ZEROS: e.numero(v->numero, largura, false, true); break;
        case conversao::LARGURA_DADA: {
            // A field whose width comes at run time is written the long way, asking for its
            // room as it goes: a width too wide for the buffer is padded in pieces.
            const long l = v++->numero;
            const bool esquerda = c->esquerda || l < 0;  // a negative width is the '-' flag
            const std::size_t dada = static_cast<std::size_t>(l < 0 ? -l : l);
            if (c->tipo == 's') e.textodado(v->texto, dada, esquerda, resto);
            else e.numerodado(v->numero, dada, esquerda, c->zeros, resto);
            break;
        }
        }
    }
    const unsigned short* bk = borda(t.n);
    e.peca(texto + bk[0], bk[1] - bk[0]);
    e.guarda();
}

// The same for a format without conversions.
EMLINHA inline void escrevesemregistro(const tabelaformato& t) {
    if (fluxo::modo.cor) fluxo::poesgr(t.console ? fluxo::sgrconsole : 39);
    const unsigned short* b = t.bordas + fluxo::rendicao * t.passo;
    escrita e(t.fixo);
    e.peca(t.texto + b[0], b[1] - b[0]);
    e.guarda();
}

}  // namespace zuno
