#include "commands/comandos.h"
#include "platform/saida/console.h"
#include "volume/caminho.h"
#include "volume/granulos.h"
#include "volume/volume.h"

namespace zuno {

namespace {

// Beside achaalvo's codes (volume/caminho.h): the directory found still holds entries.
const int NAO_VAZIO = 2;

// Takes out the node that achaentrada left in apoioatual (apoioaux before it) from the list
// `cabeca` of count `cont`, gives its granules back and frees the entry and the node.
void desligaentrada(apoio*& cabeca, int16_t& cont) {
    if (apoioaux == nullptr) cabeca = apoioatual->prox;
    else apoioaux->prox = apoioatual->prox;
    deletagran(apoioatual->pont->granulo);
    delete apoioatual->pont;
    delete apoioatual;
    --cont;
    ++versaovolume;
}

}  // namespace

void deletad() {
    int erro = achaalvo(true);
    if (erro == ACHADO && (apoioatual->pont->dircont > 0 || apoioatual->pont->arqcont > 0))
        erro = NAO_VAZIO;
    if (erro == NAO_EXISTE)
        printf("Erro: O subdiretorio que voce tentou excluir nao existe em %s.%s\n"_f, atual->nome,
               atual->ext);
    else if (erro == NAO_VAZIO)
        printf("Erro: O subdiretorio que voce tentou excluir nao esta vazio\n"_f);
    if (erro) {
        recusado = true;
        return;
    }

    desligaentrada(atual->dir, atual->dircont);
}

void deletaa() {
    int erro = achaalvo(false);
    if (erro == NAO_EXISTE)
        printf("Erro: O arquivo que voce tentou excluir nao existe em %s.%s\n"_f, atual->nome,
               atual->ext);
    if (erro) {
        recusado = true;
        return;
    }

    desligaentrada(atual->arq, atual->arqcont);
}

}  // namespace zuno
