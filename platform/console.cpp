#include "platform/console.h"

#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/texto.h"

namespace zuno {

namespace {

// The stream being written. A log (abreregistro) is a second stream of the same kind, whose
// state is swapped in (troca) to write the same text again in its own rendering.
modotela modo;
std::string* captura = nullptr;  // tests collect here; null: file descriptor `saida`
int saida = 1;
// Written but not yet flushed: the first `usado` of TAM_SAIDA bytes; CURTO more for poe.
const std::size_t CURTO = 16;
char buffer[TAM_SAIDA + CURTO];
char* pendente = buffer;
std::size_t usado = 0;
int cordos = 7;     // the colour last set with textcolor
int sgratual = 39;  // the SGR colour the terminal shows now; 39 is its default
void (*antesdesair)() = nullptr;

bool comregistro = false;  // a log is kept
bool trocado = false;      // the log's state is the one in place
int errodoregistro = 0;    // a write of the log failed: the log ends

const char LIMPA[] = "\x1b[H\x1b[2J";  // clrscr: home the cursor, clear the screen

// The 16-colour text palette as SGR foreground codes. Light grey (7) is the DOS default and
// stands for the terminal's own default foreground.
int sgrdacor(int cor) {
    static const int sgr[16] = {30, 34, 32, 36, 31, 35, 33, 39, 90, 94, 92, 96, 91, 95, 93, 97};
    return sgr[cor & 15];
}

// Sends `n` bytes at `p` out unbuffered: to *captura, or to file descriptor 1. A short write is
// continued and an interrupted one retried.
void despeja(const char* p, std::size_t n) {
    if (captura) {
        captura->append(p, n);
        return;
    }
    while (n > 0) {
        ssize_t k = ::write(saida, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            esperapronto(saida, POLLOUT);  // a non-blocking stdout, inherited: wait, not fail
            continue;
        }
        if (trocado && k <= 0) {  // the log's fault ends the log, not the session
            errodoregistro = k < 0 ? errno : ENOSPC;
            return;
        }
        if (k < 0) falhaes("write error", errno);
        if (k == 0) falhaes("write error", ENOSPC);  // no progress and no reason: a full device
        p += k;
        n -= static_cast<std::size_t>(k);
    }
}

// One bounds check and one copy. A piece that does not fit in the room left sends out what is
// buffered first, so the prompt before a read, written in one piece, is still whole in the
// buffer for tomalinha. One larger than the whole buffer goes out at once. When CURTO bytes
// can be read at `s` (`sobra`), a piece of no more is one copy of CURTO bytes, which the
// compiler makes a single move, not a call; what it puts past the piece lies past `usado`,
// never sent, and is overwritten by what comes next.
void poe(std::string_view s, bool sobra = false) {
    if (s.size() > TAM_SAIDA - usado) {
        descarrega();
        if (s.size() > TAM_SAIDA) return despeja(s.data(), s.size());
    }
    if (sobra && s.size() <= CURTO) std::memcpy(pendente + usado, s.data(), CURTO);
    else std::memcpy(pendente + usado, s.data(), s.size());
    usado += s.size();
}

// `n` bytes `c`, a field's padding, in as many pieces as the buffer needs.
void poeiguais(char c, std::size_t n) {
    while (n > 0) {
        if (usado == TAM_SAIDA) descarrega();
        const std::size_t k = std::min(n, TAM_SAIDA - usado);
        std::memset(pendente + usado, c, k);
        usado += k;
        n -= k;
    }
}

void poesgr(int sgr) {
    if (!modo.cor || sgr == sgratual) return;
    char s[8] = "\x1b[";
    char* fim = std::to_chars(s + 2, s + sizeof s - 1, sgr).ptr;
    *fim++ = 'm';
    poe(std::string_view(s, static_cast<std::size_t>(fim - s)));
    sgratual = sgr;
}

// The code page 437 characters that the system itself writes, each as UTF-8 and in ASCII (for a
// terminal that cannot show code page 437).
struct glifo {
    unsigned char cp437;
    const char* utf8;
    const char* ascii;
};
const glifo glifos[] = {
    {0x82, "\xC3\xA9", "e"},      // é
    {0xB3, "\xE2\x94\x82", "|"},  // │
    {0xC3, "\xE2\x94\x9C", "|"},  // ├
    {0xC0, "\xE2\x94\x94", "`"},  // └
    {0xC4, "\xE2\x94\x80", "-"},  // ─
    {0xB0, "\xE2\x96\x91", "."},  // ░
    {0xB2, "\xE2\x96\x93", "#"},  // ▓
};

// How this stream draws byte `c` of a format: null when as the byte itself.
const char* desenho(unsigned char c) {
    if (!modo.utf8 && !modo.ascii) return nullptr;
    for (const glifo& g : glifos)
        if (g.cp437 == c) return modo.utf8 ? g.utf8 : g.ascii;
    return nullptr;
}

// The format as this stream renders it: glyphs in the locale's character set and, for console
// text off a terminal, "\r\n" as "\n". Arguments are not touched, so typed bytes stay as typed.
std::string traduz(const char* formato, bool console) {
    std::string r;
    for (const char* p = formato; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (console && !modo.terminal && c == '\r' && p[1] == '\n') continue;
        if (const char* u = desenho(c)) r += u;
        else r += static_cast<char>(c);
    }
    return r;
}

// A piece of a format cut at its conversions: literal text, then one conversion of the kinds
// the program's formats use: %s, and %d or %i (%ld, %li: a long), with the flags '-' (to the
// left of the field) and '0' (zeros after the sign) and a width, written or given as an
// argument ('*'). The last piece ends the format and has no conversion.
struct peca {
    std::size_t inicio = 0;   // the literal text before the conversion: tamanho bytes of the
    std::size_t tamanho = 0;  // format's rendering from inicio on
    char tipo = 0;            // 's', 'd', or 0 in the last piece
    bool longo = false;
    bool esquerda = false;
    bool zeros = false;
    bool larguradada = false;  // '*': the width is the int argument before the value
    std::size_t largura = 0;
};

// A format rendered for this stream, kept for the rest of the run. One whose conversions are
// all of the kinds above is cut at them once and then written piece by piece, without being
// parsed again; any other goes whole through vsnprintf, its arguments unseen (so mostravel
// cannot reach them: every format of the program that takes typed text is of the cut kinds).
struct forma {
    std::string texto;     // as traduz gives it; once cut, CURTO NULs after it (for poe)
    bool cortada = false;  // pecas hold all of texto but the NULs
    std::vector<peca> pecas;
};

// "%-9s%-3s     %6li  " -> "" %-9s, "" %-3s, "     " %6li, "  ". False at a conversion of
// another kind ("%%", "%x", "%.2s", "%+d", ...).
bool corta(forma& f) {
    const std::string& t = f.texto;
    peca c;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '%') continue;
        c.tamanho = i - c.inicio;
        for (++i; i < t.size() && (t[i] == '-' || t[i] == '0'); ++i) {
            if (t[i] == '-') c.esquerda = true;
            else c.zeros = true;
        }
        if (i < t.size() && t[i] == '*') {
            c.larguradada = true;
            ++i;
        } else {
            for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
                c.largura = c.largura * 10 + static_cast<std::size_t>(t[i] - '0');
        }
        c.longo = i < t.size() && t[i] == 'l';
        if (c.longo) ++i;
        if (i < t.size() && (t[i] == 'd' || t[i] == 'i')) c.tipo = 'd';
        else if (i < t.size() && t[i] == 's' && !c.longo && !c.zeros) c.tipo = 's';
        else return false;
        f.pecas.push_back(c);
        c = peca{};
        c.inicio = i + 1;
    }
    c.tamanho = t.size() - c.inicio;
    f.pecas.push_back(c);
    f.texto.append(CURTO, '\0');
    return true;
}

// The renderings of the formats met so far, keyed by their address. That is sound only because
// every format is a string literal, which stays put and unchanged for the whole run: a buffer
// used again would find the rendering of what it held before. The compiler holds the program to
// it: printf and cprintf carry the format attribute, and the library is built with
// -Werror=format-nonliteral and -Werror=format-security (CMakeLists.txt). [0] standard output,
// [1] the console (whose line ends differ off a terminal). Emptied by abretela, as the mode may
// change.
std::unordered_map<const char*, forma> formas[2];

// crepete's runs: [c] is how glyph byte c is drawn, over and over, as many times as a call has
// needed yet.
std::string corridas[256];

// The log's own stream, while the screen's is in place; troca swaps the two.
struct outrofluxo {
    modotela modo;
    std::string* captura = nullptr;
    int saida = -1;
    const char* nome = "";
    char buffer[TAM_SAIDA + CURTO];
    char* pendente = buffer;
    std::size_t usado = 0;
    int sgratual = 39;
    std::unordered_map<const char*, forma> formas[2];
    std::string corridas[256];
};
outrofluxo registro;

void troca() {
    std::swap(modo, registro.modo);
    std::swap(captura, registro.captura);
    std::swap(saida, registro.saida);
    std::swap(pendente, registro.pendente);
    std::swap(usado, registro.usado);
    std::swap(sgratual, registro.sgratual);
    for (int i = 0; i < 2; ++i) std::swap(formas[i], registro.formas[i]);
    for (int i = 0; i < 256; ++i) std::swap(corridas[i], registro.corridas[i]);
    trocado = !trocado;
}

// Writes again into the log, in its rendering, what `escreve` has just written on the screen.
// A write of the log that fails costs one line on stderr, and the log ends.
template <class F>
void noregistro(F&& escreve) {
    if (!comregistro || trocado) return;
    troca();
    escreve();
    troca();
    if (errodoregistro) {
        std::fprintf(stderr, "zuno: %s: log not written: %s\n", registro.nome,
                     std::strerror(errodoregistro));
        comregistro = false;
    }
}

forma& rendida(const char* formato, bool console) {
    auto& vistas = formas[console];
    auto it = vistas.find(formato);
    if (it == vistas.end()) {
        forma f;
        f.texto = traduz(formato, console);
        f.cortada = corta(f);
        it = vistas.emplace(formato, std::move(f)).first;
    }
    return it->second;
}

// `v` in a field of `largura` columns as printf writes "%d": the sign before the zeros ("%03d"
// of -5 is "-05"), '-' over '0'; the padding counted first, the digits straight into the buffer.
void poenumero(long v, std::size_t largura, bool esquerda, bool zeros) {
    const bool negativo = v < 0;
    const unsigned long magnitude =
        negativo ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    std::size_t ocupa = negativo ? 2 : 1;  // counted only as far as the field is wide
    for (unsigned long m = magnitude; m >= 10 && ocupa < largura; m /= 10) ++ocupa;
    const std::size_t falta = largura > ocupa ? largura - ocupa : 0;
    if (!esquerda && !zeros) poeiguais(' ', falta);
    if (negativo) poe("-");
    if (!esquerda && zeros) poeiguais('0', falta);
    if (TAM_SAIDA - usado < 20) descarrega();  // the digits of the largest unsigned long
    char* const p = pendente + usado;
    usado += static_cast<std::size_t>(std::to_chars(p, p + 20, magnitude).ptr - p);
    if (esquerda) poeiguais(' ', falta);
}

void escrevecortada(const forma& f, va_list ap) {
    for (const peca& c : f.pecas) {
        poe(std::string_view(f.texto.data() + c.inicio, c.tamanho), true);
        if (c.tipo == 0) return;
        std::size_t largura = c.largura;
        bool esquerda = c.esquerda;
        if (c.larguradada) {
            long l = va_arg(ap, int);
            if (l < 0) esquerda = true;  // a negative width is the '-' flag
            largura = static_cast<std::size_t>(l < 0 ? -l : l);
        }
        if (c.tipo == 's') {  // the field counts the columns that the text takes on screen
            const char* digitado = va_arg(ap, const char*);
            auto poetexto = [&](std::string_view t) {
                const std::size_t ocupa = largura > 0 ? larguratexto(t) : 0;
                const std::size_t falta = largura > ocupa ? largura - ocupa : 0;
                if (!esquerda) poeiguais(' ', falta);
                poe(t);
                if (esquerda) poeiguais(' ', falta);
            };
            if (modo.terminal) poetexto(mostravel(digitado));
            else poetexto(digitado);
        } else {
            poenumero(c.longo ? va_arg(ap, long) : va_arg(ap, int), largura, esquerda, c.zeros);
        }
    }
}

void escreve(const char* formato, va_list ap, bool console) {
    const forma& f = rendida(formato, console);
    if (f.cortada) return escrevecortada(f, ap);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Any other conversion: the library's vsnprintf, measured first, on the rendering of the
    // caller's literal, the one format that is no literal.
    va_list copia;
    va_copy(copia, ap);
    const int n = std::vsnprintf(nullptr, 0, f.texto.c_str(), copia);
    va_end(copia);
    std::string r(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');  // < 0: an encoding error
    std::vsnprintf(&r[0], r.size() + 1, f.texto.c_str(), ap);
#pragma GCC diagnostic pop
    poe(r);
}

}  // namespace

modotela escolhemodo(bool saidaterminal, const char* no_color, const char* codeset,
                     const char* term) {
    modotela m;
    m.terminal = saidaterminal;
    m.escapes = saidaterminal && term && *term && std::strcmp(term, "dumb") != 0;
    m.cor = m.escapes && !(no_color && *no_color);
    m.utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
    m.ascii = saidaterminal && !m.utf8;
    return m;
}

void abretela(const modotela& m, std::string* destino) {
    comregistro = false;
    modo = m;
    defineutf8(m.utf8);
    captura = destino;
    usado = 0;
    for (auto& f : formas) f.clear();
    for (std::string& r : corridas) r.clear();
    cordos = 7;
    sgratual = 39;
}

void antesdedescarregar(void (*antes)()) { antesdesair = antes; }

void descarrega() {
    if (antesdesair && !trocado) antesdesair();
    despeja(pendente, usado);
    usado = 0;
    noregistro([] { descarrega(); });
}

void abreregistro(int fd, const char* nome, std::string* destino) {
    descarrega();
    registro.modo = modotela{};
    registro.modo.utf8 = modo.utf8;
    registro.captura = destino;
    registro.saida = fd;
    registro.nome = nome;
    registro.usado = 0;
    registro.sgratual = 39;
    for (auto& f : registro.formas) f.clear();
    for (std::string& r : registro.corridas) r.clear();
    errodoregistro = 0;
    comregistro = true;
}

void registratexto(std::string_view digitado) {
    noregistro([&] { poe(digitado); });
}

std::string tomalinha() {
    const std::string_view feito(pendente, usado);
    auto depois = [&](std::string_view marca) {  // where what follows the last `marca` starts
        std::size_t p = feito.rfind(marca);
        return p == std::string_view::npos ? 0 : p + marca.size();
    };
    usado = std::max(depois("\n"), depois(LIMPA));
    return std::string(feito.substr(usado));
}

void falhaes(const char* oque, int erro) {
    std::fprintf(stderr, "zuno: %s: %s\n", oque, std::strerror(erro));
    _exit(1);
}

void fechatela() {
    poesgr(39);
    descarrega();
}

void clrscr() {
    if (modo.escapes) poe(LIMPA);
}

void textcolor(int cor) { cordos = cor; }

int cprintf(const char* formato, ...) {
    va_list ap;
    va_start(ap, formato);
    noregistro([&] {
        va_list copia;
        va_copy(copia, ap);
        escreve(formato, copia, true);
        va_end(copia);
    });
    poesgr(sgrdacor(cordos));
    escreve(formato, ap, true);
    va_end(ap);
    return 0;
}

// One byte, or the glyph's several, over and over: a memcpy of a run prepared once.
void crepete(char celula, int vezes) {
    if (vezes <= 0) return;
    noregistro([&] { crepete(celula, vezes); });
    poesgr(sgrdacor(cordos));
    const char* d = desenho(static_cast<unsigned char>(celula));
    const std::string_view unidade = d ? std::string_view(d) : std::string_view(&celula, 1);
    std::string& r = corridas[static_cast<unsigned char>(celula)];
    const std::size_t tamanho = unidade.size() * static_cast<std::size_t>(vezes);
    while (r.size() < tamanho) r += unidade;
    poe(std::string_view(r).substr(0, tamanho));
}

int printf(const char* formato, ...) {
    va_list ap;
    va_start(ap, formato);
    noregistro([&] {
        va_list copia;
        va_copy(copia, ap);
        escreve(formato, copia, false);
        va_end(copia);
    });
    poesgr(39);
    escreve(formato, ap, false);
    va_end(ap);
    return 0;
}

void dica(std::string_view texto) {
    if (!modo.terminal) return;
    poesgr(39);
    if (modo.cor) poe("\x1b[2m");
    poe(texto);
    if (modo.cor) poe("\x1b[22m");
    poe("\n");
}

void ecoatexto(std::string_view digitado) {
    noregistro([&] { poe(digitado); });
    poesgr(39);
    if (modo.terminal) poe(mostravel(digitado));
    else poe(digitado);
}

std::string mostravel(std::string_view digitado) {
    if (!modo.terminal) return std::string(digitado);
    std::string r;
    r.reserve(digitado.size());
    for (std::size_t i = 0; i < digitado.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(digitado[i]);
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F: one character of two bytes
        const bool c1 = modo.utf8 && c == 0xC2 && i + 1 < digitado.size() &&
                        (static_cast<unsigned char>(digitado[i + 1]) & 0xE0) == 0x80;
        if (c1) ++i;
        r += c < 0x20 || c == 0x7F || c1 ? '?' : static_cast<char>(c);
    }
    return r;
}

void esperapronto(int fd, short evento) {
    pollfd p{fd, evento, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace zuno
