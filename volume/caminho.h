// The parsed command line and the walk of a typed path from the root.
//
// The shell's tokenizer fills the command line once per line; the walks, the commands and the
// views read it. Component i of the path is par_nome[i] with par_ext[i], for i from 0 to z;
// components 0 to z-1 lead down from the root, component z names what the command acts on.
#pragma once

#include <cstdint>
#include <string_view>

#include "volume/volume.h"

namespace zuno {

// Views into the line that the tokenizer split, which stays put while the command runs.
extern std::string_view comando;             // the command word
extern std::string_view par_nome[MAX_COMP];  // names of components 0 to min(z, MAX_COMP-1)
extern std::string_view par_ext[MAX_COMP];   // their extensions; empty when a component has no dot
extern int16_t z;                            // index of the last component; -1: no argument
// The command of the line was refused: set where its refusal is printed (a walk's, a
// command's, the loop's), cleared by the loop before each line. A size answer refused and
// asked again is no refusal of the command, nor is an empty listing.
extern bool recusado;
// z may go past MAX_COMP-1 on a line with too many components; those components are not kept,
// and conferecaminho refuses such a path before anything reads it.

// The word of a command line as the lab writes one, what comes before its first space:
// "criaa trab\novo.txt" -> "criaa".
std::string_view palavrade(std::string_view linha);

// Refuses a path that does not fit the volume's limits: more than MAX_COMP components, or a
// component whose name or extension is too long. Prints the message and returns 1; else 0.
// Called by the walks below and by verd, before they walk.
int16_t conferecaminho();

// What conferecaminho finds, printing nothing: CABE, or the limit that the path passes.
const int16_t CABE = 0;
const int16_t COMPONENTES_DEMAIS = 1;  // more than MAX_COMP components
const int16_t NOME_LONGO = 2;          // a name over MAX_NOME or an extension over MAX_EXT
int16_t medecaminho();

// Whether a component of this name and extension is within MAX_NOME and MAX_EXT characters, as
// conferecaminho counts them. An entry's own fields always were when it was made, but counted
// under the character set of that run, which may not be this one's (a kept volume).
bool cabenome(std::string_view nome, std::string_view ext);

// Looks component i up in one list of `cont` nodes from `cabeca`, newest first, comparing name
// and extension exactly; a component holds no NUL byte (the reader cuts a line at one). On a match
// apoioatual is the matching node, apoioaux the node before it (null when the match is the head),
// and the result is 1; otherwise 0.
int16_t achaentrada(apoio* cabeca, int16_t cont, int i);

// The walks to what a path command acts on, with the checks that every such command makes
// first, in this order: an argument at all ("Erro: Parametro requerido faltando"), then
// conferecaminho. What they report they print themselves; the command says the rest.

// A create command's parent: the strict walk of components 0 to z-1. Returns 0 with atual at
// the directory that is to hold component z; 1 once the failure has been printed.
int16_t buscapai();

// What achaalvo found; a delete command has a code of its own beside these.
const int ACHADO = 0;      // atual the parent, apoioatual the entry's node, apoioaux the one before
const int NAO_EXISTE = 1;  // not printed: the command says so, naming atual (where the walk ended)
const int DITO = 3;        // no argument, or a path over the limits: printed already

// A delete command's or verset's target: the lenient walk of components 0 to z-1, then component
// z looked up in the file list of the directory reached, or in its subdirectory list when
// `diretorio`. A missing leading component is NAO_EXISTE as a missing target is.
int achaalvo(bool diretorio);

// Strict walk of components 0 to n-1 from raiz. Returns 0 with atual at the directory reached
// (raiz when n is 0), or prints "Erro: Subdiretorio nome.ext nao existe na estrutura." for the
// first component not found and returns 1.
int16_t buscadir(int16_t n);

// The same walk, printing nothing: returns n with atual at the directory reached, or the index
// of the first component not found with atual at the directory that lacks it. n must be at
// most MAX_COMP (conferecaminho first), as for buscadir.
int16_t descedir(int16_t n);

// Lenient walk of components 0 to n-1 from raiz: a missing component leaves atual where it is
// and the walk goes on with the next one in that same directory. Prints nothing. Returns 1 when
// any component was missing, else 0; atual is the directory last reached either way.
int16_t percorredir(int16_t n);

}  // namespace zuno
