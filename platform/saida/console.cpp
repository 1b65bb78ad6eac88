#include "platform/saida/console.h"

#include <limits.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/saida/idioma.h"
#include "platform/saida/quebra.h"
#include "platform/saida/texto.h"
#include "platform/sistema/sinais.h"

namespace zuno {

namespace {
char buffer[TAM_SAIDA + FOLGA];
std::string grande;  // a format larger than the stream's buffer (fluxo::abre)
}  // namespace

// The stream being written (escrita.h). A log (abreregistro) is a second stream of the same
// kind, whose state is swapped in (troca) to write the same text again in its own rendering.
namespace fluxo {
modotela modo;
char* pendente = buffer;
char* escrito = buffer;
int rendicao = 0;
bool comregistro = false;
bool aparte = false;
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

std::size_t larguradacaptura = 0;  // the width of the terminal that *captura stands for (tests)
fileira natela;                    // the cursor's row, as the bytes sent to the terminal leave it

bool trocado = false;     // the log's state is the one in place
char ultimodolog = '\n';  // the last byte of the log written out (its opening line ends one)
int errodoregistro = 0;   // a write of the log failed: the log ends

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
        if (trocado && n > 0) ultimodolog = p[n - 1];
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
        if (trocado && k > 0) ultimodolog = p[k - 1];
        if (k < 0 && sinaldefim()) return;  // a terminal gone (SIGHUP): the end is under way
        if (k < 0) falhaes("write error", errno);
        if (k == 0) falhaes("write error", ENOSPC);  // no progress and no reason: a full device
        p += k;
        n -= static_cast<std::size_t>(k);
    }
}

// The width of the terminal that stdout is, asked of it now; 0 when it does not say.
std::size_t larguradatela() {
    if (captura) return larguradacaptura;
    struct winsize w {};
    return ioctl(saida, TIOCGWINSZ, &w) == 0 ? w.ws_col : 0;
}

// Sends `n` bytes of the screen at `p`, which it may change: on a terminal, with their lines
// broken at the width that it has now (quebra.h). The log's bytes go out as they are.
void envia(char* p, std::size_t n) {
    if (!trocado && modo.terminal && n > 0) {
        if (const std::size_t largura = larguradatela())
            quebralinhas(p, n, largura, modo.utf8, natela);
    }
    despeja(p, n);
}

// Text of any source: in the buffer's room, or, longer than the room, sent out after what the
// buffer holds.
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
    if (s.empty()) return;  // a string_view of nothing may point nowhere
    if (s.size() > static_cast<std::size_t>(pendente + TAM_SAIDA - escrito)) {
        descarrega();
        if (s.size() > TAM_SAIDA) {
            if (trocado || !modo.terminal) return despeja(s.data(), s.size());
            std::string copia(s);
            return envia(copia.data(), copia.size());
        }
    }
    std::memcpy(escrito, s.data(), s.size());
    escrito += s.size();
}

}  // namespace

namespace fluxo {

void mudasgr(int sgr) noexcept {
    // Every code of the palette has two digits: ESC [ 9 3 m.
    const char s[] = {'\x1b', '[', static_cast<char>('0' + sgr / 10),
                      static_cast<char>('0' + sgr % 10), 'm'};
    poe(std::string_view(s, sizeof s));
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

char* abrelonge(std::size_t sala) {
    if (sala <= TAM_SAIDA) {
        descarrega();
        return pendente;
    }
    grande.assign(sala + FOLGA, '\0');
    aparte = true;
    return grande.data();
}

void fechaaparte(char* p) {
    aparte = false;
    std::string feito;
    feito.swap(grande);
    poe(std::string_view(feito.data(), static_cast<std::size_t>(p - feito.data())));
}

}  // namespace fluxo

void escreve(const tabelaformato& t, const valor* v) {
    noregistro([&] { escreve(t, v); });
    escrevesemregistro(t, v);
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

void abretela(const modotela& m, std::string* destino, std::size_t largura) {
    comregistro = false;
    modo = m;
    defineutf8(m.utf8);
    captura = destino;
    larguradacaptura = largura;
    natela = fileira{};
    escrito = pendente;
    rendicao = (m.terminal ? 2 : 0) | (m.utf8 ? 1 : 0);
    fluxo::sgrconsole = sgrdacor(7);
    sgratual = 39;
}

void antesdedescarregar(void (*antes)()) { antesdesair = antes; }

void descarrega() {
    if (antesdesair && !trocado) antesdesair();
    envia(pendente, static_cast<std::size_t>(escrito - pendente));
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
    ultimodolog = '\n';
    errodoregistro = 0;
    comregistro = true;
}

void registratexto(std::string_view digitado) {
    noregistro([&] { poe(digitado); });
}

void registralinha(std::string_view linha) {
    noregistro([&] {
        const char ultimo = escrito > pendente ? escrito[-1] : ultimodolog;
        if (ultimo != '\n') poe("\n");
        poe(linha);
    });
}

namespace {

// The stream's state while desvia holds it.
struct desvio {
    bool ativo = false;
    modotela modo;
    int rendicao = 0;
    std::string* captura = nullptr;
    std::size_t larguradacaptura = 0;
    bool comregistro = false;
    void (*antesdesair)() = nullptr;
    int sgratual = 39;
    int sgrconsole = 39;
    fileira natela;
};
desvio desviado;

}  // namespace

void desvia(std::string* para) {
    if (para && !desviado.ativo) {
        descarrega();
        desviado = {true,        modo,        rendicao, captura,           larguradacaptura,
                    comregistro, antesdesair, sgratual, fluxo::sgrconsole, natela};
        const bool utf8 = modo.utf8;
        modo = modotela{};
        modo.utf8 = utf8;
        rendicao = utf8 ? 1 : 0;
        captura = para;
        comregistro = false;
        antesdesair = nullptr;
        sgratual = 39;
    } else if (!para && desviado.ativo) {
        descarrega();
        modo = desviado.modo;
        rendicao = desviado.rendicao;
        captura = desviado.captura;
        larguradacaptura = desviado.larguradacaptura;
        comregistro = desviado.comregistro;
        antesdesair = desviado.antesdesair;
        sgratual = desviado.sgratual;
        fluxo::sgrconsole = desviado.sgrconsole;
        natela = desviado.natela;
        desviado.ativo = false;
    }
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

void zeracoluna() { natela = fileira{}; }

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
