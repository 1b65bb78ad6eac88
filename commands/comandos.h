// The commands that change the volume. Each reads the parsed command line (volume/caminho.h),
// runs its checks in a fixed order, prints the one message of the first that fails and then
// ends with the volume unchanged; on success it prints nothing.
#pragma once

namespace zuno {

class leitor;

void criad();                 // criad [path\]diretorio
void criaa(leitor& entrada);  // criaa [path\]arquivo, asking `entrada` for the size
void deletad();               // deletad [path\]diretorio, only when it is empty
void deletaa();               // deletaa [path\]arquivo

}  // namespace zuno
