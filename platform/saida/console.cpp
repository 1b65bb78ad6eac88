#include "platform/saida/console.h"

#include <limits.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/saida/idioma.h"
#include "platform/saida/texto.h"
#include "platform/sistema/sinais.h"

namespace zuno {

using fluxo::FOLGA;

namespace {
char buffer[TAM_SAIDA + FOLGA];
}  // namespace

// The stream being written (escrita.h). A log (abreregistro) is a second stream of the same
// kind, whose state is swapped in (troca) to write the same text again in its own rendering.
namespace fluxo {
modotela modo;
char* pendente = buffer;
char* escrito = buffer;
int rendicao = 0;
bool comregistro = false;
int sgratual = 39;
int sgrconsole = 39;
}  // namespace fluxo

using fluxo::comregistro;
using fluxo::escrito;
using fluxo::modo;
using fluxo::pendente;
using fluxo::poesgr;
using fluxo::rendicao;
using fluxo::sgratual;

namespace {

std::string* captura = nullptr;  // tests collect here; null: file descriptor `saida`
int saida = 1;
void (*antesdesair)() = nullptr;

bool trocado = false;    // the log's state is the one in place
int errodoregistro = 0;  // a write of the log failed: the log ends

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
        // Once a signal of the end has come, the screen gets what it takes without waiting, a
        // pipe's worth at a time, and the rest is given up: a reader that has stopped reading
        // would hold the run here. The log, a file, is written to its end. A non-blocking
        // stdout, inherited, is waited on here too.
        if (!trocado && !aguardapronto(saida, POLLOUT)) return;
        const std::size_t m = !trocado && sinaldefim() ? std::min<std::size_t>(n, PIPE_BUF) : n;
        ssize_t k = ::write(saida, p, m);
        if (k < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (trocado && k <= 0) {  // the log's fault ends the log, not the session
            errodoregistro = k < 0 ? errno : ENOSPC;
            return;
        }
        if (k < 0 && sinaldefim()) return;  // a terminal gone (SIGHUP): the end is under way
        if (k < 0) falhaes("write error", errno);
        if (k == 0) falhaes("write error", ENOSPC);  // no progress and no reason: a full device
        p += k;
        n -= static_cast<std::size_t>(k);
    }
}

// Text of any source, asking for room as it goes (escrita::poe, below).
void poe(std::string_view s);

// The log's own stream, while the screen's is in place; troca swaps the two.
struct outrofluxo {
    modotela modo;
    std::string* captura = nullptr;
    int saida = -1;
    const char* nome = "";
    char buffer[TAM_SAIDA + FOLGA];
    char* pendente = buffer;
    char* escrito = buffer;
    int rendicao = 0;
    int sgratual = 39;
};
outrofluxo registro;

void troca() {
    std::swap(modo, registro.modo);
    std::swap(captura, registro.captura);
    std::swap(saida, registro.saida);
    std::swap(pendente, registro.pendente);
    std::swap(escrito, registro.escrito);
    std::swap(rendicao, registro.rendicao);
    std::swap(sgratual, registro.sgratual);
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
        std::fprintf(stderr, traduz("zuno: %s: log not written: %s\n"), registro.nome,
                     motivo(errodoregistro));
        comregistro = false;
    }
}

// The control rule of texto.h, under the console's character set.
std::size_t controleem(std::string_view digitado, std::size_t i) {
    return zuno::controleem(digitado, i, modo.utf8);
}

void poe(std::string_view s) {
    escrita e;
    e.poe(s.data(), s.size());
    e.guarda();
}

}  // namespace

namespace fluxo {

void mudasgr(int sgr) noexcept {
    // Every code of the palette has two digits: ESC [ 9 3 m.
    const char s[CURTO] = {'\x1b', '[', static_cast<char>('0' + sgr / 10),
                           static_cast<char>('0' + sgr % 10), 'm'};
    escrita e(5);
    e.peca(s, 5);
    e.guarda();
    sgratual = sgr;
}

// Typed text as mostravel shows it, without a copy: runs of it between the characters that
// become "?".
void poemostravel(std::string_view digitado) {
    if (!modo.terminal) return poe(digitado);
    std::size_t desde = 0;
    for (std::size_t i = 0; i < digitado.size();) {
        const std::size_t k = controleem(digitado, i);
        if (k == 0) {
            ++i;
            continue;
        }
        poe(digitado.substr(desde, i - desde));
        poe("?");
        i += k;
        desde = i;
    }
    poe(digitado.substr(desde));
}

// Whether typed text is shown as it is (mostravel): off a terminal always; on one, when it holds
// no control character.
bool mostracomoe(std::string_view texto) noexcept {
    if (!modo.terminal) return true;
    for (std::size_t i = 0; i < texto.size(); ++i)
        if (controleem(texto, i)) return false;
    return true;
}

}  // namespace fluxo

namespace {

// The room left after write position p.
std::size_t livreem(const char* p) { return static_cast<std::size_t>(pendente + TAM_SAIDA - p); }

}  // namespace

char* escrita::descarregado(char* p) noexcept {
    escrito = p;
    zuno::descarrega();
    return pendente;
}

char* escrita::poelongo(char* p, const char* s, std::size_t n) noexcept {
    if (n > livreem(p)) {
        p = descarregado(p);
        if (n > TAM_SAIDA) {
            despeja(s, n);
            return p;
        }
    }
    std::memcpy(p, s, n);
    return p + n;
}

char* escrita::iguaislongos(char* p, char c, std::size_t n) noexcept {
    while (n > 0) {
        if (livreem(p) == 0) p = descarregado(p);
        const std::size_t k = std::min(n, livreem(p));
        std::memset(p, c, k);
        p += k;
        n -= k;
    }
    return p;
}

char* escrita::folgas(char* p, char c, std::size_t n) noexcept {
    if (n > FOLGA) return iguaislongos(p, c, n);
    if (n > livreem(p)) p = descarregado(p);
    std::memcpy(p, c == ' ' ? ESPACOS : ZEROS, FOLGA);
    return p + n;
}

// Digits two at a time from a table (the library's to_chars is not inlined, and cost three
// times as much), then the padding, the sign and the digits asking for room.
char* escrita::numerolongo(char* p, long v, std::size_t largura, bool esquerda,
                           bool zeros) noexcept {
    const bool negativo = v < 0;
    unsigned long m =
        negativo ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    char digitos[DIGITOS];  // the largest unsigned long has 20
    char* inicio = digitos + DIGITOS;
    for (; m >= 100; m /= 100) {
        inicio -= 2;
        std::memcpy(inicio, PARES + 2 * (m % 100), 2);
    }
    if (m >= 10) {
        inicio -= 2;
        std::memcpy(inicio, PARES + 2 * m, 2);
    } else {
        *--inicio = static_cast<char>('0' + m);
    }
    const std::size_t n = static_cast<std::size_t>(digitos + DIGITOS - inicio);
    const std::size_t falta = largura > n + negativo ? largura - n - negativo : 0;
    if (!esquerda && !zeros) p = folgas(p, ' ', falta);
    if (negativo) p = poelongo(p, "-", 1);
    if (!esquerda && zeros) p = folgas(p, '0', falta);
    p = poelongo(p, inicio, n);
    if (esquerda) p = folgas(p, ' ', falta);
    return p;
}

// Text that is not shown as it is, or longer than LONGO, or to the right of its field, or of a
// width given at run time (and on the page every text): measured first, then written in runs by
// poemostravel, asking for room; then the room of what follows it in the format is made again.
char* escrita::textolongo(char* p, const char* digitado, std::size_t largura, bool esquerda,
                          std::size_t resto) noexcept {
    const std::string_view t(digitado);
    const std::size_t ocupa = largura > 0 ? larguratexto(t, modo.utf8) : 0;
    const std::size_t falta = largura > ocupa ? largura - ocupa : 0;
    if (!esquerda) p = folgas(p, ' ', falta);
    escrito = p;
    fluxo::poemostravel(t);
    p = escrito;
    if (esquerda) p = folgas(p, ' ', falta);
    return resto > livreem(p) ? descarregado(p) : p;
}

void escreve(const tabelaformato& t, const valor* v) {
    noregistro([&] { escreve(t, v); });
    escrevesemregistro(t, v);
}

void escreve(const tabelaformato& t) {
    noregistro([&] { escreve(t); });
    escrevesemregistro(t);
}

void repete(const char* texto, const unsigned short* inicio, const unsigned short* unidade,
            int vezes) {
    if (vezes <= 0) return;
    noregistro([&] { repete(texto, inicio, unidade, vezes); });
    if (modo.cor) poesgr(fluxo::sgrconsole);
    for (; vezes > 0; vezes -= MAX_CORRIDA) {
        const std::size_t n = static_cast<std::size_t>(std::min(vezes, MAX_CORRIDA));
        poe(std::string_view(texto + inicio[rendicao], n * unidade[rendicao]));
    }
}

modotela escolhemodo(bool saidaterminal, const char* no_color, const char* codeset,
                     const char* term) {
    modotela m;
    m.terminal = saidaterminal;
    m.escapes = saidaterminal && term && *term && std::strcmp(term, "dumb") != 0;
    m.cor = m.escapes && !(no_color && *no_color);
    m.utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
    return m;
}

void abretela(const modotela& m, std::string* destino) {
    comregistro = false;
    modo = m;
    defineutf8(m.utf8);
    captura = destino;
    escrito = pendente;
    rendicao = (m.terminal ? 2 : 0) | (m.utf8 ? 1 : 0);
    fluxo::sgrconsole = sgrdacor(7);
    sgratual = 39;
}

void antesdedescarregar(void (*antes)()) { antesdesair = antes; }

void descarrega() {
    if (antesdesair && !trocado) antesdesair();
    despeja(pendente, static_cast<std::size_t>(escrito - pendente));
    escrito = pendente;
    noregistro([] { descarrega(); });
}

void abreregistro(int fd, const char* nome, std::string* destino) {
    descarrega();
    registro.modo = modotela{};
    registro.modo.utf8 = modo.utf8;
    registro.captura = destino;
    registro.saida = fd;
    registro.nome = nome;
    registro.escrito = registro.pendente;
    registro.rendicao = modo.utf8 ? 1 : 0;
    registro.sgratual = 39;
    errodoregistro = 0;
    comregistro = true;
}

void registratexto(std::string_view digitado) {
    noregistro([&] { poe(digitado); });
}

std::string tomalinha() {
    const std::string_view feito(pendente, static_cast<std::size_t>(escrito - pendente));
    auto depois = [&](std::string_view marca) {  // where what follows the last `marca` starts
        std::size_t p = feito.rfind(marca);
        return p == std::string_view::npos ? 0 : p + marca.size();
    };
    const std::size_t fica = std::max(depois("\n"), depois(LIMPA));
    escrito = pendente + fica;
    return std::string(feito.substr(fica));
}

void falhaes(const char* oque, int erro) {
    std::fprintf(stderr, "zuno: %s: %s\n", traduz(oque), motivo(erro));
    _exit(1);
}

void fechatela() {
    if (modo.cor) poesgr(39);
    descarrega();
}

void clrscr() {
    if (modo.escapes) poe(LIMPA);
}

void textcolor(int cor) { fluxo::sgrconsole = sgrdacor(cor); }

bool temdicas() { return modo.terminal; }

void dica(std::string_view texto) {
    if (!modo.terminal) return;
    if (modo.cor) {
        poesgr(39);
        poe("\x1b[2m");
    }
    poe(texto);
    if (modo.cor) poe("\x1b[22m");
    poe("\n");
}

void escrevetexto(std::string_view texto) {
    noregistro([&] { poe(texto); });
    if (modo.cor) poesgr(39);
    poe(texto);
}

void ecoatexto(std::string_view digitado) {
    noregistro([&] { poe(digitado); });
    if (modo.cor) poesgr(39);
    fluxo::poemostravel(digitado);
}

std::string mostravel(std::string_view digitado) {
    if (!modo.terminal) return std::string(digitado);
    std::string r;
    r.reserve(digitado.size());
    for (std::size_t i = 0; i < digitado.size();) {
        const std::size_t k = controleem(digitado, i);
        r += k ? '?' : digitado[i];
        i += k ? k : 1;
    }
    return r;
}

std::string linhasdefora(std::string_view texto, bool utf8) {
    std::string r;
    r.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        const std::size_t k = texto[i] == '\n' ? 0 : zuno::controleem(texto, i, utf8);
        r += k ? '?' : texto[i];
        i += k ? k : 1;
    }
    return r;
}

}  // namespace zuno
