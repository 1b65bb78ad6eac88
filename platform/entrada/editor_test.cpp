#include "platform/entrada/editor.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace zuno {
namespace {

TEST(Editor, TheHistoryFileAsTheEnvironmentNamesIt) {
    struct caso {
        const char* zuno_histfile;
        const char* xdg_state_home;
        const char* home;
        const char* arquivo;
        bool criapasta;
    };
    const caso casos[] = {
        {nullptr, nullptr, "/home/ana", "/home/ana/.local/state/zuno/history", true},
        {nullptr, "/var/estado", "/home/ana", "/var/estado/zuno/history", true},
        {nullptr, "estado", "/home/ana", "/home/ana/.local/state/zuno/history", true},
        {nullptr, "", "/home/ana", "/home/ana/.local/state/zuno/history", true},
        {"h.txt", "/var/estado", "/home/ana", "h.txt", false},
        {"", "/var/estado", "/home/ana", "", false},  // set but empty: none is kept
        {nullptr, nullptr, nullptr, "", false},
        {nullptr, nullptr, "", "", false},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        historico h = escolhehistorico(c.zuno_histfile, c.xdg_state_home, c.home);
        EXPECT_EQ(h.arquivo, c.arquivo);
        EXPECT_EQ(h.criapasta, c.criapasta);
    }
}

// A folder of its own for each test, removed with what it holds.
class EditorHistorico : public testing::Test {
protected:
    void SetUp() override {
        std::string modelo = testing::TempDir() + "zuno-historico-XXXXXX";
        ASSERT_NE(mkdtemp(&modelo[0]), nullptr) << std::strerror(errno);
        pasta = modelo;
    }
    void TearDown() override { std::filesystem::remove_all(pasta); }

    void escreve(const std::string& arquivo, const std::string& texto, mode_t modo) {
        std::ofstream(arquivo, std::ios::binary) << texto;
        ASSERT_EQ(chmod(arquivo.c_str(), modo), 0);
    }
    std::string le(const std::string& arquivo) {
        std::ifstream f(arquivo, std::ios::binary);
        std::ostringstream o;
        o << f.rdbuf();
        return o.str();
    }
    std::vector<std::string> nomes() {
        std::vector<std::string> r;
        for (const auto& e : std::filesystem::directory_iterator(pasta))
            r.push_back(e.path().filename().string());
        std::sort(r.begin(), r.end());
        return r;
    }

    std::string pasta;
};

TEST_F(EditorHistorico, TrimKeepsTheNewestLinesInPlaceOfTheFile) {
    struct caso {
        const char* antes;
        std::size_t maximo;
        const char* depois;  // the same as antes: the file untouched, the same inode
        mode_t modo;         // the file's, before and after
        bool enlace;         // trimmed through a symbolic link to it, which stays a link
    };
    const caso casos[] = {
        {"a\nb\nc\nd\ne\n", 3, "c\nd\ne\n", 0640, false},
        {"a\nb\nc\n", 3, "a\nb\nc\n", 0644, false},
        {"a\nb\n", 3, "a\nb\n", 0600, false},
        {"", 3, "", 0600, false},
        {"a\n\nb\nc", 2, "b\nc\n", 0600, false},  // an empty line counts; the last one has no end
        {"a\nb\nc\nd\n", 2, "c\nd\n", 0604, true},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.antes);
        const std::string arquivo = pasta + "/history";
        const std::string enlace = pasta + "/link";
        escreve(arquivo, c.antes, c.modo);
        if (c.enlace) {
            ASSERT_EQ(symlink("history", enlace.c_str()), 0);
        }
        struct stat antes {};
        ASSERT_EQ(stat(arquivo.c_str(), &antes), 0);

        std::string erro;
        EXPECT_TRUE(aparahistorico(c.enlace ? enlace : arquivo, c.maximo, erro)) << erro;

        struct stat depois {};
        ASSERT_EQ(stat(arquivo.c_str(), &depois), 0);
        EXPECT_EQ(le(arquivo), c.depois);
        EXPECT_EQ(depois.st_mode & 07777, c.modo);
        EXPECT_EQ(depois.st_ino == antes.st_ino, std::string(c.antes) == c.depois);
        std::vector<std::string> esperados{"history"};  // no temporary file left behind
        if (c.enlace) {
            struct stat st {};
            ASSERT_EQ(lstat(enlace.c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            esperados.push_back("link");
        }
        EXPECT_EQ(nomes(), esperados);
        std::filesystem::remove(arquivo);
        std::filesystem::remove(enlace);
    }
}

TEST_F(EditorHistorico, AnAppendedLineIsWholeAndAMissingFileIsPrivate) {
    struct caso {
        const char* antes;  // null: no file
        const char* linha;
        const char* depois;
        mode_t modo;
    };
    const caso casos[] = {
        {nullptr, "criad docs", "criad docs\n", 0600},
        {"ver\n", "arvore", "ver\narvore\n", 0644},
        {"ver", "arvore", "ver\narvore\n", 0640},  // a last line without its end keeps apart
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.depois);
        const std::string arquivo = pasta + "/history";
        if (c.antes) escreve(arquivo, c.antes, c.modo);
        std::string erro;
        EXPECT_TRUE(juntahistorico(arquivo, c.linha, erro)) << erro;
        EXPECT_EQ(le(arquivo), c.depois);
        struct stat st {};
        ASSERT_EQ(stat(arquivo.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.modo);
        std::filesystem::remove(arquivo);
    }
}

// Runs `faz` in a child process that SIGALRM ends after a few seconds: a call that waits on
// the file fails the test instead of hanging it. Gives what it set in its string.
std::string semesperar(const std::function<std::string()>& faz) {
    int canal[2];
    if (pipe(canal) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(canal[0]);
        alarm(3);
        std::string r = faz();
        if (write(canal[1], r.data(), r.size()) != static_cast<ssize_t>(r.size())) _exit(2);
        _exit(0);
    }
    close(canal[1]);
    std::string r;
    char buf[256];
    for (ssize_t n; (n = read(canal[0], buf, sizeof buf)) > 0;) r.append(buf, n);
    close(canal[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return "waited on the file (signal " + std::to_string(WTERMSIG(status)) + ")";
    return r;
}

TEST_F(EditorHistorico, ASpecialFileIsRefusedWithoutWaitingOnIt) {
    const std::string fifo = pasta + "/fifo", tomada = pasta + "/socket", dir = pasta + "/dir";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    ASSERT_LT(tomada.size(), sizeof endereco.sun_path);
    std::strcpy(endereco.sun_path, tomada.c_str());
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);

    struct caso {
        const char* oque;
        std::function<bool(const std::string&, std::string&)> faz;
    };
    const caso funcoes[] = {
        {"lehistorico",
         [](const std::string& a, std::string& e) {
             std::vector<std::string> linhas;
             return lehistorico(a, 10, linhas, e) == 1;
         }},
        {"juntahistorico",
         [](const std::string& a, std::string& e) { return juntahistorico(a, "ver", e); }},
        {"aparahistorico",
         [](const std::string& a, std::string& e) { return aparahistorico(a, 0, e); }},
    };
    struct especial {
        std::string arquivo;
        const char* motivo;
    };
    const especial arquivos[] = {
        {fifo, "not a regular file"}, {tomada, "not a regular file"}, {dir, "Is a directory"}};
    for (const caso& f : funcoes) {
        for (const especial& a : arquivos) {
            SCOPED_TRACE(std::string(f.oque) + " " + a.arquivo);
            EXPECT_EQ(semesperar([&] {
                          std::string erro;
                          return f.faz(a.arquivo, erro) ? std::string("accepted") : erro;
                      }),
                      a.motivo);
        }
    }
    close(s);
}

// Runs that share the file append at once, each trimming it after every line, as the editor
// does: the file starts full of older lines, so every append is followed by a trim. At the
// end the file holds the newest lines, all of the runs' own, each once, whole, in its run's
// order.
TEST_F(EditorHistorico, RunsAtOnceLoseNoLineToEachOthersTrims) {
    const int RUNS = 4, LINHAS = 150;
    const std::size_t MAXIMO = RUNS * LINHAS;
    const std::string arquivo = pasta + "/history";
    std::string velhas;
    for (std::size_t i = 0; i < MAXIMO; ++i) velhas += "velha " + std::to_string(i) + "\n";
    escreve(arquivo, velhas, 0600);

    int largada[2];  // the runs start together, as the parent closes its end
    ASSERT_EQ(pipe(largada), 0);
    std::vector<pid_t> pids;
    for (int r = 0; r < RUNS; ++r) {
        pid_t pid = fork();
        if (pid == 0) {
            close(largada[1]);
            char c;
            if (read(largada[0], &c, 1) != 0) _exit(2);
            for (int i = 0; i < LINHAS; ++i) {
                // Long enough for a torn write to show.
                std::string linha = "run " + std::to_string(r) + " line " + std::to_string(i) +
                                    " " + std::string(200, 'a' + r);
                std::string erro;
                if (!juntahistorico(arquivo, linha, erro) ||
                    !aparahistorico(arquivo, MAXIMO, erro)) {
                    std::fprintf(stderr, "run %d: %s\n", r, erro.c_str());
                    _exit(1);
                }
            }
            _exit(0);
        }
        ASSERT_GT(pid, 0);
        pids.push_back(pid);
    }
    close(largada[0]);
    close(largada[1]);
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    // Each run's line numbers as the file holds them, and the lines that are no run's.
    std::vector<std::vector<int>> achadas(RUNS);
    std::vector<std::string> outras;
    std::istringstream f(le(arquivo));
    for (std::string linha; std::getline(f, linha);) {
        int r = -1, i = -1, n = 0;
        if (std::sscanf(linha.c_str(), "run %d line %d %n", &r, &i, &n) == 2 && r >= 0 &&
            r < RUNS && linha.compare(n, std::string::npos, std::string(200, 'a' + r)) == 0)
            achadas[r].push_back(i);
        else outras.push_back(linha.substr(0, 40));
    }
    std::vector<int> todas(LINHAS);
    for (int i = 0; i < LINHAS; ++i) todas[i] = i;
    for (int r = 0; r < RUNS; ++r) EXPECT_EQ(achadas[r], todas) << "run " << r;
    EXPECT_EQ(outras, std::vector<std::string>{});
}

}  // namespace
}  // namespace zuno
