#include "platform/arquivos/disco.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zuno {
namespace {

struct Disco : ::testing::Test {
    std::string pasta, arquivo;
    void SetUp() override {
        char modelo[] = "/tmp/zuno-disco-XXXXXX";
        ASSERT_NE(::mkdtemp(modelo), nullptr);
        pasta = modelo;
        arquivo = pasta + "/v.json";
    }
    void TearDown() override {
        antesdetravar = nullptr;
        fechaarquivo();
        ::unlink(arquivo.c_str());
        EXPECT_EQ(::rmdir(pasta.c_str()), 0) << "a file was left beside the volume";
    }
    void escreve(const std::string& caminho, const std::string& texto) {
        FILE* f = std::fopen(caminho.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(texto.c_str(), f);
        std::fclose(f);
    }
    // Whether another open of the file at the name can take its lock now.
    bool livre() {
        int fd = ::open(arquivo.c_str(), O_RDONLY);
        bool r = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) ::close(fd);
        return r;
    }
};

// Another run saves between the open and the lock: the file then at the name is the one held
// and read, not the one that was opened.
std::string novo;
TEST_F(Disco, AFileReplacedBeforeItIsLockedIsOpenedAgain) {
    escreve(arquivo, "velho");
    novo = pasta + "/.novo";
    antesdetravar = [] {
        antesdetravar = nullptr;  // once
        FILE* f = std::fopen(novo.c_str(), "w");
        std::fputs("novo", f);
        std::fclose(f);
        std::rename(novo.c_str(), (novo.substr(0, novo.size() - 5) + "v.json").c_str());
    };
    std::string texto, erro;
    ASSERT_EQ(abrearquivo(arquivo, texto, erro), 1) << erro;
    EXPECT_EQ(texto, "novo");
    EXPECT_FALSE(livre());
}

// Each save hands the lock to the file it puts at the name; the run's end lets it go.
TEST_F(Disco, TheLockGoesWithTheFileAtTheName) {
    std::string texto, erro;
    ASSERT_EQ(abrearquivo(arquivo, texto, erro), 0);  // none yet: the first save makes it
    for (const char* v : {"um", "dois"}) {
        ASSERT_EQ(gravaarquivo(v, erro), gravacao::FEITA) << erro;
        EXPECT_FALSE(livre()) << v;
    }
    std::string outro;
    EXPECT_EQ(abrearquivo(arquivo, texto, outro), -1);
    EXPECT_EQ(outro, "in use by another process");
    fechaarquivo();
    EXPECT_TRUE(livre());
}

}  // namespace
}  // namespace zuno
