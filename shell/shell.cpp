#include "shell/shell.h"

#include "commands/comandos.h"
#include "platform/console.h"
#include "views/visoes.h"
#include "volume/caminho.h"
#include "volume/volume.h"

namespace zuno {

void versao() { printf("ZUNO 99 Kernel 1.6.1\n"); }

namespace {

void nada() {}

struct comandotabela {
    const char* palavra;
    void (*acao)();
};

// Compared in this order, whole word and exact bytes; the first equal word runs.
const comandotabela tabela[] = {
    {"criad", criad},   {"criaa", criaa},   {"deletad", deletad}, {"deletaa", deletaa},
    {"verd", verd},     {"arvore", arvore}, {"mapa", mapa},       {"verset", verset},
    {"clear", clrscr},  {"ajuda", ajuda},   {"ver", versao},      {"", nada},
    {"shutdown", nada},
};

void despacha() {
    for (const comandotabela& c : tabela) {
        if (comando == c.palavra) {
            c.acao();
            return;
        }
    }
    printf("Comando ou nome de arquivo invalido\n");
}

}  // namespace

std::vector<std::string> palavrasdecomando() {
    std::vector<std::string> r;
    for (const comandotabela& c : tabela)
        if (*c.palavra) r.push_back(c.palavra);
    return r;
}

void rodashell(leitor& entrada, bool entradaterminal, const std::function<void()>& aposcomando) {
    teclado = &entrada;
    iniciavolume();
    clrscr();
    titulo();
    textcolor(10);
    cprintf("Welcome to ZUNO 99 - Kernel 1.6.1\r\n\r\n");
    textcolor(7);

    std::string com_l;
    // A command that meets the end of input (the size question) ends the run here, with no
    // further prompt.
    while (!entrada.acabou()) {
        printf("#");
        leitor::resultado r = entrada.lelinha(com_l, MAX_LINHA);
        if (r == leitor::FIM) break;
        if (r == leitor::INTERROMPIDA) continue;  // Ctrl-C: a fresh prompt
        if (r == leitor::LONGA) {
            printf("Erro: Linha muito longa (maximo 59 caracteres)\n");
            continue;
        }
        analisalinha(com_l);
        despacha();
        if (aposcomando) aposcomando();
        if (comando == "shutdown") return;
    }
    if (entradaterminal) printf("\n");
}

}  // namespace zuno
