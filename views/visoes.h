// The commands that only show the volume. None of them changes the tree or the granule table.
#pragma once

namespace zuno {

void verd();    // verd [path]: one directory's entries and totals
void arvore();  // the whole directory tree under RAIZ
void mapa();    // the 256 granules, free or used
void verset();  // verset [path\]arquivo: a file's sectors and its granules on the map

}  // namespace zuno
