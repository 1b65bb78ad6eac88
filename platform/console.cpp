#include "platform/console.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zuno {

namespace {

modotela modo;
std::string* captura = nullptr;  // tests collect here; null: file descriptor 1
std::string pendente;            // written but not yet flushed
int cordos = 7;                  // the colour last set with textcolor
int sgratual = 39;               // the SGR colour the terminal shows now; 39 is its default

const std::size_t LIMITE = 1 << 16;  // flush early past this, so memory stays bounded

// The 16-colour text palette as SGR foreground codes. Light grey (7) is the DOS default and
// stands for the terminal's own default foreground.
int sgrdacor(int cor) {
    static const int sgr[16] = {30, 34, 32, 36, 31, 35, 33, 39, 90, 94, 92, 96, 91, 95, 93, 97};
    return sgr[cor & 15];
}

void poesgr(int sgr) {
    if (!modo.cor || sgr == sgratual) return;
    pendente += "\x1b[";
    pendente += std::to_string(sgr);
    pendente += 'm';
    sgratual = sgr;
}

// The code page 437 characters that the system itself writes, as UTF-8.
const char* utf8de(unsigned char c) {
    switch (c) {
    case 0x82: return "\xC3\xA9";      // é
    case 0xB3: return "\xE2\x94\x82";  // │
    case 0xC3: return "\xE2\x94\x9C";  // ├
    case 0xC0: return "\xE2\x94\x94";  // └
    case 0xC4: return "\xE2\x94\x80";  // ─
    case 0xB0: return "\xE2\x96\x91";  // ░
    case 0xB2: return "\xE2\x96\x93";  // ▓
    default: return nullptr;
    }
}

// The same characters in ASCII, for a terminal that cannot show code page 437.
const char* asciide(unsigned char c) {
    switch (c) {
    case 0x82: return "e";
    case 0xB3: return "|";
    case 0xC3: return "|";
    case 0xC0: return "`";
    case 0xC4: return "-";
    case 0xB0: return ".";
    case 0xB2: return "#";
    default: return nullptr;
    }
}

// The format as this stream renders it: glyphs in the locale's character set and, for console
// text off a terminal, "\r\n" as "\n". Arguments are not touched, so typed bytes stay as typed.
std::string traduz(const char* formato, bool console) {
    std::string r;
    for (const char* p = formato; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (console && !modo.terminal && c == '\r' && p[1] == '\n') continue;
        const char* u = modo.utf8 ? utf8de(c) : modo.ascii ? asciide(c) : nullptr;
        if (u) r += u;
        else r += static_cast<char>(c);
    }
    return r;
}

void escreve(const char* formato, va_list ap, bool console) {
    std::string fmt = traduz(formato, console);
    if (fmt.find('%') == std::string::npos) {
        pendente += fmt;  // a piece without conversions: a map cell, a piece of the banner
    } else {
        va_list copia;
        va_copy(copia, ap);
        int n = std::vsnprintf(nullptr, 0, fmt.c_str(), copia);
        va_end(copia);
        if (n <= 0) return;
        std::size_t antes = pendente.size();
        pendente.resize(antes + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(&pendente[antes], static_cast<std::size_t>(n) + 1, fmt.c_str(), ap);
        pendente.resize(antes + static_cast<std::size_t>(n));
    }
    if (pendente.size() > LIMITE) descarrega();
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
    modo = m;
    captura = destino;
    pendente.clear();
    cordos = 7;
    sgratual = 39;
}

bool saidautf8() { return modo.utf8; }

void descarrega() {
    if (captura) {
        *captura += pendente;
    } else {
        const char* p = pendente.data();
        std::size_t falta = pendente.size();
        while (falta > 0) {
            ssize_t n = ::write(1, p, falta);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // stdout is gone; nothing sensible is left to do with the bytes
            p += n;
            falta -= static_cast<std::size_t>(n);
        }
    }
    pendente.clear();
}

std::string tomalinha() {
    std::size_t inicio = 0;
    std::size_t quebra = pendente.rfind('\n');
    if (quebra != std::string::npos) inicio = quebra + 1;
    std::size_t limpa = pendente.rfind("\x1b[2J");
    if (limpa != std::string::npos && limpa + 4 > inicio) inicio = limpa + 4;
    std::string linha = pendente.substr(inicio);
    pendente.erase(inicio);
    return linha;
}

void fechatela() {
    poesgr(39);
    descarrega();
}

void clrscr() {
    if (modo.escapes) pendente += "\x1b[H\x1b[2J";
}

void textcolor(int cor) { cordos = cor; }

int cprintf(const char* formato, ...) {
    poesgr(sgrdacor(cordos));
    va_list ap;
    va_start(ap, formato);
    escreve(formato, ap, true);
    va_end(ap);
    return 0;
}

int printf(const char* formato, ...) {
    poesgr(39);
    va_list ap;
    va_start(ap, formato);
    escreve(formato, ap, false);
    va_end(ap);
    return 0;
}

void ecoalinha(const std::string& digitado) {
    poesgr(39);
    pendente += digitado;
    pendente += '\n';
    if (pendente.size() > LIMITE) descarrega();
}

}  // namespace zuno
