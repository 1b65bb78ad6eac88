#include "volume/guardado.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/entrada/leitor.h"
#include "platform/saida/console.h"
#include "shell/shell.h"
#include "volume/imagem.h"
#include "volume/volume.h"

namespace zuno {
namespace {

// The saves a run made, each as the names of the entries it held, newest first ("ba"), and
// how many of the first ones fail.
std::vector<std::string> feitas;
int falham = 0;

gravacao gravafalsa(const std::string& texto, std::string& erro) {
    std::string nomes;
    const std::string marca = "\"name\": \"";
    for (std::size_t p = texto.find(marca); p != std::string::npos; p = texto.find(marca, p + 1))
        nomes += texto[p + marca.size()];
    feitas.push_back(nomes);
    if (falham != 0) {
        --falham;
        erro = "No space left on device";
        return gravacao::FALHOU;
    }
    return gravacao::FEITA;
}

// Input that arrives in blocks, each taken by one read as a pipe gives what was written at
// once: a socket of packets, all of them sent before the run.
struct blocos {
    int fds[2] = {-1, -1};
    explicit blocos(const std::vector<std::string>& lista) {
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0) std::abort();
        for (const std::string& b : lista)
            if (::write(fds[1], b.data(), b.size()) != static_cast<ssize_t>(b.size())) std::abort();
        ::close(fds[1]);
    }
    ~blocos() { ::close(fds[0]); }
};

struct Guardado : ::testing::Test {
    // The runs name FILE "v.json" in a folder of their own; the stand-in never makes it.
    std::string pasta, antes;
    void SetUp() override {
        char modelo[] = "/tmp/zuno-guardado-XXXXXX";
        ASSERT_NE(::mkdtemp(modelo), nullptr);
        pasta = modelo;
        char* aqui = ::getcwd(nullptr, 0);
        antes = aqui;
        std::free(aqui);
        ASSERT_EQ(::chdir(pasta.c_str()), 0);
        feitas.clear();
        falham = 0;
    }
    void TearDown() override {
        EXPECT_EQ(::chdir(antes.c_str()), 0);
        EXPECT_EQ(::rmdir(pasta.c_str()), 0) << "a run left a file in its folder";
    }
};

TEST_F(Guardado, SavedOncePerBlockRetriedAfterAFailureAndAtTheEnd) {
    struct caso {
        const char* nome;
        std::vector<std::string> entrada;
        int falham;
        std::vector<std::string> feitas;  // the saves made, in order
        bool guardado;                    // fecha: the volume is in FILE at the end
        const char* erros;                // stderr
    };
    const char* cheio = "zuno: v.json: not saved: No space left on device\n";
    const caso casos[] = {
        {"two blocks, two saves",
         {"criad a\ncriad b\n", "verd\ncriad c\n"},
         0,
         {"ba", "cba"},
         true,
         ""},
        {"a refused command saves nothing",
         {"criad a\n", "criad a\nverd\ndeletad x\n"},
         0,
         {"a"},
         true,
         ""},
        {"a block that changes nothing saves nothing",
         {"criad a\n", "verd\narvore\n", "mapa\n"},
         0,
         {"a"},
         true,
         ""},
        {"a failure is tried again after the next change",
         {"criad a\n", "verd\n", "criad b\n"},
         1,
         {"a", "ba"},
         true,
         cheio},
        {"the end tries again what failed, with no change since",
         {"criad a\n", "verd\n"},
         1,
         {"a", "a"},
         true,
         cheio},
        {"a change and its undoing still save",
         {"criad a\n", "deletad a\n"},
         0,
         {"a", ""},
         true,
         ""},
        {"the last state unsaved fails the run, told once",
         {"criad a\n"},
         2,
         {"a", "a"},
         false,
         cheio},
        {"the last state unsaved fails the run",
         {"criad a\n", "criad b\n"},
         3,
         {"a", "ba", "ba"},
         false,
         "zuno: v.json: not saved: No space left on device\n"
         "zuno: v.json: not saved: No space left on device\n"},
        {"no change, no save", {"verd\n", "ver\n"}, 0, {}, true, ""},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        feitas.clear();
        falham = c.falham;
        std::string saida;
        abretela(modotela{}, &saida);
        ::testing::internal::CaptureStderr();
        bool guardado;
        {
            volumeguardado g("v.json", gravafalsa);
            ASSERT_TRUE(g.abre() && g.comeca());
            blocos b(c.entrada);
            leitor l(b.fds[0]);
            rodasessao(l, false);
            guardado = g.fecha();
        }
        fechatela();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.erros);
        EXPECT_EQ(feitas, c.feitas);
        EXPECT_EQ(guardado, c.guardado);
        liberavolume();
    }
}

// Input read whole at once is one block: saved at the end, unless output that fills the stream
// is written out in its middle, which the change before it must precede.
TEST_F(Guardado, AScriptInOneReadIsSavedAtTheEndOrBeforeOutputLeaves) {
    std::string cheio = "criad a\n";
    for (std::size_t i = 0; i < TAM_SAIDA / 200; ++i) cheio += "mapa\n";  // 267 bytes each
    struct caso {
        std::string entrada;
        std::vector<std::string> antes, depois;  // the saves before fecha, and after it
    } const casos[] = {
        {"criad a\ncriad b\ndeletad a\ncriad c\n", {}, {"cb"}},
        {cheio, {"a"}, {"a"}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.entrada.substr(0, 40));
        feitas.clear();
        std::string saida;
        abretela(modotela{}, &saida);
        volumeguardado g("v.json", gravafalsa);
        ASSERT_TRUE(g.abre() && g.comeca());
        leitor l(c.entrada);
        rodasessao(l, false);
        EXPECT_EQ(feitas, c.antes);
        EXPECT_TRUE(g.fecha());
        fechatela();
        EXPECT_EQ(feitas, c.depois);
        liberavolume();
    }
}

// The version moves once for each command that changes the volume, and for nothing else: not
// for a refusal, a view, a size question given up, nor for the volume made or read again.
TEST_F(Guardado, TheVersionMovesOnceForEachChange) {
    const struct {
        const char* linhas;
        uint32_t mudancas;
    } casos[] = {
        {"criad a\n", 1},
        {"criaa a.txt\n700\n", 1},
        {"criad a\ncriad a\\b\ndeletad a\\b\n", 3},
        {"criad a\ncriaa a\\x\n10\ndeletaa a\\x\ndeletad a\n", 4},
        {"verd\narvore\nmapa\nver\najuda\n", 0},
        {"criad a\ncriad a\ndeletad b\ndeletad a\\c\ncriaa q\n0\n", 1},
        {"criad abcdefghi\nls\ndeletaa nada.txt\n", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linhas);
        std::string saida;
        abretela(modotela{}, &saida);
        iniciavolume();
        const uint32_t versao = versaovolume;
        leitor l(c.linhas);
        rodashell(l, false);
        fechatela();
        EXPECT_EQ(versaovolume - versao, c.mudancas);
    }
    const uint32_t versao = versaovolume;
    iniciavolume();
    std::string erro;
    ASSERT_TRUE(levolume(escrevevolume(), erro)) << erro;
    EXPECT_EQ(versaovolume, versao);
    liberavolume();
}

}  // namespace
}  // namespace zuno
