// Tab at the prompt: the command words, then the path on the simulated volume, component by
// component. Never the host's files.
#pragma once

#include <string>

#include "platform/entrada/editor.h"

namespace zuno {

// The choices for `linha`, the command line up to the cursor, exact and case-sensitive:
//   "cri"                 criad, criaa (a space follows either when it is the only choice);
//   "verd do"             from 5: the subdirectories of the root that begin with "do";
//   "deletaa docs\ca"     from 8: "docs\carta.txt", "docs\cartas" (files too for deletaa and
//                         verset); the leading components must each name a subdirectory;
//   "verd docs\a.x.b\"    from 5: the subdirectories of docs\a.b, which the command reads
//                         there (a component's name ends at its first dot, its extension
//                         follows its last one);
//   "mapa x", "zzz x"     nothing: the word takes no path;
//   a path that the command refuses (conferecaminho) completes nothing.
// A choice ends with the whole name of the entry, its dot and extension included; nothing
// follows it, so a directory is not entered until its backslash is typed. The line is split by
// analisalinha and walked by descedir (volume/caminho.h), and the parsed line and the walk's
// cursors are left as they were.
escolhas completa(const std::string& linha);

}  // namespace zuno
