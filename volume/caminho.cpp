#include "volume/caminho.h"

#include <string>

#include "platform/saida/console.h"
#include "platform/saida/texto.h"
#include "volume/volume.h"

namespace zuno {

std::string_view comando;
std::string_view par_nome[MAX_COMP];
std::string_view par_ext[MAX_COMP];
int16_t z = -1;
bool recusado = false;

namespace {

// More than `maximo` characters, counted by the run's rule or a lab's (volume.h: limitesfixos);
// a part of no more bytes than that is never counted.
bool maisde(std::string_view parte, std::size_t maximo) {
    return parte.size() > maximo &&
           (limitesfixos ? contacaracteres(parte, limitesutf8) : contacaracteres(parte)) > maximo;
}

// Whether a typed part is exactly the NUL-terminated field `campo`, compared as they are read,
// without measuring the field first: a part holds no NUL (the reader cuts a line at one), so a
// field shorter than the part differs from it at its terminator, and nothing past that is read.
bool mesmonome(std::string_view parte, const char* campo) {
    for (char c : parte)
        if (*campo++ != c) return false;
    return *campo == '\0';
}

}  // namespace

bool cabenome(std::string_view nome, std::string_view ext) {
    return !maisde(nome, MAX_NOME) && !maisde(ext, MAX_EXT);
}

std::string_view palavrade(std::string_view linha) { return linha.substr(0, linha.find(' ')); }

int16_t medecaminho() {
    if (z >= MAX_COMP) return COMPONENTES_DEMAIS;
    for (int i = 0; i <= z; ++i)
        if (!cabenome(par_nome[i], par_ext[i])) return NOME_LONGO;
    return CABE;
}

// The limits are written out in the messages, which are compiled with the program; the
// assertions hold them to the constants.
constexpr auto COMPONENTES = "Erro: Caminho com mais de 10 componentes\n"_f;
static_assert(numeroem(COMPONENTES.texto()) == MAX_COMP, "the message names another limit");
constexpr auto NOME = "Erro: Nome com mais de 8 caracteres ou extensao com mais de 3\n"_f;
static_assert(numeroem(NOME.texto()) == MAX_NOME && numeroem(NOME.texto(), 1) == MAX_EXT,
              "the message names other limits");

int16_t conferecaminho() {
    switch (medecaminho()) {
    case COMPONENTES_DEMAIS: printf(COMPONENTES); return recusado = true;
    case NOME_LONGO: printf(NOME); return recusado = true;
    default: return 0;
    }
}

int16_t achaentrada(apoio* cabeca, int16_t cont, int i) {
    // Bounded by the count alone: a list is as long as its count says.
    apoioaux = nullptr;
    apoioatual = cabeca;
    for (int16_t vistos = 0; vistos < cont; ++vistos) {
        const dados* e = apoioatual->pont;
        if (mesmonome(par_nome[i], e->nome) && mesmonome(par_ext[i], e->ext)) return 1;
        apoioaux = apoioatual;
        apoioatual = apoioatual->prox;
    }
    return 0;
}

namespace {

int16_t achadir(int i) { return achaentrada(atual->dir, atual->dircont, i); }

// The checks before a walk to what the path names: 1 once the failure has been printed.
int16_t confereargumento() {
    if (z == -1) {
        printf("Erro: Parametro requerido faltando\n"_f);
        return recusado = true;
    }
    return conferecaminho();
}

}  // namespace

int16_t buscapai() { return confereargumento() || buscadir(z) ? 1 : 0; }

int achaalvo(bool diretorio) {
    if (confereargumento()) return DITO;
    if (percorredir(z)) return NAO_EXISTE;
    bool achou = diretorio ? achaentrada(atual->dir, atual->dircont, z)
                           : achaentrada(atual->arq, atual->arqcont, z);
    return achou ? ACHADO : NAO_EXISTE;
}

int16_t descedir(int16_t n) {
    atual = raiz;
    for (int16_t i = 0; i < n; ++i) {
        if (!achadir(i)) return i;
        atual = apoioatual->pont;
    }
    return n;
}

int16_t buscadir(int16_t n) {
    const int16_t falta = descedir(n);
    if (falta == n) return 0;
    printf("Erro: Subdiretorio %s.%s nao existe na estrutura.\n"_f, par_nome[falta],
           par_ext[falta]);
    return recusado = true;
}

int16_t percorredir(int16_t n) {
    atual = raiz;
    int16_t resultado = 0;
    for (int i = 0; i < n; ++i) {
        if (achadir(i)) atual = apoioatual->pont;
        else resultado = 1;
    }
    return resultado;
}

}  // namespace zuno
