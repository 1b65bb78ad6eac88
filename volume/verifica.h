// Checks every invariant of the volume and its granule table (volume.h, granulos.h).
#pragma once

#include <string>

namespace zuno {

// The first broken invariant found, in words; empty when the volume is sound.
std::string verificavolume();

}  // namespace zuno
