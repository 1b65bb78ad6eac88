// Figures for the command loop: whole sessions run in-process, output collected in memory.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/console.h"
#include "platform/leitor.h"
#include "shell/shell.h"

namespace {

std::string repete(const std::string& bloco, int vezes) {
    std::string r;
    for (int i = 0; i < vezes; ++i) r += bloco;
    return r;
}

// `preparo` once, then `bloco` of `linhas` command lines a thousand times.
void roda(benchmark::State& estado, const std::string& preparo, const std::string& bloco,
          int linhas) {
    const std::string entrada = preparo + repete(bloco, 1000);
    std::string saida;
    for (auto _ : estado) {
        saida.clear();
        zuno::abretela(zuno::modotela{}, &saida);
        zuno::leitor l(entrada);
        zuno::rodashell(l, false);
        zuno::fechatela();
        benchmark::DoNotOptimize(saida.data());
    }
    estado.SetItemsProcessed(estado.iterations() * 1000 * linhas);
    estado.SetBytesProcessed(estado.iterations() * static_cast<int64_t>(saida.size()));
}

// Items are command lines; bytes are output bytes.
void CriaEApaga(benchmark::State& s) {
    roda(s, "", "criad a\ncriaa a\\f.txt\n600\ndeletaa a\\f.txt\ndeletad a\n", 4);
}
void Listagem(benchmark::State& s) {
    std::string preparo;  // seven directories and seven files in the root
    for (char c = 'a'; c < 'h'; ++c) preparo += std::string("criad ") + c + "\ncriaa " + c + "\n9\n";
    roda(s, preparo, "verd\narvore\n", 2);
}
void Mapa(benchmark::State& s) { roda(s, "", "mapa\n", 1); }
void Tamanhos(benchmark::State& s) { roda(s, "", "criaa x\nabcdefghij 0 -3 0x0 5\ndeletaa x\n", 2); }

BENCHMARK(CriaEApaga);
BENCHMARK(Listagem);
BENCHMARK(Mapa);
BENCHMARK(Tamanhos);

}  // namespace

BENCHMARK_MAIN();
