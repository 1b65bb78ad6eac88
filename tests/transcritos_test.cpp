// Every folder of tests/transcripts run in-process: the real command loop on the case's input,
// with the rendering and the echo the case asks for and the clock fixed, the volume checked
// after every command, and the output compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/console.h"
#include "platform/leitor.h"
#include "platform/relogio.h"
#include "shell/shell.h"
#include "volume/verifica.h"

namespace {

const std::string PASTA = ZUNO_TRANSCRITOS;

bool existe(const std::string& caminho) {
    struct stat st;
    return ::stat(caminho.c_str(), &st) == 0;
}

std::string learquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> casos() {
    std::vector<std::string> nomes;
    if (DIR* d = ::opendir(PASTA.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string nome = e->d_name;
            if (nome[0] != '.' && existe(PASTA + "/" + nome + "/in")) nomes.push_back(nome);
        }
        ::closedir(d);
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

// The case's env file as the program would see it: the character set of its locale and NO_COLOR.
// The locale itself is never set in this process: the console's mode carries the choice, and the
// counting of characters (platform/texto.h) brings a UTF-8 locale of its own for each call, so
// no case leaves locale state behind for the next.
void leambiente(const std::string& caso, std::string& codeset, std::string& no_color,
                std::string& term) {
    codeset = "ANSI_X3.4-1968";
    term = "xterm";
    std::istringstream linhas(learquivo(PASTA + "/" + caso + "/env"));
    for (std::string linha; std::getline(linhas, linha);) {
        std::string nome = linha.substr(0, linha.find('='));
        std::string valor = linha.find('=') == std::string::npos ? "" : linha.substr(linha.find('=') + 1);
        if (nome == "NO_COLOR") no_color = valor;
        if (nome == "TERM") term = valor;
        if (nome == "LC_ALL" || nome == "LC_CTYPE" || nome == "LANG") {
            std::string v = valor;
            std::transform(v.begin(), v.end(), v.begin(), ::tolower);
            codeset = (v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos)
                          ? "UTF-8"
                          : "ANSI_X3.4-1968";
        }
    }
}

std::string diferenca(const std::string& esperado, const std::string& obtido) {
    char modelo[] = "/tmp/zuno-transcrito-XXXXXX";
    if (!::mkdtemp(modelo)) return "(no diff)";
    std::string pasta = modelo;
    std::ofstream(pasta + "/expected", std::ios::binary) << esperado;
    std::ofstream(pasta + "/actual", std::ios::binary) << obtido;
    std::string comando = "cd " + pasta + " && diff -u expected actual | cat -A | head -n 200";
    std::string saida;
    if (FILE* p = ::popen(comando.c_str(), "r")) {
        char bloco[4096];
        for (std::size_t n; (n = std::fread(bloco, 1, sizeof bloco, p)) > 0;) saida.append(bloco, n);
        ::pclose(p);
    }
    std::remove((pasta + "/expected").c_str());
    std::remove((pasta + "/actual").c_str());
    ::rmdir(pasta.c_str());
    return saida;
}

class Transcrito : public testing::TestWithParam<std::string> {};

TEST_P(Transcrito, ImprimeExatamente) {
    const std::string caso = GetParam();
    const std::string base = PASTA + "/" + caso + "/";
    std::string codeset, no_color, term;
    leambiente(caso, codeset, no_color, term);
    bool terminal = existe(base + "terminal");

    zuno::fixarelogio(zuno::date{1999, 5, 3}, zuno::time{7, 9, 0, 0});
    std::string obtido;
    zuno::abretela(zuno::escolhemodo(terminal, no_color.empty() ? nullptr : no_color.c_str(),
                                     codeset.c_str(), term.c_str()),
                   &obtido);
    zuno::leitor entrada(learquivo(base + "in"));
    entrada.ecoa(existe(base + "echo"));
    int linha = 0;
    std::string quebra;
    zuno::rodashell(entrada, false, [&] {
        ++linha;
        std::string erro = zuno::verificavolume();
        if (quebra.empty() && !erro.empty())
            quebra = "after command line " + std::to_string(linha) + ": " + erro;
    });
    zuno::fechatela();
    zuno::soltarelogio();

    EXPECT_EQ(quebra, "") << "the volume broke an invariant";
    std::string esperado = learquivo(base + "out");
    if (obtido != esperado) ADD_FAILURE() << "case " << caso << ":\n" << diferenca(esperado, obtido);
}

std::string nomedoteste(const testing::TestParamInfo<std::string>& info) {
    std::string nome = info.param;
    for (char& c : nome)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return nome;
}

INSTANTIATE_TEST_SUITE_P(Casos, Transcrito, testing::ValuesIn(casos()), nomedoteste);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Transcrito);

}  // namespace
