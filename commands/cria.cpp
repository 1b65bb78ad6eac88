#include "commands/comandos.h"
#include "platform/entrada/leitor.h"
#include "platform/saida/console.h"
#include "platform/sistema/relogio.h"
#include "volume/caminho.h"
#include "volume/granulos.h"
#include "volume/volume.h"

namespace zuno {

namespace {

// The last check and then the change: the granules that hold `bytes`, then the new entry
// named by component z, stamped with one reading of the clock, at the head of the list
// `cabeca` of count `cont`. Returns it, or null after "Espaco insuficiente em disco" with
// nothing changed.
dados* criaentrada(apoio*& cabeca, int16_t& cont, int32_t bytes) {
    int32_t retorno = inseregran(bytes);
    if (retorno == -1) {
        printf("Espaco insuficiente em disco\n"_f);
        recusado = true;
        return nullptr;
    }
    aux = new dados{};
    copianome(aux->nome, sizeof aux->nome, par_nome[z]);
    copianome(aux->ext, sizeof aux->ext, par_ext[z]);
    getmomento(&aux->d, &aux->t);
    aux->granulo = static_cast<int16_t>(retorno);
    apoioaux = new apoio{cabeca, aux};
    cabeca = apoioaux;
    ++cont;
    ++versaovolume;
    return aux;
}

// Asks until a size above 0 is typed. A refused answer is asked again; so is every character
// of an answer that is no number, one at a time ("abc": three refusals). Whatever follows the
// number and the one character after it stays for the command loop ("100 abc" runs "abc").
// Returns 0 when the input ends first, or when Ctrl-C abandons the question.
int letamanho(leitor& entrada, int32_t& tamanho) {
    tamanho = 0;
    for (;;) {
        printf("Digite o tamanho do arquivo: "_f);
        leitor::resultado r = entrada.lenumero(tamanho);
        if (r == leitor::FIM || r == leitor::INTERROMPIDA) return 0;
        entrada.lecaractere();
        if (tamanho > 0) return 1;
        printf("Erro: Tamanho precisa ser maior que 0\n"_f);
    }
}

}  // namespace

void criad() {
    int erro = 0;
    if (buscapai()) {
        erro = 1;  // printed by the walk
    } else if (atual->dircont >= MAX_DIR) {
        recusado = true;
        printf("Erro: Nao \x82 possivel inserir mais subdiretorios em %s.%s\n"_f, atual->nome,
               atual->ext);
        erro = 1;
    } else if (achaentrada(atual->dir, atual->dircont, z)) {
        printf("Diretorio ja existe\n"_f);
        recusado = true;
        erro = 1;
    }
    if (erro) return;

    criaentrada(atual->dir, atual->dircont, TAM_GRAN);
}

void criaa(leitor& entrada) {
    int erro = 0;
    int32_t tamanho = 0;
    if (buscapai()) {
        erro = 1;  // printed by the walk
    } else if (atual->arqcont >= MAX_ARQ) {
        recusado = true;
        printf("Erro: Nao \x82 possivel inserir mais arquivos em %s.%s\n"_f, atual->nome,
               atual->ext);
        erro = 1;
    } else if (achaentrada(atual->arq, atual->arqcont, z)) {
        printf("Arquivo ja existe\n"_f);
        recusado = true;
        erro = 1;
    } else if (!letamanho(entrada, tamanho)) {
        erro = 1;  // the input ended or Ctrl-C: nothing is made and nothing more is said
    }
    if (erro) return;

    if (dados* e = criaentrada(atual->arq, atual->arqcont, tamanho)) e->tamanho = tamanho;
}

}  // namespace zuno
