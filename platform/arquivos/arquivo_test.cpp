/*
 * Runs the operations of arquivo.h on real files in a folder under /tmp and compares what they
 * return, and what is left on the disk, with what is expected. Small wrappers turn each outcome
 * into one string, so that a single table can pair a kind of name with an operation; the folder is
 * rebuilt before each row. Locks are tried through a second descriptor in the same process. The
 * full-disk test runs in a forked child with mounts of its own, which hands its findings back as
 * bits of its exit status.
 */
#include "platform/arquivos/arquivo.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zuno {
namespace {

std::string conteudo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    if (!f) return "<none>";
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the next call looks at it.
void poe(const std::string& caminho, const std::string& texto) {
    std::ofstream(caminho, std::ios::binary) << texto;
}

// Sorted, because readdir promises no order and the lists are compared whole. Hidden names are
// kept, so a temporary file left behind (".NAME.zuno-...") shows up.
std::vector<std::string> nomesem(const std::string& pasta) {
    std::vector<std::string> r;
    DIR* d = ::opendir(pasta.c_str());
    while (dirent* e = d ? ::readdir(d) : nullptr)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") r.push_back(e->d_name);
    if (d) ::closedir(d);
    std::sort(r.begin(), r.end());
    return r;
}

// A folder of every kind of name: a regular file, a link to it, a dangling link, a FIFO, a
// folder, a read-only file, and a name with nothing at it.
struct Arquivo : ::testing::Test {
    std::string pasta;
    void SetUp() override { monta(); }
    void TearDown() override { limpa(); }
    // An ASSERT in here returns from this function alone; the loop that calls it again wraps it in
    // ASSERT_NO_FATAL_FAILURE to stop there too.
    void monta() {
        char modelo[] = "/tmp/zuno-arquivo-XXXXXX";
        ASSERT_NE(::mkdtemp(modelo), nullptr);
        pasta = modelo;
        poe(pasta + "/regular", "velho\n");
        ASSERT_EQ(::symlink("regular", (pasta + "/link").c_str()), 0);
        ASSERT_EQ(::symlink("nada", (pasta + "/pendente").c_str()), 0);
        ASSERT_EQ(::mkfifo((pasta + "/fifo").c_str(), 0600), 0);
        ASSERT_EQ(::mkdir((pasta + "/pasta").c_str(), 0700), 0);
        poe(pasta + "/leitura", "velho\n");
        // The mode is set after the text is written: a 0444 file would refuse that write to anyone
        // but root.
        ASSERT_EQ(::chmod((pasta + "/leitura").c_str(), 0444), 0);
    }
    void limpa() {
        std::string cmd = "rm -rf '" + pasta + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
};

// Each operation as a word: "1", "0", or the reason of a refusal.
std::string abre1(const std::string& c) {
    arquivo a;
    std::string erro;
    int r = abre(c, O_RDONLY, a, erro);
    return r < 0 ? erro : std::to_string(r);
}
// Asked without waiting, so a lock held elsewhere comes back as a reason instead of hanging the
// test. The lock taken here goes with `a` on return.
std::string trava1(const std::string& c) {
    arquivo a;
    std::string erro;
    int r = abretrava(c, O_RDONLY, LOCK_EX, false, a, erro);
    return r < 0 ? erro : std::to_string(r);
}
std::string le1(const std::string& c) {
    arquivo a;
    std::string erro, texto;
    int r = abre(c, O_RDONLY, a, erro);
    if (r <= 0) return r < 0 ? erro : "0";
    return le(a, texto, 1 << 20, erro) ? texto : erro;
}
std::string junta1(const std::string& c) {
    std::string erro;
    return juntalinha(c, "x", 0600, erro) ? "1" : erro;
}
// A link is first resolved by nomede to the file's own name: a rename over the name given would
// replace the link itself. With nothing at the name, `nome` is the name given and the old file is
// null.
std::string substitui1(const std::string& c) {
    arquivo a, novo;
    std::string erro, nome;
    int r = abre(c, O_RDONLY, a, erro);
    if (r < 0) return erro;
    if (r == 0) nome = c;
    else if (!nomede(a, c, nome, erro)) return erro;
    return substitui(nome, r > 0 ? &a : nullptr, "novo\n", novo, erro) == gravacao::FALHOU ? erro
                                                                                           : "1";
}
std::string cria1(const std::string& c) {
    arquivo a;
    std::string erro;
    int r = cria(c, 0600, a, erro);
    return r < 0 ? erro : std::to_string(r);
}

TEST_F(Arquivo, EachOperationOnEachKindOfName) {
    const bool raiz = ::geteuid() == 0;  // root writes a read-only file all the same
    struct caso {
        const char* nome;
        std::string (*op)(const std::string&);
        const char* opnome;
        std::string resultado;
        std::string depois;  // the contents at the name afterwards (links followed)
    } const casos[] = {
        {"regular", abre1, "abre", "1", "velho\n"},
        {"regular", trava1, "abretrava", "1", "velho\n"},
        {"regular", le1, "le", "velho\n", "velho\n"},
        {"regular", junta1, "juntalinha", "1", "velho\nx\n"},
        {"regular", substitui1, "substitui", "1", "novo\n"},
        {"regular", cria1, "cria", "0", "velho\n"},
        {"link", le1, "le", "velho\n", "velho\n"},
        {"link", junta1, "juntalinha", "1", "velho\nx\n"},
        {"link", substitui1, "substitui", "1", "novo\n"},
        {"pendente", abre1, "abre", "dangling symbolic link", "<none>"},
        {"pendente", trava1, "abretrava", "dangling symbolic link", "<none>"},
        {"pendente", junta1, "juntalinha", "dangling symbolic link", "<none>"},
        {"pendente", cria1, "cria", "0", "<none>"},
        {"fifo", abre1, "abre", "not a regular file", "<none>"},
        {"fifo", junta1, "juntalinha", "not a regular file", "<none>"},
        {"/dev/null", abre1, "abre", "not a regular file", "<none>"},
        {"pasta", abre1, "abre", "Is a directory", "<none>"},
        {"pasta", junta1, "juntalinha", "Is a directory", "<none>"},
        {"pasta", cria1, "cria", "0", "<none>"},
        {"leitura", le1, "le", "velho\n", "velho\n"},
        {"leitura", junta1, "juntalinha", raiz ? "1" : "Permission denied",
         raiz ? "velho\nx\n" : "velho\n"},
        {"leitura", substitui1, "substitui", "1", "novo\n"},
        {"ausente", abre1, "abre", "0", "<none>"},
        {"ausente", trava1, "abretrava", "0", "<none>"},
        {"ausente", junta1, "juntalinha", "1", "x\n"},
        {"ausente", substitui1, "substitui", "1", "novo\n"},
        {"ausente", cria1, "cria", "1", ""},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(std::string(c.opnome) + " on " + c.nome);
        limpa();
        ASSERT_NO_FATAL_FAILURE(monta());
        // A name that starts with a slash, /dev/null here, is used as it stands; the others are
        // inside the folder.
        const std::string caminho = c.nome[0] == '/' ? c.nome : pasta + "/" + c.nome;
        std::vector<std::string> antes = nomesem(pasta);
        EXPECT_EQ(c.op(caminho), c.resultado);
        // Also true for the folder and for /dev/null. Opening a FIFO to read it would wait for a
        // writer, and the other two hold no text to compare, so `depois` is not checked in these
        // rows.
        const bool fifo =
            std::string(c.nome) == "fifo" || std::string(c.nome) == "pasta" || c.nome[0] == '/';
        if (!fifo) {
            EXPECT_EQ(conteudo(caminho), c.depois);
        }
        // Nothing is made but the name itself; no temporary file stays; a link stays a link.
        std::vector<std::string> depois = nomesem(pasta);
        if (std::string(c.nome) == "ausente" && c.depois != "<none>") antes.push_back("ausente");
        std::sort(antes.begin(), antes.end());
        EXPECT_EQ(depois, antes);
        // lstat, since stat would follow the link and report the regular file behind it.
        struct stat l;
        ASSERT_EQ(::lstat((pasta + "/link").c_str(), &l), 0);
        EXPECT_TRUE(S_ISLNK(l.st_mode));
        EXPECT_EQ(conteudo(pasta + "/nada"), "<none>") << "a dangling link was followed";
    }
    // The mode of a file replaced is kept.
    struct stat st;
    ASSERT_EQ(::stat((pasta + "/leitura").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// A lock held by another descriptor refuses at once, and two names of one file share it.
TEST_F(Arquivo, ALockIsTheFilesWhateverItsName) {
    // Holds the lock until the test ends. An flock belongs to the open file description, so
    // trava1's own open conflicts with it even within one process.
    arquivo a;
    std::string erro;
    ASSERT_EQ(abretrava(pasta + "/regular", O_RDONLY, LOCK_EX, false, a, erro), 1) << erro;
    EXPECT_EQ(trava1(pasta + "/regular"), "in use by another process");
    EXPECT_EQ(trava1(pasta + "/link"), "in use by another process");
    EXPECT_TRUE(mesmonome(pasta + "/link", pasta + "/regular"));
    // Nothing exists at this name, so the comparison rests on the folder and the last part of the
    // name; the same last part in another folder, as below, must not match.
    EXPECT_TRUE(mesmonome(pasta + "/ausente", pasta + "/./ausente"));
    EXPECT_TRUE(mesmonome(pasta + "/ausente", pasta + "/pasta/../ausente"));
    EXPECT_FALSE(mesmonome(pasta + "/ausente", pasta + "/regular"));
    EXPECT_FALSE(mesmonome(pasta + "/ausente", pasta + "/pasta/ausente"));
    EXPECT_FALSE(pontodemontagem(a));
}

// On a full file system a replace and an append fail, and leave the file and its folder as
// they were. Run in a mount namespace of its own, on a small tmpfs: root only.
TEST(ArquivoCheio, AFullFileSystemChangesNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    // A child, so that the new mount namespace does not touch the process running the other tests.
    // It leaves by _exit, which skips the exit handlers and buffers inherited from the parent.
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // Mounts are made private first, or the tmpfs could spread back to the host's namespace.
        // Status 77 means the setup was not possible; the failure bits add up to 15 at most, so
        // the two cannot be confused.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(77);
        char modelo[] = "/tmp/zuno-cheio-XXXXXX";
        if (!::mkdtemp(modelo) || ::mount("zuno", modelo, "tmpfs", 0, "size=64k") != 0) ::_exit(77);
        const std::string pasta = modelo, v = pasta + "/v";
        poe(v, "velho\n");
        // `v` is written before this file takes the rest of the 64k; the loop ends when a write
        // fails for lack of room.
        int fd = ::open((pasta + "/enche").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string bloco(512, 'x');
        while (::write(fd, bloco.data(), bloco.size()) > 0) {
        }
        ::close(fd);
        std::string erro;
        int falhas = 0;
        // With 4096-byte pages, the 6 bytes of `v` leave 4090 free in its page, while the line and
        // its end need 4097: part of it may fit before the disk is full, and must be taken back.
        if (juntalinha(v, std::string(4096, 'y'), 0600, erro) || erro != "No space left on device")
            falhas |= 1;
        arquivo a, novo;
        // Emptied so that the append's reason cannot pass for the replace's.
        erro.clear();
        if (abre(v, O_RDONLY, a, erro) != 1 ||
            substitui(v, &a, std::string(8192, 'n'), novo, erro) != gravacao::FALHOU ||
            erro != "No space left on device")
            falhas |= 2;
        if (conteudo(v) != "velho\n") falhas |= 4;
        // The filler and the old file must be the sole names left; a temporary file of the failed
        // replace would be a third.
        if (nomesem(pasta) != std::vector<std::string>{"enche", "v"}) falhas |= 8;
        ::umount(modelo);
        ::rmdir(modelo);
        ::_exit(falhas);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    ASSERT_TRUE(WIFEXITED(estado));
    if (WEXITSTATUS(estado) == 77) GTEST_SKIP() << "no mount namespace here";
    // The bits add up: 5, for instance, means that the append misbehaved (1) and that the contents
    // changed (4).
    EXPECT_EQ(WEXITSTATUS(estado), 0) << "1 append, 2 replace, 4 contents, 8 files left";
}

}  // namespace
}  // namespace zuno
