// The granule table: 256 granules of 512 bytes, the simulated disk.
//
// `granulos[g]` is GRAN_LIVRE when granule g is free, GRAN_FIM when it is the last granule of a
// chain, otherwise the next granule of the same chain. A chain is known by its first granule,
// which its owner keeps in `granulo`.
//
// Invariants kept by inseregran, tomacadeia and deletagran:
//   - the number of GRAN_LIVRE entries equals glivres;
//   - every other entry belongs to exactly one chain; chains are disjoint and end in GRAN_FIM;
//   - the granule numbers of a chain that inseregran takes rise strictly, since it is taken in
//     one scan from granule 0 up. tomacadeia keeps the order it is given: a loader refuses a
//     chain that does not rise through verifica.h.
#pragma once

#include <cstdint>
#include <vector>

namespace zuno {

const int NUM_GRAN = 256;
const int TAM_GRAN = 512;
const int16_t GRAN_LIVRE = -1;
const int16_t GRAN_FIM = -3;

// The disk's first sectors hold the system itself: granule 0 is sector SETOR0, and verset, the
// map's columns and a comparison number a granule by its sector.
const int SETOR0 = 10;
constexpr int setordogranulo(int g) { return g + SETOR0; }

// Written only by the functions below; the loader (imagem.h) also copies both back whole when
// it refuses a file, as they were before it began.
extern int16_t granulos[NUM_GRAN];
extern int16_t glivres;  // free granules, 0 to 256

// Every granule free.
void iniciagranulos();

// The granules that hold `bytes`, rounded up to whole ones: 1 -> 1, 512 -> 1, 513 -> 2.
// 0 for 0 bytes or fewer. Exact for every int32_t (nothing is added before the division).
int32_t contagran(int32_t bytes);

// Whether inseregran would take a chain for `bytes` now: more than 0 bytes, and contagran of
// them no more than are free. The one test of room, for the allocator and for a lab's question.
bool cabegran(int32_t bytes);

// Chains the lowest free granules that hold `bytes` (contagran of them).
// Returns the first one, or -1 with granulos and glivres unchanged when they do not fit. For 0
// bytes or fewer nothing is taken and the result is -1.
int16_t inseregran(int32_t bytes);

// Takes the `n` granules `cadeia[0]`, ..., `cadeia[n - 1]`, in that order, as one chain: for a
// loader, which is told where each chain lies. Returns cadeia[0], or -1 with nothing changed
// when n is not from 1 to 256 or a granule is out of the table, not free or named twice.
int16_t tomacadeia(const int16_t* cadeia, int n);

// Gives back the whole chain that starts at `granulo`, which must be the first granule of a
// chain in use.
void deletagran(int16_t granulo);

// What the allocator did while one command ran, told by the allocator itself for the step's
// report (relato.h): the granules inseregran took, in the order of their chain, and those
// deletagran gave back, in the order of theirs. Kept only while `ligado`; iniciapasso empties it
// before each command.
struct passogran {
    bool ligado = false;
    std::vector<int16_t> tomados;
    std::vector<int16_t> devolvidos;
};
extern passogran passoatual;
void iniciapasso();

}  // namespace zuno
