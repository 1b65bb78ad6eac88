// The web page's line editor: the keys of the native prompt on a terminal that it draws itself
// (the page's xterm.js), as small as a linenoise. It knows nothing of the page: keys come in as
// the terminal sends them (typed text, a paste, escape sequences), and what the terminal must
// show goes out as bytes in `saida`, for the caller to write. The rules it shares with the
// terminal's editor (what joins the history, what a Tab does, the list's layout) are regras.h's.
//
// The screen: a read starts at the left edge (the program has ended its output with a line
// end, or cleared the screen) and owns the rows from there down; every change draws the prompt
// and the line again there, and the terminal wraps them at its width. Columns are larguratexto's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/entrada/editor.h"

namespace zuno {

class editorpagina {
public:
    enum estado { PARADO, LENDO, LINHA, FIM, INTERROMPIDA };

    // `completa` answers Tab (may be null: nothing completes); `historico` is the session's
    // command lines, oldest first, read at the first Up or Down of each read.
    editorpagina(completador completa, const std::vector<std::string>& historico, bool emutf8)
        : completafn(completa), hist(historico), utf8(emutf8) {}

    // A read on a screen `colunas` wide: the prompt is drawn (escape sequences in it take no
    // column). When `comando`, Tab completes; otherwise (the size answer) it does nothing.
    void comeca(const std::string& prompt, bool comando, std::size_t colunas);

    // Takes keys from `teclas` while a read is under way, up to the key that ends it; returns
    // how many bytes it took. Then `fase` is LINHA (the line is in `linha`), FIM (Ctrl-D on an
    // empty line) or INTERROMPIDA (Ctrl-C: "^C" drawn where the cursor stands, the cursor on
    // the line's last row; all of `teclas` is taken, what was typed ahead dropped with the line).
    std::size_t recebe(std::string_view teclas);

    // Lines of someone else's (`texto`, ending in a line end) at the cursor; while a read is
    // under way, below its line, which is drawn again under them.
    void mostra(std::string_view texto);

    // The read under way, if any, is dropped unanswered: the cursor goes below its line.
    void larga();

    // A resize of the terminal, in two halves around it. volta: the cursor to the prompt's row,
    // at the left edge, which stays the first row of the line however the terminal rewraps
    // the rows below it. redimensiona: the screen is now `colunas` wide; the prompt and the
    // line are drawn again once from there, as readline draws them after SIGWINCH. Nothing is
    // drawn when no read is under way.
    void volta();
    void redimensiona(std::size_t colunas);

    estado fase = PARADO;
    std::string linha;  // the line typed, as bytes
    std::string saida;  // drawn, not yet written to the terminal: the caller takes it

private:
    struct lugar {
        std::size_t fileira, coluna;
    };

    void trata(std::string_view tecla);
    void insere(std::string_view texto);
    void apaga(std::size_t de, std::size_t ate);
    void move(std::size_t para);
    void historia(int passo);
    void completatab(bool repetido);
    void interrompe();
    void vaiaofim();
    void vertical(long n);
    void desenha();
    lugar posicao(std::size_t ate, std::size_t mais = 0) const;
    std::size_t anterior(std::size_t i) const;
    std::size_t seguinte(std::size_t i) const;

    completador completafn;
    const std::vector<std::string>& hist;
    bool utf8;

    std::string prompt;
    std::vector<std::size_t> larguraprompt;  // the prompt's characters' columns, escapes left out
    bool comando = false;
    std::size_t colunas = 80;
    std::size_t cursor = 0;                // a byte of `linha`, at the start of a character
    std::size_t fila = 0;                  // the screen's cursor row, counted from the prompt's
    std::vector<std::string> linhas;       // the history as edited in this read, the line last
    std::size_t indice = 0;                // where in `linhas` the line shown stands
    bool tomada = false;                   // linhas taken from hist
    enum { NAO, MUDOU, IGUAL } tab = NAO;  // the key before was a Tab: did it change the line
};

}  // namespace zuno
