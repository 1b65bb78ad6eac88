// Every folder of tests/transcripts run in-process: the real command loop on the case's input,
// with the rendering and the echo the case asks for (tests/caso.h) and the clock fixed, the
// volume checked after every command, and the output compared byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/entrada/leitor.h"
#include "platform/saida/console.h"
#include "platform/sistema/relogio.h"
#include "shell/shell.h"
#include "tests/caso.h"
#include "volume/verifica.h"

namespace {

// Returns at most 200 lines of a unified diff, made by the shell in a temporary folder of its own;
// without that folder a fixed text stands in.
std::string diferenca(const std::string& esperado, const std::string& obtido) {
    char modelo[] = "/tmp/zuno-transcrito-XXXXXX";
    if (!::mkdtemp(modelo)) return "(no diff)";
    std::string pasta = modelo;
    // Each stream is a temporary, closed at the end of its statement, so both files are complete
    // before diff reads them.
    std::ofstream(pasta + "/expected", std::ios::binary) << esperado;
    std::ofstream(pasta + "/actual", std::ios::binary) << obtido;
    // cat -A makes control characters, line ends and bytes above 127 visible in the report.
    std::string comando = "cd " + pasta + " && diff -u expected actual | cat -A | head -n 200";
    std::string saida;
    if (FILE* p = ::popen(comando.c_str(), "r")) {
        char bloco[4096];
        for (std::size_t n; (n = std::fread(bloco, 1, sizeof bloco, p)) > 0;)
            saida.append(bloco, n);
        ::pclose(p);
    }
    // rmdir removes only an empty folder, so the files go first.
    std::remove((pasta + "/expected").c_str());
    std::remove((pasta + "/actual").c_str());
    ::rmdir(pasta.c_str());
    return saida;
}

class Transcrito : public testing::TestWithParam<std::string> {};

TEST_P(Transcrito, ImprimeExatamente) {
    const zunoteste::caso c = zunoteste::lecaso(GetParam());
    zuno::date d{};
    zuno::time t{};
    // A moment that cannot be read ends the test here, before the clock is fixed or the screen
    // opened.
    ASSERT_TRUE(zuno::lemomento(ZUNO_MOMENTO, d, t));
    zuno::fixarelogio(d, t);
    std::string obtido;
    zuno::abretela(c.modo, &obtido);
    zuno::leitor entrada(c.entrada);
    entrada.ecoa(c.eco);
    int linha = 0;
    std::string quebra;
    zuno::rodashell(entrada, false, [&](std::string_view) {
        ++linha;
        std::string erro = zuno::verificavolume();
        // Only the first break is kept, with its command line counted from 1; later ones may
        // merely follow from it.
        if (quebra.empty() && !erro.empty())
            quebra = "after command line " + std::to_string(linha) + ": " + erro;
    });
    zuno::fechatela();
    zuno::soltarelogio();

    EXPECT_EQ(quebra, "") << "the volume broke an invariant";
    // The diff costs files and a process, so it is made on a mismatch alone.
    if (obtido != c.saida)
        ADD_FAILURE() << "case " << c.nome << ":\n" << diferenca(c.saida, obtido);
}

// GoogleTest takes only letters, digits and underscores in these names, so "a-b" becomes "a_b";
// folders that differ only in such characters would clash. The cast keeps negative chars out of
// isalnum, where they are undefined.
std::string nomedoteste(const testing::TestParamInfo<std::string>& info) {
    std::string nome = info.param;
    for (char& c : nome)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return nome;
}

INSTANTIATE_TEST_SUITE_P(Casos, Transcrito, testing::ValuesIn(zunoteste::nomesdecasos()),
                         nomedoteste);
// Without this, GoogleTest reports a failure when the list of cases is empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Transcrito);

}  // namespace
