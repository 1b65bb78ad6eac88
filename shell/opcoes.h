// The command line of zuno: its options, read once by main into one record, which main turns
// into the rendering, the clock and the input that it hands to the command loop.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sistema/relogio.h"

namespace zuno {

struct opcoes {
    bool ajuda = false;        // --help: print the usage and run nothing
    bool versao = false;       // --version: print the versions and run nothing
    bool eco = false;          // --echo: show each line read from a script after its prompt
    bool relogiofixo = false;  // --clock=WHEN: every entry is stamped `data` and `hora`
    date data{};
    time hora{};
    const char* roteiro = nullptr;   // SCRIPT, read instead of stdin; null or "-": stdin
    bool interativo = false;         // -i: once SCRIPT ends without shutdown, stdin goes on
    bool estrito = false;            // --strict: a script stops at the first command refused
    const char* volume = nullptr;    // --volume=FILE: the volume is read from FILE and kept there
    const char* origem = nullptr;    // --from=FILE: the volume to start from, never written
    const char* esperado = nullptr;  // --compare=FILE: SCRIPT is a volume compared with FILE
    std::vector<const char*> comparados;  // with --compare or --grade: SCRIPT and the files
                                          // after it
    bool datas = false;                   // --dates: the comparison looks at dates and times too
    bool csv = false;                     // --csv: the comparison as a report, one row per file
    const char* registro = nullptr;       // --log=FILE: the session, as shown, written to FILE
    bool passos = false;                  // --steps: each step's report in the log too
    const char* lab = nullptr;            // --lab=FILE: the lab that the session puts, or grades
    const char* aluno = nullptr;          // --student=NAME: the student, whose name is the seed
    bool temsemente = false;              // --seed=N: the seed of the lab's numbers
    uint64_t semente = 0;
    const char* resultado = nullptr;  // --result=FILE: the student's answers kept in FILE
    bool nota = false;                // --grade: SCRIPT and the files after it are results
};

// Reads argv with getopt_long into `o`, which it starts afresh. Returns 0, or 2 after a usage
// error that it has reported on stderr: an unknown or ill-used option and a second SCRIPT as
// the C library's message (or one like it) and a line pointing to --help, a malformed WHEN as
// one line. Messages start with "zuno: ", whatever path zuno was run by; the line pointing to
// --help names the program as it was run, so that it can be typed as it stands.
//   zuno --echo --clock='1999-03-05 09:07' s.txt  eco, relogiofixo, roteiro "s.txt"; 0
//   zuno -i --volume=aula.json setup.txt           interativo, volume "aula.json", roteiro
//   zuno --from=aula.json --volume=ana.json        origem "aula.json", volume "ana.json"
//   zuno --compare=esperado.json ana.json          esperado "esperado.json", roteiro "ana.json"
//   zuno --compare=e.json --csv a.json b.json      comparados "a.json" "b.json", csv
//   zuno --lab=aula.json --student=Ana            lab "aula.json", aluno "Ana"
//   zuno --lab=aula.json --grade a.json b.json     nota, comparados "a.json" "b.json"
//   zuno --lab=aula.json                           2 (neither --student nor --seed)
//   zuno --compare=esperado.json                   2 (no volume to compare with it)
//   zuno --frob                                    2
int leopcoes(int argc, char* argv[], opcoes& o);

void mostrauso();     // the text of --help, on standard output
void mostraversao();  // zuno's own version and the system's version line, on standard output

}  // namespace zuno
