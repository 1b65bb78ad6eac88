#include "platform/entrada/editor_pagina.h"

#include <algorithm>

#include "platform/entrada/regras.h"
#include "platform/saida/texto.h"

namespace zuno {

namespace {

// The next key at `i`: an escape sequence (CSI to its final byte, SS3 and its letter, ESC and
// one character), a control character, or a run of text.
std::size_t fimdatecla(std::string_view f, std::size_t i, bool utf8) {
    if (f[i] == '\x1b' && i + 1 < f.size()) return fimdoescape(f, i);
    if (std::size_t n = controleem(f, i, utf8)) return i + n;
    std::size_t fim = i + 1;
    while (fim < f.size() && !controleem(f, fim, utf8)) ++fim;
    return fim;
}

std::string semescapes(const std::string& texto) {
    std::string r;
    for (std::size_t i = 0; i < texto.size();) {
        if (texto[i] == '\x1b' && i + 1 < texto.size()) {
            i = fimdoescape(texto, i);
        } else {
            r += texto[i++];
        }
    }
    return r;
}

bool branco(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::size_t editorpagina::seguinte(std::size_t i) const {
    if (i >= linha.size()) return linha.size();
    return i + (utf8 ? bytesdocaractere(std::string_view(linha).substr(i)) : 1);
}

std::size_t editorpagina::anterior(std::size_t i) const {
    std::size_t a = 0;
    for (std::size_t j = 0; j < i; j = seguinte(j)) a = j;
    return a;
}

void editorpagina::comeca(const std::string& prompt_, bool comando_, std::size_t colunas_) {
    prompt = prompt_;
    comando = comando_;
    colunas = colunas_ ? colunas_ : 1;
    larguraprompt.clear();
    const std::string visivel = semescapes(prompt);
    for (std::size_t i = 0; i < visivel.size();) {
        std::size_t n = utf8 ? bytesdocaractere(std::string_view(visivel).substr(i)) : 1;
        larguraprompt.push_back(larguratexto(std::string_view(visivel).substr(i, n), utf8));
        i += n;
    }
    linha.clear();
    cursor = fila = 0;
    linhas.clear();
    tomada = false;
    tab = NAO;
    fase = LENDO;
    desenha();
}

std::size_t editorpagina::recebe(std::string_view teclas) {
    std::size_t i = 0;
    while (fase == LENDO && i < teclas.size()) {
        std::size_t fim = fimdatecla(teclas, i, utf8);
        trata(teclas.substr(i, fim - i));
        i = fim;
    }
    return fase == INTERROMPIDA ? teclas.size() : i;
}

void editorpagina::trata(std::string_view t) {
    const bool repetido = tab == IGUAL;
    tab = NAO;
    if (t == "\r" || t == "\n") {
        vaiaofim();
        saida += "\r\n\x1b[K";
        fase = LINHA;
    } else if (t == "\x03") {
        interrompe();
    } else if (t == "\x04") {  // the end on an empty line, otherwise Delete
        if (linha.empty()) fase = FIM;
        else apaga(cursor, seguinte(cursor));
    } else if (t == "\t") {
        completatab(repetido);
    } else if (t == "\x7f" || t == "\x08") {
        if (cursor > 0) apaga(anterior(cursor), cursor);
    } else if (t == "\x1b[3~") {
        apaga(cursor, seguinte(cursor));
    } else if (t == "\x0b") {  // Ctrl-K
        apaga(cursor, linha.size());
    } else if (t == "\x15") {  // Ctrl-U
        apaga(0, cursor);
    } else if (t == "\x17") {  // Ctrl-W: blanks, then what is not blank
        std::size_t i = cursor;
        while (i > 0 && branco(linha[i - 1])) --i;
        while (i > 0 && !branco(linha[i - 1])) i = anterior(i);
        apaga(i, cursor);
    } else if (t == "\x01" || t == "\x1b[H" || t == "\x1bOH" || t == "\x1b[1~" || t == "\x1b[7~") {
        move(0);
    } else if (t == "\x05" || t == "\x1b[F" || t == "\x1bOF" || t == "\x1b[4~" || t == "\x1b[8~") {
        move(linha.size());
    } else if (t == "\x1b[D" || t == "\x1bOD" || t == "\x02") {
        if (cursor > 0) move(anterior(cursor));
    } else if (t == "\x1b[C" || t == "\x1bOC" || t == "\x06") {
        move(seguinte(cursor));
    } else if (t == "\x1b[A" || t == "\x1bOA" || t == "\x10") {
        historia(-1);
    } else if (t == "\x1b[B" || t == "\x1bOB" || t == "\x0e") {
        historia(+1);
    } else if (t == "\x0c") {  // Ctrl-L: the screen cleared, the line at its top
        saida += "\x1b[H\x1b[2J";
        fila = 0;
        desenha();
    } else if (!controleem(t, 0, utf8)) {  // text; any other key does nothing
        insere(t);
    }
}

void editorpagina::insere(std::string_view texto) {
    linha.insert(cursor, texto);
    cursor += texto.size();
    desenha();
}

void editorpagina::apaga(std::size_t de, std::size_t ate) {
    ate = std::min(ate, linha.size());
    if (de >= ate) return;
    linha.erase(de, ate - de);
    cursor = de;
    desenha();
}

void editorpagina::move(std::size_t para) {
    para = std::min(para, linha.size());
    if (para == cursor) return;
    cursor = para;
    desenha();
}

// Up (-1) and Down (+1): the line stays as edited while this read goes on.
void editorpagina::historia(int passo) {
    if (!tomada) {
        linhas = hist;
        linhas.emplace_back();
        indice = linhas.size() - 1;
        tomada = true;
    }
    if ((passo < 0 && indice == 0) || (passo > 0 && indice + 1 >= linhas.size())) return;
    linhas[indice] = linha;
    indice = passo < 0 ? indice - 1 : indice + 1;
    linha = linhas[indice];
    cursor = linha.size();
    desenha();
}

void editorpagina::completatab(bool repetido) {
    tab = IGUAL;
    if (!comando || !completafn) return;  // the size answer completes nothing
    const std::string antes = linha.substr(0, cursor);
    efeitotab t = decidetab(antes, completafn(antes), repetido, utf8);
    if (t.faz == efeitotab::TROCA) {
        linha.replace(t.de, cursor - t.de, t.texto);
        cursor = t.de + t.texto.size();
        tab = MUDOU;
        desenha();
    } else if (t.faz == efeitotab::LISTA) {
        vaiaofim();
        saida += "\r\n";
        for (const std::string& f : dispoelista(t.lista, colunas, utf8)) saida += f + "\r\n";
        fila = 0;
        desenha();
    }
}

// Ctrl-C, as on a terminal: "^C" where the cursor stands, the cursor on the line's last row.
void editorpagina::interrompe() {
    saida += "^C";
    lugar fim = posicao(linha.size());
    lugar agora = posicao(cursor, 2);
    if (fim.fileira > agora.fileira) vertical(static_cast<long>(fim.fileira - agora.fileira));
    fase = INTERROMPIDA;
}

void editorpagina::mostra(std::string_view texto) {
    const bool lendo = fase == LENDO;
    if (lendo) {
        vaiaofim();
        saida += "\r\n";
    }
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') continue;
        if (texto[i] == '\n') saida += '\r';
        saida += texto[i];
    }
    if (lendo) {
        fila = 0;
        desenha();
    }
}

void editorpagina::larga() {
    if (fase == LENDO) {
        vaiaofim();
        saida += "\r\n";
    }
    fase = PARADO;
}

void editorpagina::volta() {
    if (fase != LENDO) return;
    vertical(-static_cast<long>(fila));
    saida += '\r';
    fila = 0;
}

void editorpagina::redimensiona(std::size_t colunas_) {
    colunas = colunas_ ? colunas_ : 1;
    if (fase == LENDO) desenha();
}

// The cursor to the row of the line's last character, at the left edge.
void editorpagina::vaiaofim() {
    lugar fim = posicao(linha.size());
    std::size_t f = fim.fileira;
    if (fim.coluna == 0 && f > 0) --f;  // the line fills its last row exactly
    vertical(static_cast<long>(f) - static_cast<long>(fila));
    saida += '\r';
    fila = f;
}

void editorpagina::vertical(long n) {
    if (n > 0) saida += "\x1b[" + std::to_string(n) + "B";
    if (n < 0) saida += "\x1b[" + std::to_string(-n) + "A";
}

// The prompt and the line, drawn again from the prompt's row; the cursor where it belongs.
void editorpagina::desenha() {
    vertical(-static_cast<long>(fila));
    saida += "\r\x1b[J";
    saida += prompt;
    saida += linha;
    lugar fim = posicao(linha.size());
    // A line that ends at the right edge: the terminal waits there to wrap; the cursor goes to
    // the next row's start now, as readline puts it.
    if (fim.coluna == 0 && fim.fileira > 0) saida += " \r";
    lugar c = posicao(cursor);
    vertical(static_cast<long>(c.fileira) - static_cast<long>(fim.fileira));
    saida += '\r';
    if (c.coluna > 0) saida += "\x1b[" + std::to_string(c.coluna) + "C";
    fila = c.fileira;
}

// Row and column, from the prompt's start, where the character at byte `ate` of the line is
// drawn (or the cursor stands after the last one); `mais` columns further.
editorpagina::lugar editorpagina::posicao(std::size_t ate, std::size_t mais) const {
    lugar l{0, 0};
    auto poe = [&](std::size_t w) {
        if (w == 0) return;
        if (l.coluna + w > colunas) {
            ++l.fileira;
            l.coluna = 0;
        }
        l.coluna += w;
        if (l.coluna == colunas) {
            ++l.fileira;
            l.coluna = 0;
        }
    };
    for (std::size_t w : larguraprompt) poe(w);
    for (std::size_t i = 0; i < ate; i = seguinte(i))
        poe(larguratexto(std::string_view(linha).substr(i, seguinte(i) - i), utf8));
    for (std::size_t i = 0; i < mais; ++i) poe(1);
    return l;
}

}  // namespace zuno
