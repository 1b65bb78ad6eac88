// Writes every transcript case, as the command loop's fuzz target takes it (tests/caso.h), into
// the folder DIR, one file per case under its name: the seeds that a fuzzing run starts from
// beside fuzz/corpus. Usage: zuno_sementes DIR
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/caso.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zuno_sementes DIR\n");
        return 2;
    }
    for (const std::string& nome : zunoteste::nomesdecasos()) {
        std::ofstream f(std::string(argv[1]) + "/" + nome, std::ios::binary);
        f << zunoteste::entradafuzz(zunoteste::lecaso(nome));
        if (!f) {
            std::fprintf(stderr, "zuno_sementes: cannot write %s/%s\n", argv[1], nome.c_str());
            return 1;
        }
    }
    return 0;
}
