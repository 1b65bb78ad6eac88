// Tab at the prompt: the command words, then the path on the simulated volume, component by
// component. Never the host's files.
#pragma once

#include <string>

#include "platform/editor.h"

namespace zuno {

// The choices for `linha`, the command line up to the cursor, exact and case-sensitive:
//   "cri"                 criad, criaa (a space follows either when it is the only choice);
//   "verd do"             from 5: the subdirectories of the root that begin with "do";
//   "deletaa docs\ca"     from 8: "docs\carta.txt", "docs\cartas" (files too for deletaa and
//                         verset); the leading components must each name a subdirectory;
//   "mapa x", "zzz x"     nothing: the word takes no path.
// A choice ends with the whole name of the entry, its dot and extension included; nothing
// follows it, so a directory is not entered until its backslash is typed.
escolhas completa(const std::string& linha);

}  // namespace zuno
