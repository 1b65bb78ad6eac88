/*
 * Holds the volume's globals and builds, frees and names its entries; starting anew frees the old
 * tree, makes a root and resets the granule table.
 */
#include "volume/volume.h"

#include "volume/granulos.h"

namespace zuno {

dados* raiz = nullptr;
dados* atual = nullptr;
dados* aux = nullptr;
apoio* apoioatual = nullptr;
apoio* apoioaux = nullptr;
uint32_t versaovolume = 0;
bool limitesutf8 = false;
bool limitesfixos = false;

namespace {

// Declared ahead because the two functions call each other down the tree.
void liberalista(apoio* no);

void liberaentrada(dados* e) {
    liberalista(e->dir);
    liberalista(e->arq);
    delete e;
}

void liberalista(apoio* no) {
    while (no) {
        // Read before the node that holds it is deleted.
        apoio* prox = no->prox;
        liberaentrada(no->pont);
        delete no;
        no = prox;
    }
}

}  // namespace

void liberavolume() {
    if (raiz) liberaentrada(raiz);
    raiz = nullptr;
}

void iniciavolume() {
    liberavolume();
    raiz = new dados{};
    copianome(raiz->nome, sizeof raiz->nome, "RAIZ");
    copianome(raiz->ext, sizeof raiz->ext, "ZUN");
    // These may still point into the tree just freed.
    atual = aux = nullptr;
    apoioatual = apoioaux = nullptr;
    iniciagranulos();
    limitesutf8 = saidautf8();
}

std::string nomedigitado(std::string_view nome, std::string_view ext) {
    std::string r(nome);
    if (!ext.empty()) {
        r += '.';
        r += ext;
    }
    return r;
}

void copianome(char* destino, std::size_t tamanho, std::string_view origem) {
    // One byte is kept for the NUL, so `tamanho` must be at least 1.
    std::size_t n = origem.copy(destino, tamanho - 1);
    destino[n] = '\0';
}

}  // namespace zuno
