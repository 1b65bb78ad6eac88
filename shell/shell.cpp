#include "shell/shell.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "commands/comandos.h"
#include "platform/saida/console.h"
#include "platform/saida/idioma.h"
#include "platform/saida/texto.h"
#include "shell/aula.h"
#include "shell/dicas.h"
#include "views/visoes.h"
#include "volume/caminho.h"
#include "volume/volume.h"

namespace zuno {

void versao() { printf("ZUNO 99 Kernel 1.6.1\n"_f); }

namespace {

void nada() {}

// A format is compiled with the program (console.h), so the limit is written out in the
// message; the assertion holds it to MAX_LINHA.
constexpr auto LINHA_LONGA = "Erro: Linha muito longa (maximo 59 caracteres)\n"_f;
static_assert(numeroem(LINHA_LONGA.texto()) == MAX_LINHA, "the message names another limit");

struct comandotabela {
    std::string_view palavra;       // == compares lengths first: most rows are passed unread
    void (*acao)(leitor& entrada);  // the loop's reader, for a command that asks a question
    argumento arg;                  // for Tab
};

// A command that asks nothing, as a row takes it.
template <void (*comando)()>
void semleitor(leitor&) {
    comando();
}

using A = argumento;

// Compared in this order, whole word and exact bytes; the first equal word runs.
const comandotabela tabela[] = {
    {"criad", semleitor<criad>, A::DIRETORIOS}, {"criaa", criaa, A::DIRETORIOS},
    {"deletad", semleitor<deletad>, A::ALVO},   {"deletaa", semleitor<deletaa>, A::ARQUIVOS},
    {"verd", semleitor<verd>, A::OPCIONAL},     {"arvore", semleitor<arvore>, A::NENHUM},
    {"mapa", semleitor<mapa>, A::NENHUM},       {"verset", semleitor<verset>, A::ARQUIVOS},
    {"clear", semleitor<clrscr>, A::NENHUM},    {"ajuda", semleitor<ajuda>, A::NENHUM},
    {"ver", semleitor<versao>, A::NENHUM},      {"", semleitor<nada>, A::NENHUM},
    {"shutdown", semleitor<nada>, A::NENHUM},
};

// The lab of the session under way (sessao::lab), whose words are commands while it runs.
aula* emcurso = nullptr;

void despacha(leitor& entrada) {
    if (emcurso && emcurso->palavra(comando)) return;
    for (const comandotabela& c : tabela) {
        // The first byte first: most rows differ there, and a comparison of bytes is a call.
        if (c.palavra.size() == comando.size() && (comando.empty() || c.palavra[0] == comando[0]) &&
            comando == c.palavra) {
            c.acao(entrada);
            return;
        }
    }
    printf("Comando ou nome de arquivo invalido\n"_f);
    recusado = true;
    if (!temdicas()) return;
    std::string d = dicapara(comando);
    if (!d.empty()) dica(d);
}

// --strict's stop: "zuno: setup.txt:3: criad aula: refused", after what the command printed.
void paraem(const leitor& entrada, std::string_view linha, bool longa, const char* nome) {
    descarrega();
    if (entrada.nasegunda()) nome = "-";  // standard input, after the script (-i)
    const std::string texto = longa ? std::string(traduz("a line too long")) : std::string(linha);
    const std::string l = formata(traduz("zuno: %s:%zu: %s: refused\n"), nome,
                                  entrada.numerodalinha(), texto.c_str());
    std::fputs(linhasdefora(l, saidautf8()).c_str(), stderr);
}

}  // namespace

std::vector<palavracomando> palavrasdecomando() {
    std::vector<palavracomando> r;
    for (const comandotabela& c : tabela)
        if (!c.palavra.empty()) r.push_back({std::string(c.palavra), c.arg});
    if (emcurso)
        for (const char* p : PALAVRASDAULA) r.push_back({p, argumento::NENHUM});
    return r;
}

void rodalinha(std::string_view linha, leitor& entrada) {
    analisalinha(linha);
    despacha(entrada);
}

bool rodashell(leitor& entrada, bool entradaterminal, const aposlinha& aposcomando,
               const sessao& como) {
    iniciavolume();
    return rodasessao(entrada, entradaterminal, aposcomando, como);
}

bool rodasessao(leitor& entrada, bool entradaterminal, const aposlinha& aposcomando,
                const sessao& como) {
    clrscr();
    titulo();
    textcolor(10);
    cprintf("Welcome to ZUNO 99 - Kernel 1.6.1\r\n\r\n"_f);
    textcolor(7);
    if (!como.aviso.empty()) dica(como.aviso);
    // Its words are commands from its intro to the end of the session.
    struct duracao {
        explicit duracao(aula* a) { emcurso = a; }
        ~duracao() { emcurso = nullptr; }
    } duracaodolab(como.lab);
    if (como.lab) como.lab->comeca();

    std::string_view com_l;  // the reader's, until its next line
    bool desligado = false, parado = false;
    // A command that meets the end of input (the size question) ends the run here, with no
    // further prompt.
    while (!entrada.acabou()) {
        if (como.lab) como.lab->antesdoprompt(entrada, aposcomando);
        if (entrada.acabou()) break;
        printf("#"_f);
        recusado = false;
        leitor::resultado r = entrada.lelinha(com_l, MAX_LINHA);
        if (r == leitor::FIM) break;
        if (r == leitor::INTERROMPIDA) continue;  // Ctrl-C: a fresh prompt
        if (r == leitor::LONGA) {
            printf(LINHA_LONGA);
            recusado = true;
        } else {
            analisalinha(com_l);
            despacha(entrada);
            if (como.lab) como.lab->aposcomando(com_l);
            if (aposcomando) aposcomando(com_l);
        }
        if (recusado && como.estrito && !entrada.deteclado()) {
            paraem(entrada, com_l, r == leitor::LONGA, como.estrito);
            parado = true;
            break;
        }
        if (r == leitor::LONGA) continue;
        if (comando == "shutdown") {
            desligado = true;
            break;
        }
    }
    if (!desligado && entradaterminal) printf("\n"_f);
    return parado;
}

}  // namespace zuno
