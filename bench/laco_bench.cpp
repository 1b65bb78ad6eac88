// Figures for the command loop: whole sessions run in-process, output collected in memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/arquivos/disco.h"
#include "platform/entrada/leitor.h"
#include "platform/saida/console.h"
#include "shell/shell.h"
#include "volume/granulos.h"
#include "volume/imagem.h"
#include "volume/volume.h"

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
    for (char c = 'a'; c < 'h'; ++c)
        preparo += std::string("criad ") + c + "\ncriaa " + c + "\n9\n";
    roda(s, preparo, "verd\narvore\n", 2);
}
void Mapa(benchmark::State& s) { roda(s, "", "mapa\n", 1); }
void Tamanhos(benchmark::State& s) {
    roda(s, "", "criaa x\nabcdefghij 0 -3 0x0 5\ndeletaa x\n", 2);
}

// The volume that `sessao` leaves.
void monta(const std::string& sessao) {
    std::string saida;
    zuno::abretela(zuno::modotela{}, &saida);
    zuno::leitor l(sessao);
    zuno::rodashell(l, false);
    zuno::fechatela();
}

// Every granule used and the deepest tree the limits allow: a chain of ten directories, eight
// directories and ten files in every directory of the first level and in the root, the disk's
// rest in one file.
std::string volumecheio() {
    std::string s, caminho;
    for (char c = 'a'; c <= 'j'; ++c) {
        caminho += std::string(caminho.empty() ? "" : "\\") + c;
        s += "criad " + caminho + "\n";
    }
    for (char d = 'b'; d <= 'h'; ++d) s += std::string("criad ") + d + "\n";
    for (char d = 'a'; d <= 'h'; ++d)
        for (char f = '0'; f <= '9'; ++f) s += std::string("criaa ") + d + "\\" + f + ".txt\n1\n";
    for (char f = '0'; f <= '8'; ++f) s += std::string("criaa ") + f + ".txt\n1\n";
    s += "criaa resto.dat\n76800\n";  // the 150 granules that the 106 entries above leave
    monta(s);
    return s;
}

// One save of the volume as --volume makes it after a change: the text, then the temporary
// file written, flushed to the disk, renamed and the folder flushed; in $TMPDIR (or /tmp).
void salva(benchmark::State& estado, const std::string& sessao) {
    monta(sessao);
    const char* tmp = std::getenv("TMPDIR");
    std::string pasta = std::string(tmp && *tmp ? tmp : "/tmp") + "/zuno-bench-XXXXXX";
    if (!::mkdtemp(&pasta[0])) {
        estado.SkipWithError("no temporary folder");
        return;
    }
    const std::string arquivo = pasta + "/v.json";
    std::string texto, erro;
    if (zuno::abrearquivo(arquivo, texto, erro) < 0) {
        estado.SkipWithError(erro.c_str());
        return;
    }
    for (auto _ : estado) {
        if (zuno::gravaarquivo(zuno::escrevevolume(), erro) == zuno::gravacao::FALHOU) {
            estado.SkipWithError(erro.c_str());
            break;
        }
    }
    zuno::fechaarquivo();
    ::unlink(arquivo.c_str());
    ::rmdir(pasta.c_str());
    zuno::iniciavolume();
}
void SalvaUmaEntrada(benchmark::State& s) { salva(s, "criad docs\n"); }
void SalvaCheio(benchmark::State& s) { salva(s, volumecheio()); }

// Reading a full volume's text, the checker included, as --volume does at start-up.
void CarregaCheio(benchmark::State& estado) {
    volumecheio();
    if (zuno::glivres != 0) estado.SkipWithError("the volume is not full");
    const std::string texto = zuno::escrevevolume();
    std::string erro;
    for (auto _ : estado)
        if (!zuno::levolume(texto, erro)) estado.SkipWithError(erro.c_str());
    estado.SetBytesProcessed(estado.iterations() * static_cast<int64_t>(texto.size()));
    zuno::iniciavolume();
}

BENCHMARK(CriaEApaga);
BENCHMARK(Listagem);
BENCHMARK(Mapa);
BENCHMARK(Tamanhos);
BENCHMARK(SalvaUmaEntrada)->UseRealTime();
BENCHMARK(SalvaCheio)->UseRealTime();
BENCHMARK(CarregaCheio);

}  // namespace

BENCHMARK_MAIN();
