// A lab graded (--lab=FILE --grade RESULT...): each student's result file replayed on the lab
// (aula.h: refaz), every answer worked out again from the lab and the student's seed, so that a
// result that contradicts itself or its lab (a verdict, a point, a seed) shows; one whose
// answers and verdicts were edited together, each as the lab judges it, cannot. The class in
// one table, a row a file, in the order given, the points as worked out again:
//
//   arquivo    aluno      pontos  certas  erradas  puladas  situacao
//   ana.json   Ana Souza     5/8       4        2        0  conferido
//   caio.json  caio          0/8       0        4        2  alterado: questao 2: veredito
//              certo, recalculado errado; questao 2: pontos 2, recalculados 0; ...
//   dani.json  -               -       -        -        -  ilegivel: at line 2, ...
//
// (the last field is not cut in the table itself), or as a report that a spreadsheet opens,
// RFC 4180 rows under a header, as --compare writes one:
//
//   arquivo,aluno,semente,pontos,total,respondidas,certas,erradas,puladas,situacao,marcas
//   "ana.json","Ana Souza","2786948726250245529",5,8,6,4,2,0,conferido,""
#pragma once

#include <string>
#include <vector>

#include "volume/laboratorio.h"

namespace zuno {

// Grades the results `arquivos` of `lab` (read and checked; `aolado` the volume file beside it
// that `nomeaolado` names, when it names one), on standard output, as a table or, with `csv`, a
// report. A file that cannot be read, or that is not a result, has its line on stderr too
// ("zuno: dani.json: at line 3, column 1: ..."). Returns the worst of the files: 0 when every one
// agrees with its replay, 1 when one does not (or is of another lab), 2 when one cannot be read
// (main returns 2 too when the lab itself cannot).
int corrigelab(const laboratorio& lab, const std::string& aolado, const std::string& nomeaolado,
               const char* nomelab, const std::vector<const char*>& arquivos, bool csv);

}  // namespace zuno
