#include "platform/entrada/leitor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/saida/console.h"

namespace zuno {
namespace {

// A pipe that a writer fills with `texto` while it is read, and then closes: a line may span
// several reads, whatever its length. The reading end is closed with it.
struct tubocheio {
    int fds[2] = {-1, -1};
    std::thread escritor;

    explicit tubocheio(const std::string& texto) {
        if (::pipe(fds) != 0) std::abort();
        escritor = std::thread([this, &texto] {
            for (std::size_t feito = 0; feito < texto.size();) {
                ssize_t n = ::write(fds[1], texto.data() + feito, texto.size() - feito);
                if (n <= 0) break;
                feito += static_cast<std::size_t>(n);
            }
            ::close(fds[1]);
        });
    }
    ~tubocheio() {
        escritor.join();
        ::close(fds[0]);
    }
    int leitura() const { return fds[0]; }
};

// Every line of `texto` as lelinha gives it, "<long>" for a refused one.
std::vector<std::string> linhas(const std::string& texto, std::size_t maximo = 59) {
    leitor l(texto);
    std::vector<std::string> r;
    std::string_view linha;
    for (leitor::resultado res; (res = l.lelinha(linha, maximo)) != leitor::FIM;)
        r.push_back(res == leitor::LONGA ? "<long>" : std::string(linha));
    EXPECT_TRUE(l.acabou());
    return r;
}

using v = std::vector<std::string>;

TEST(Leitor, ReadsLinesAsDosDoes) {
    EXPECT_EQ(linhas(""), v{});
    EXPECT_EQ(linhas("ver\n"), v{"ver"});
    EXPECT_EQ(linhas("ver"), v{"ver"});
    EXPECT_EQ(linhas("\n\n"), (v{"", ""}));
    EXPECT_EQ(linhas("a\r\nb\r\n"), (v{"a", "b"}));
    EXPECT_EQ(linhas("a\rb\r\r\n"), (v{"a\rb\r"}));
    EXPECT_EQ(linhas("a\r"), (v{"a\r"}));
    EXPECT_EQ(linhas(std::string("ver\0shutdown\nx", 14)), (v{"ver", "x"}));
}

TEST(Leitor, RefusesALongLineWhole) {
    EXPECT_EQ(linhas(std::string(59, 'a') + "\n"), v{std::string(59, 'a')});
    EXPECT_EQ(linhas(std::string(60, 'a') + "\nver\n"), (v{"<long>", "ver"}));
    EXPECT_EQ(linhas(std::string(59, 'a') + "\r\n"), v{std::string(59, 'a')});
    EXPECT_EQ(linhas(std::string(100000, 'x')), v{"<long>"});
    // Counted before the cut at NUL.
    EXPECT_EQ(linhas("ab" + std::string(1, '\0') + std::string(57, 'c') + "\n"), v{"<long>"});
}

TEST(Leitor, CountsCharactersAsTheConsolesModeDoes) {
    std::string saida;
    const std::string e = "\xC3\xA9";             // é: two bytes, one character in UTF-8
    const std::string riso = "\xF0\x9F\x98\x80";  // four bytes, one character
    auto vezes = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += s;
        return r;
    };
    abretela(escolhemodo(false, nullptr, "UTF-8", nullptr), &saida);
    EXPECT_EQ(linhas(vezes(e, 59) + "\n"), v{vezes(e, 59)});
    EXPECT_EQ(linhas(vezes(e, 60) + "\nver\n"), (v{"<long>", "ver"}));
    EXPECT_EQ(linhas(vezes(riso, 59) + "\n"), v{vezes(riso, 59)});
    EXPECT_EQ(linhas(vezes(riso, 59) + "a\n"), v{"<long>"});
    EXPECT_EQ(linhas(std::string(59, '\x82') + "\n"), v{std::string(59, '\x82')});
    EXPECT_EQ(linhas(std::string(60, '\x82') + "\n"), v{"<long>"});
    // The NUL is a character too, and the count is taken before the cut at it.
    EXPECT_EQ(linhas(vezes(e, 30) + std::string(1, '\0') + vezes(e, 28) + "\n"), v{vezes(e, 30)});
    EXPECT_EQ(linhas(vezes(e, 30) + std::string(1, '\0') + vezes(e, 29) + "\n"), v{"<long>"});
    // A last line without LF is read byte by byte, under the same count.
    EXPECT_EQ(linhas(vezes(e, 59)), v{vezes(e, 59)});
    EXPECT_EQ(linhas(vezes(riso, 58) + "ab"), v{"<long>"});  // 60 characters in fewer bytes
    EXPECT_EQ(linhas(vezes(riso, 59) + "a"), v{"<long>"});
    abretela(escolhemodo(false, nullptr, "ANSI_X3.4-1968", nullptr), &saida);
    EXPECT_EQ(linhas(vezes(e, 30) + "\n"), v{"<long>"});
    EXPECT_EQ(linhas(vezes(e, 29) + "a\n"), v{vezes(e, 29) + "a"});
}

TEST(Leitor, SkipsAByteOrderMarkAtTheVeryStartOnly) {
    const std::string MARCA = "\xEF\xBB\xBF";
    EXPECT_EQ(linhas(MARCA + "ver\n" + MARCA + "ver\n"), (v{"ver", MARCA + "ver"}));
    EXPECT_EQ(linhas(MARCA + MARCA + "\n"), v{MARCA});
    EXPECT_EQ(linhas(MARCA), v{});
    EXPECT_EQ(linhas("\xEF\xBB\n"), v{"\xEF\xBB"});
    EXPECT_EQ(linhas(MARCA + std::string(59, 'a') + "\n"), v{std::string(59, 'a')});
    leitor l(MARCA + "600\n");
    int32_t valor = 0;
    EXPECT_EQ(l.lenumero(valor), leitor::LIDA);
    EXPECT_EQ(valor, 600);
}

// The line lelinha gave is still there, byte for byte, while a command's question reads on in
// blocks of its own, of every length: the command makes its entry from it afterwards.
TEST(Leitor, ALineStaysWhileTheQuestionReadsOn) {
    for (const std::string& linha :
         {std::string("criaa a.b"), std::string("criaa docs\\relatorio.txt"),
          std::string(59, 'x')}) {
        SCOPED_TRACE(linha);
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
        for (const std::string& b : {linha + "\n", std::string("0\n"), std::string("x\n"),
                                     std::string(3000, ' ') + "600\n"})
            ASSERT_EQ(::write(fds[1], b.data(), b.size()), static_cast<ssize_t>(b.size()));
        ::close(fds[1]);
        std::string saida;
        abretela(modotela{}, &saida);
        leitor l(fds[0]);
        std::string_view vista;
        ASSERT_EQ(l.lelinha(vista, 59), leitor::LIDA);
        int32_t valor = 0;
        EXPECT_EQ(l.lenumero(valor), leitor::LIDA);  // 0, then "x" refused, then 600
        EXPECT_EQ(l.lecaractere(), '\n');
        EXPECT_EQ(l.lenumero(valor), leitor::FALHA);
        EXPECT_EQ(l.lecaractere(), 'x');
        EXPECT_EQ(l.lecaractere(), '\n');
        EXPECT_EQ(l.lenumero(valor), leitor::LIDA);
        EXPECT_EQ(valor, 600);
        EXPECT_EQ(vista, linha);
        ::close(fds[0]);
    }
}

// A NUL cuts the line at it however the line arrives: whole in one read, or in pieces, the NUL
// in one read and the line end in a later one (the line then put together byte by byte).
TEST(Leitor, ANulCutsTheLineInEveryReadItComesIn) {
    const std::string nul(1, '\0');
    const std::vector<std::vector<std::string>> casos = {
        {"criad ab" + nul + " cdefghijklmnop\nverd\n"},
        {"criad ab" + nul + " c", "defghijklmnop\nverd\n"},
        {"criad ab", nul + " cdefghijklmnop\n", "verd\n"},
        {"criad ab" + nul, "\nverd\n"},
        {"cr", "iad ab" + nul + "x", "yz\nve", "rd\n"},
    };
    for (const auto& blocos : casos) {
        SCOPED_TRACE(testing::PrintToString(blocos));
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
        for (const std::string& b : blocos)
            ASSERT_EQ(::write(fds[1], b.data(), b.size()), static_cast<ssize_t>(b.size()));
        ::close(fds[1]);
        std::string saida;
        abretela(modotela{}, &saida);
        leitor l(fds[0]);
        std::string_view vista;
        ASSERT_EQ(l.lelinha(vista, 59), leitor::LIDA);
        EXPECT_EQ(vista, "criad ab");
        ASSERT_EQ(l.lelinha(vista, 59), leitor::LIDA);
        EXPECT_EQ(vista, "verd");
        fechatela();
        ::close(fds[0]);
    }
}

// Looking for the mark takes no byte more than the input has given: a first line shorter than
// the mark is not held up waiting for a third byte. A pipe that reads empty for now stands for
// a keyboard that has nothing more typed.
TEST(Leitor, LooksForTheMarkWithoutWaiting) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    std::string saida;
    abretela(modotela{}, &saida);  // the reader flushes the stream before it reads
    leitor l(fds[0]);
    std::string_view linha;
    ASSERT_EQ(::write(fds[1], "\n", 1), 1);
    EXPECT_EQ(l.lelinha(linha, 59), leitor::LIDA);
    EXPECT_EQ(linha, "");
    ASSERT_EQ(::write(fds[1], "ver\n", 4), 4);
    EXPECT_EQ(l.lelinha(linha, 59), leitor::LIDA);
    EXPECT_EQ(linha, "ver");
    ::close(fds[0]);
    ::close(fds[1]);
}

struct numero {
    const char* entrada;
    leitor::resultado resultado;
    int32_t valor;
    int seguinte;  // the character left unread, -1 for the end
};

TEST(Leitor, ReadsNumbersAsScanfDoes) {
    const numero casos[] = {
        {"600\n", leitor::LIDA, 600, '\n'},
        {"  \n\n 42x", leitor::LIDA, 42, 'x'},
        {"0x200\n", leitor::LIDA, 512, '\n'},
        {"0X1f ", leitor::LIDA, 31, ' '},
        {"010\n", leitor::LIDA, 8, '\n'},
        {"08", leitor::LIDA, 0, '8'},
        {"0xg", leitor::LIDA, 0, 'g'},
        {"-5\n", leitor::LIDA, -5, '\n'},
        {"+7", leitor::LIDA, 7, -1},
        {"abc", leitor::FALHA, -99, 'a'},
        {"- 5", leitor::FALHA, -99, ' '},
        {"-", leitor::FIM, -99, -1},
        {"   \n", leitor::FIM, -99, -1},
        {"2147483647", leitor::LIDA, 2147483647, -1},
        {"2147483648", leitor::LIDA, 2147483647, -1},
        {"4294967808", leitor::LIDA, 2147483647, -1},
        {"-2147483648", leitor::LIDA, INT32_MIN, -1},
        {"-99999999999999999999999", leitor::LIDA, INT32_MIN, -1},
        {"0xffffffffffffffffff", leitor::LIDA, 2147483647, -1},
        {"12\r\n", leitor::LIDA, 12, '\n'},
        {"999999999\n", leitor::LIDA, 999999999, '\n'},
        {"1000000000\n", leitor::LIDA, 1000000000, '\n'},
        {"2147483648\n", leitor::LIDA, 2147483647, '\n'},
        {"600abc\n", leitor::LIDA, 600, 'a'},
        {"7", leitor::LIDA, 7, -1},
    };
    // Each read at the start of the input, and after a line, when its bytes are held already.
    for (const char* antes : {"", "criaa carta.txt\n"}) {
        for (const numero& c : casos) {
            SCOPED_TRACE(std::string(antes) + c.entrada);
            leitor l(std::string(antes) + c.entrada);
            std::string_view linha;
            if (*antes) {
                ASSERT_EQ(l.lelinha(linha, 59), leitor::LIDA);
            }
            int32_t valor = -99;
            EXPECT_EQ(l.lenumero(valor), c.resultado);
            EXPECT_EQ(valor, c.valor);
            EXPECT_EQ(l.lecaractere(), c.seguinte);
        }
    }
}

TEST(Leitor, LeavesTheRestOfTheLineAfterANumber) {
    leitor l("100 abc\n");
    int32_t valor = 0;
    ASSERT_EQ(l.lenumero(valor), leitor::LIDA);
    EXPECT_EQ(l.lecaractere(), ' ');
    std::string_view linha;
    EXPECT_EQ(l.lelinha(linha, 59), leitor::LIDA);
    EXPECT_EQ(linha, "abc");
    EXPECT_FALSE(l.acabou());
}

// Echo through a real file descriptor, where a line may span several reads: each line is shown
// once, whole and as typed, when a read first takes from it, and the end of input adds a line end.
TEST(Leitor, EchoesEachLineOnceWhenFirstRead) {
    const std::string longa(10000, 'x');
    const std::string texto = longa + "\r\n100 abc\nab" + std::string(1, '\0') + "c";
    tubocheio tubo(texto);
    std::string saida;
    abretela(modotela{}, &saida);
    leitor l(tubo.leitura());
    l.ecoa(true);
    std::string_view linha;
    int32_t valor = 0;
    EXPECT_EQ(l.lelinha(linha, 59), leitor::LONGA);
    descarrega();
    EXPECT_EQ(saida, longa + "\n");
    EXPECT_EQ(l.lenumero(valor), leitor::LIDA);
    EXPECT_EQ(l.lecaractere(), ' ');
    EXPECT_EQ(l.lelinha(linha, 59), leitor::LIDA);
    EXPECT_EQ(linha, "abc");
    EXPECT_EQ(l.lelinha(linha, 59), leitor::LIDA);
    EXPECT_EQ(linha, "ab");
    EXPECT_EQ(l.lelinha(linha, 59), leitor::FIM);
    EXPECT_EQ(l.lelinha(linha, 59), leitor::FIM);
    fechatela();
    EXPECT_EQ(saida, longa + "\n100 abc\n" + std::string("ab\0c\n", 5) + "\n");
}

// Lines far longer than the reader keeps, through a pipe that a writer fills as they are read:
// each is shown whole, and refused as too long, whatever the read that met it first.
TEST(Leitor, EchoesAnyLongLineAndKeepsOnlyItsStart) {
    const std::string comando(200000, 'x');
    const std::string resposta = "  7" + std::string(100000, 'y');
    const std::string texto = comando + "\r\n" + resposta + "\nver\n";
    tubocheio tubo(texto);
    std::string saida;
    abretela(modotela{}, &saida);
    leitor l(tubo.leitura());
    l.ecoa(true);
    std::string_view linha;
    int32_t valor = 0;
    EXPECT_EQ(l.lelinha(linha, 59), leitor::LONGA);
    EXPECT_EQ(l.lenumero(valor), leitor::LIDA);  // the size question meets the next line
    EXPECT_EQ(valor, 7);
    EXPECT_EQ(l.lecaractere(), 'y');
    EXPECT_EQ(l.lelinha(linha, 59), leitor::LONGA);  // what the loop reads of it is long too
    EXPECT_EQ(l.lelinha(linha, 59), leitor::LIDA);
    EXPECT_EQ(linha, "ver");
    fechatela();
    EXPECT_EQ(saida, comando + "\n" + resposta + "\nver\n");
}

// After a number, one character is dropped: in UTF-8 a whole one, as the limits count them.
TEST(Leitor, DropsOneCharacterAsTheModeCountsIt) {
    struct caso {
        const char* codeset;
        const char* entrada;
        std::vector<int> lidos;
    };
    const caso casos[] = {
        {"UTF-8", "\xC3\xA7\xC3\xA3o\n", {0xC3, 0xC3, 'o', '\n', -1}},  // "ção"
        {"UTF-8", "\xE4\xB8\xAD!", {0xE4, '!', -1}},
        {"UTF-8", "\xC3(\xA7", {0xC3, '(', 0xA7, -1}},  // bytes of no valid sequence
        {"UTF-8", "\xC3\n", {0xC3, '\n', -1}},
        {"ANSI_X3.4-1968", "\xC3\xA7o", {0xC3, 0xA7, 'o', -1}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        abretela(escolhemodo(false, nullptr, c.codeset, "xterm"), nullptr);
        leitor l(c.entrada);
        std::vector<int> lidos;
        for (int ch = 0; ch != -1;) lidos.push_back(ch = l.lecaractere());
        EXPECT_EQ(lidos, c.lidos);
    }
    abretela(modotela{}, nullptr);
}

}  // namespace
}  // namespace zuno
