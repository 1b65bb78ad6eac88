// The granule table: 256 granules of 512 bytes, the simulated disk.
//
// `granulos[g]` is GRAN_LIVRE when granule g is free, GRAN_FIM when it is the last granule of a
// chain, otherwise the next granule of the same chain. A chain is known by its first granule,
// which its owner keeps in `granulo`.
//
// Invariants kept by inseregran and deletagran:
//   - the number of GRAN_LIVRE entries equals glivres;
//   - every other entry belongs to exactly one chain; chains are disjoint, end in GRAN_FIM, and
//     their granule numbers rise strictly, since a chain is taken in one scan from granule 0 up.
#pragma once

#include <cstdint>

namespace zuno {

const int NUM_GRAN = 256;
const int TAM_GRAN = 512;
const int16_t GRAN_LIVRE = -1;
const int16_t GRAN_FIM = -3;

extern int16_t granulos[NUM_GRAN];  // written only by the functions below
extern int16_t glivres;             // free granules, 0 to 256
// Chains taken and given back since the start. Every change of the volume takes or gives back
// a chain, so a kept volume is saved when this has moved since the last save.
extern uint32_t gtrocas;

// Every granule free.
void iniciagranulos();

// Chains the lowest free granules that hold `bytes` (rounded up to whole granules).
// Returns the first one, or -1 with granulos and glivres unchanged when they do not fit.
// The count is compared in 32 bits, so a huge `bytes` is refused and never wraps.
// For 0 bytes nothing is taken and the result is -1.
int16_t inseregran(int32_t bytes);

// Gives back the whole chain that starts at `granulo`, which must be the first granule of a
// chain in use.
void deletagran(int16_t granulo);

}  // namespace zuno
