// Checks every invariant of the volume and its granule table (volume.h, granulos.h).
#pragma once

#include <string>

namespace zuno {

// The first broken invariant found, in words; empty when the volume is sound. Names are
// measured against their limits as the console's mode counts characters, or as `utf8` says
// (a volume read from a file is measured as the run that wrote it counted).
std::string verificavolume();
std::string verificavolume(bool utf8);

}  // namespace zuno
