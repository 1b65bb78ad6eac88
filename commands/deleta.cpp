#include "commands/comandos.h"
#include "platform/console.h"
#include "volume/caminho.h"
#include "volume/granulos.h"
#include "volume/volume.h"

namespace zuno {

namespace {

// Outcomes of a delete command; each prints its own message.
const int REMOVIDO = 0;
const int NAO_EXISTE = 1;
const int NAO_VAZIO = 2;
const int SEM_PARAMETRO = 3;

// Takes out the node that achaentrada left in apoioatual (apoioaux before it) from the list
// `cabeca` of count `cont`, gives its granules back and frees the entry and the node.
void desligaentrada(apoio*& cabeca, int16_t& cont) {
    if (apoioaux == nullptr) cabeca = apoioatual->prox;
    else apoioaux->prox = apoioatual->prox;
    deletagran(apoioatual->pont->granulo);
    delete apoioatual->pont;
    delete apoioatual;
    --cont;
}

}  // namespace

void deletad() {
    int erro = REMOVIDO;
    if (z == -1) {
        erro = SEM_PARAMETRO;
    } else if (conferecaminho()) {
        return;
    } else if (percorredir(z) || !achaentrada(atual->dir, atual->dircont, z)) {
        erro = NAO_EXISTE;
    } else if (apoioatual->pont->dircont > 0 || apoioatual->pont->arqcont > 0) {
        erro = NAO_VAZIO;
    } else {
        desligaentrada(atual->dir, atual->dircont);
    }

    if (erro == NAO_EXISTE)
        printf("Erro: O subdiretorio que voce tentou excluir nao existe em %s.%s\n", atual->nome,
               atual->ext);
    else if (erro == NAO_VAZIO)
        printf("Erro: O subdiretorio que voce tentou excluir nao esta vazio\n");
    else if (erro == SEM_PARAMETRO)
        printf("Erro: Parametro requerido faltando\n");
}

void deletaa() {
    int erro = REMOVIDO;
    if (z == -1) {
        erro = SEM_PARAMETRO;
    } else if (conferecaminho()) {
        return;
    } else if (percorredir(z) || !achaentrada(atual->arq, atual->arqcont, z)) {
        erro = NAO_EXISTE;
    } else {
        desligaentrada(atual->arq, atual->arqcont);
    }

    if (erro == NAO_EXISTE)
        printf("Erro: O arquivo que voce tentou excluir nao existe em %s.%s\n", atual->nome,
               atual->ext);
    else if (erro == SEM_PARAMETRO)
        printf("Erro: Parametro requerido faltando\n");
}

}  // namespace zuno
