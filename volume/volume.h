// The volume: a tree of directories and files held in memory, rooted at `raiz`.
//
// Every directory and file is one `dados`; the children of a directory hang from it in two
// singly linked lists of `apoio` nodes, one of subdirectories (`dir`) and one of files (`arq`).
// An entry is a directory or a file by the list that holds it; the root lies in no list.
//
// Invariants kept by every command:
//   - every entry but the root is referred to by exactly one node, in one list of its parent;
//   - `dircont` and `arqcont` equal the lengths of their lists; a list of count 0 has a null head;
//   - new entries go to the head of their list, so every list runs newest first;
//   - within one list no two entries have both the same `nome` and the same `ext` (exact bytes);
//   - a directory holds at most MAX_DIR subdirectories and MAX_ARQ files;
//   - a directory owns one granule, a file a chain for its size, the root none (granulos.h);
//   - no directory lies more than MAX_COMP levels below the root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/saida/texto.h"
#include "platform/sistema/relogio.h"

namespace zuno {

const int MAX_DIR = 8;    // subdirectories per directory
const int MAX_ARQ = 10;   // files per directory
const int MAX_NOME = 8;   // characters of a name (platform/saida/texto.h says what a character is)
const int MAX_EXT = 3;    // characters of an extension
const int MAX_COMP = 10;  // components of a typed path

struct apoio;

struct dados {
    // The name and the extension as typed, NUL-terminated; the extension is empty when there
    // is none, and the name may be. Room for MAX_NOME and MAX_EXT characters of the longest
    // kind, so what the limits let through is never cut.
    char nome[MAX_NOME * MAX_BYTES_CARACTERE + 1];
    char ext[MAX_EXT * MAX_BYTES_CARACTERE + 1];
    date d;           // creation date (not set for the root)
    time t;           // creation time of day (not set for the root)
    apoio* dir;       // head of the subdirectory list; null when empty
    apoio* arq;       // head of the file list; null when empty; always null in a file
    int16_t dircont;  // nodes in `dir`
    int16_t arqcont;  // nodes in `arq`
    int32_t tamanho;  // a file's size in bytes as typed (above 0); unused otherwise
    int16_t granulo;  // first granule of the entry's chain; unused in the root
};

struct apoio {
    apoio* prox;  // next node; null in the last one
    dados* pont;  // the entry this node stands for
};

extern dados* raiz;        // the root, "RAIZ" "ZUN"; made by iniciavolume, never changed after
extern dados* atual;       // working cursor: the directory a command works in
extern dados* aux;         // the entry a create command is making
extern apoio* apoioatual;  // list cursor: the node being looked at
extern apoio* apoioaux;    // second list cursor: a new node, or the node before apoioatual
// Every command sets a cursor before it reads it; none relies on what another command left.

// Moves with every change of the volume, whatever the change (an entry made or taken out, its
// granules, a name, a date): a kept volume is saved when it has moved since the last save
// (guardado.h). Each function that changes the volume moves it once; a volume made empty or
// read from a file is not a change of it.
extern uint32_t versaovolume;

// How the volume's names were measured against their limits (platform/saida/texto.h): by UTF-8
// characters, or each byte a character. A new volume takes the run's rules (iniciavolume), a
// volume read from a file its file's "limits" (imagem.h).
extern bool limitesutf8;

// The walk (caminho.h) measures names by limitesutf8, not by the run's rule: set by a lab's
// start (shell/aula.h: montalab), whose names are measured by one rule in every locale, the
// one its result records; nothing clears it in that run.
extern bool limitesfixos;

// An empty volume: a fresh root and every granule free. Whatever an earlier volume held is
// given back first, so a test can start again as often as it likes.
void iniciavolume();

// Gives back every entry and node of the tree, the root's too, and leaves raiz null; the
// granule table is not touched. For a loader that must put an earlier tree back.
void liberavolume();

// Copies `origem` into a name or extension field of `tamanho` bytes, NUL included. The path
// commands refuse longer names before they get here; a longer one would be cut, never overrun.
void copianome(char* destino, std::size_t tamanho, std::string_view origem);

// An entry's name as a person types it: "carta.txt", or "docs" when the extension is empty.
std::string nomedigitado(std::string_view nome, std::string_view ext);

}  // namespace zuno
