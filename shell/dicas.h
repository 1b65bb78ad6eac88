// Hints for a person who types the word another shell would take: "ls", "mkdir", "exit".
#pragma once

#include <string>
#include <string_view>

namespace zuno {

// The hint line for a refused command word, or empty when it has none: the word of another
// shell (its letters in any case), or a command word in other letters ("CRIAD", "Verd").
//   "mkdir" -> "Dica: criad cria um diretorio (criad docs); ajuda lista os comandos."
//   "Verd"  -> "Dica: os comandos se escrevem em minusculas: verd."
std::string dicapara(std::string_view palavra);

}  // namespace zuno
