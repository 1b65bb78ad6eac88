#include "platform/saida/quebra.h"

#include <algorithm>
#include <string_view>

#include "platform/saida/texto.h"

namespace zuno {

namespace {

bool controle(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }

bool separa(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the escape sequence from t[i] to `fim` sends the cursor home: ESC [ H, clrscr's.
bool volta(std::string_view t, std::size_t i, std::size_t fim) {
    return fim - i >= 3 && t[i + 1] == '[' && t[fim - 1] == 'H';
}

// The end of the word that begins at t[i]: the next space, tab or line end, or the next
// sequence that sends the cursor home. Escape sequences inside it are whole in it.
std::size_t fimdapalavra(std::string_view t, std::size_t i) {
    while (i < t.size() && !separa(t[i])) {
        if (t[i] != '\x1b') {
            ++i;
            continue;
        }
        const std::size_t fim = fimdoescape(t, i);
        if (volta(t, i, fim)) break;
        i = fim;
    }
    return i;
}

// The columns of t[i] to `fim`, a word: its runs of characters, without its controls.
std::size_t medepalavra(std::string_view t, std::size_t i, std::size_t fim, bool utf8) {
    std::size_t colunas = 0;
    while (i < fim) {
        if (t[i] == '\x1b') {
            i = fimdoescape(t, i);
        } else if (controle(t[i])) {
            ++i;
        } else {
            std::size_t j = i + 1;
            while (j < fim && !controle(t[j])) ++j;
            colunas += larguratexto(t.substr(i, j - i), utf8);
            i = j;
        }
    }
    return colunas;
}

// Moves `f` over t[i] to `fim`, a word that the terminal wraps where it will: character by
// character, each that does not fit on the row starting the next one (a wide one too).
void passapalavra(std::string_view t, std::size_t i, std::size_t fim, std::size_t largura,
                  bool utf8, fileira& f) {
    while (i < fim) {
        if (t[i] == '\x1b') {
            i = fimdoescape(t, i);
            continue;
        }
        if (controle(t[i])) {
            ++i;
            continue;
        }
        const std::size_t n = utf8 ? bytesdocaractere(t.substr(i, fim - i)) : 1;
        const std::size_t colunas = larguratexto(t.substr(i, n), utf8);
        if (f.colunas + colunas > largura) f.colunas = 0;
        f.colunas += colunas;
        f.comtexto = true;
        i += n;
    }
}

}  // namespace

void quebralinhas(char* texto, std::size_t tamanho, std::size_t largura, bool utf8, fileira& f) {
    const std::string_view t(texto, tamanho);
    const std::size_t nenhum = t.size();
    std::size_t espaco = nenhum;  // the space right before what comes next, when there is one
    f.colunas = std::min(f.colunas, largura);  // the terminal may have narrowed since
    for (std::size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (c == '\n' || c == '\r') {
            f = fileira{};
            espaco = nenhum;
            ++i;
        } else if (c == ' ') {
            if (f.colunas == largura) f = fileira{};  // past the edge: it starts the next row
            ++f.colunas;
            espaco = i++;
        } else if (c == '\t') {
            if (f.colunas < largura) f.colunas = std::min((f.colunas / 8 + 1) * 8, largura - 1);
            espaco = nenhum;
            ++i;
        } else if (c == '\x1b') {
            // Between a space and its word a sequence changes the colour: the space still
            // stands before the word.
            const std::size_t fim = fimdoescape(t, i);
            if (volta(t, i, fim)) {
                f = fileira{};
                espaco = nenhum;
            }
            i = fim;
        } else {
            const std::size_t fim = fimdapalavra(t, i);
            const std::size_t colunas = medepalavra(t, i, fim, utf8);
            const bool cortada =
                f.colunas > 0 && f.colunas < largura && f.colunas + colunas > largura;
            if (cortada && colunas <= largura && espaco != nenhum && f.comtexto) {
                texto[espaco] = '\n';
                f.colunas = colunas;
            } else if (f.colunas + colunas <= largura) {
                f.colunas += colunas;
                f.comtexto = f.comtexto || colunas > 0;
            } else {
                passapalavra(t, i, fim, largura, utf8, f);
            }
            espaco = nenhum;
            i = fim;
        }
    }
}

}  // namespace zuno
