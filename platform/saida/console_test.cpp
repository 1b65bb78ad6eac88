#include "platform/saida/console.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace zuno {
namespace {

std::string escreve(const modotela& m, void (*f)()) {
    std::string saida;
    abretela(m, &saida);
    f();
    fechatela();
    return saida;
}

void amostra() {
    textcolor(14);
    cprintf("\xB2"_f);
    cprintf("\xB2"_f);
    textcolor(15);
    cprintf("\xB0 %s\r\n"_f, "\xB0\x82");  // the argument is typed text: never translated
    printf("Nao \x82 %s\n"_f, "\x82");
    textcolor(7);
    cprintf("x\r\n"_f);
    clrscr();
}

TEST(Console, PlainIsTextOnly) {
    modotela m = escolhemodo(false, nullptr, "ANSI_X3.4-1968", "xterm");
    EXPECT_EQ(escreve(m, amostra), "\xB2\xB2\xB0 \xB0\x82\nNao \x82 \x82\nx\n");
}

TEST(Console, Utf8TranslatesOnlyTheSystemsOwnCharacters) {
    modotela m = escolhemodo(false, nullptr, "UTF-8", "xterm");
    EXPECT_EQ(escreve(m, amostra),
              "\xE2\x96\x93\xE2\x96\x93\xE2\x96\x91 \xB0\x82\nNao \xC3\xA9 \x82\nx\n");
}

// A log is the plain rendering beside the terminal's, in either character set: the glyphs as
// a pipe has them (CP437 bytes, or UTF-8), no escape, "\n" line ends, typed text as typed.
TEST(Console, ALogIsThePlainRenderingBesideTheTerminals) {
    struct caso {
        const char* codeset;
        const char* registro;
    };
    const caso casos[] = {
        {"ANSI_X3.4-1968", "\xB2\xB2\xB0 \xB0\x82\nNao \x82 \x82\nx\nnome\x1b[2J\n\xB0\xB0\xB0"},
        {"UTF-8",
         "\xE2\x96\x93\xE2\x96\x93\xE2\x96\x91 \xB0\x82\nNao \xC3\xA9 \x82\nx\n"
         "nome\x1b[2J\n\xE2\x96\x91\xE2\x96\x91\xE2\x96\x91"},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.codeset);
        std::string tela, registro;
        abretela(escolhemodo(true, nullptr, c.codeset, "xterm"), &tela);
        abreregistro(-1, "s.log", &registro);
        amostra();
        ecoatexto("nome\x1b[2J");  // typed: shown as "?[2J" on the terminal alone
        registratexto("\n");       // what a person typed, which the screen has already
        crepete("\xB0"_f, 3);
        dica("Dica: na tela apenas.");
        fechatela();
        EXPECT_EQ(registro, c.registro);
        EXPECT_NE(tela.find("nome?[2J"), std::string::npos);
        EXPECT_NE(tela.find("Dica"), std::string::npos);
    }
}

// A line wider than the terminal breaks at a space on its screen (quebra.h), in what the buffer
// holds and in a text longer than the whole buffer alike; the log has every line as written, and
// so has a terminal that does not say its width.
TEST(Console, ALineWiderThanTheTerminalBreaksOnItsScreenAlone) {
    const std::string totais = "       1 arquivo(s)       130048 bytes livres\n";  // 45 columns
    const std::string linha = "verd [path]              -> mostra diretorio\n";    // 44
    std::string longo;
    while (longo.size() <= TAM_SAIDA) longo += linha;
    std::string quebrado;
    for (std::size_t i = 0; i < longo.size(); i += linha.size())
        quebrado += "verd [path]              -> mostra\ndiretorio\n";
    for (const std::size_t largura : {43, 0}) {
        SCOPED_TRACE(largura);
        std::string tela, registro;
        abretela(escolhemodo(true, "1", "UTF-8", "xterm"), &tela, largura);
        abreregistro(-1, "s.log", &registro);
        printf("     %3i arquivo(s)       %6li bytes livres\n"_f, 1, 130048L);
        escrevetexto(longo);
        fechatela();
        EXPECT_EQ(registro, totais + longo);
        if (largura) EXPECT_EQ(tela, "       1 arquivo(s)       130048 bytes\nlivres\n" + quebrado);
        else EXPECT_EQ(tela, totais + longo);
    }
}

// A log that cannot be written is told once and ends; the screen goes on.
TEST(Console, ALogThatFailsEndsAndTheScreenGoesOn) {
    std::FILE* cheio = std::fopen("/dev/full", "w");
    ASSERT_NE(cheio, nullptr);
    std::string tela;
    abretela(modotela{}, &tela);
    abreregistro(fileno(cheio), "s.log");
    ::testing::internal::CaptureStderr();
    printf("um\n"_f);
    descarrega();
    printf("dois\n"_f);
    descarrega();
    fechatela();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "zuno: s.log: log not written: No space left on device\n");
    EXPECT_EQ(tela, "um\ndois\n");
    std::fclose(cheio);
}

TEST(Console, TerminalSendsColourOnlyWhenItChanges) {
    modotela m = escolhemodo(true, nullptr, "UTF-8", "xterm");
    EXPECT_EQ(escreve(m, amostra),
              "\x1b[93m\xE2\x96\x93\xE2\x96\x93\x1b[97m\xE2\x96\x91 \xB0\x82\r\n"
              "\x1b[39mNao \xC3\xA9 \x82\nx\r\n\x1b[H\x1b[2J");
}

TEST(Console, NoColorKeepsClearingAndLineEnds) {
    modotela m = escolhemodo(true, "1", "utf8", "xterm");
    EXPECT_FALSE(m.cor);
    EXPECT_EQ(
        escreve(m, amostra),
        "\xE2\x96\x93\xE2\x96\x93\xE2\x96\x91 \xB0\x82\r\nNao \xC3\xA9 \x82\nx\r\n\x1b[H\x1b[2J");
    EXPECT_TRUE(escolhemodo(true, "", "UTF-8", "xterm").cor);  // an empty NO_COLOR does not count
}

TEST(Console, LeavesTheTerminalInItsDefaultColour) {
    modotela m = escolhemodo(true, nullptr, "UTF-8", "xterm");
    EXPECT_EQ(escreve(m,
                      [] {
                          textcolor(3);
                          cprintf("-"_f);
                      }),
              "\x1b[36m-\x1b[39m");
}

TEST(Console, TerminalOutsideUtf8DrawsTheGlyphsInAscii) {
    // A pipe keeps code page 437 (above); a terminal in such a locale is almost surely UTF-8.
    modotela m = escolhemodo(true, nullptr, "ANSI_X3.4-1968", "xterm");
    EXPECT_EQ(escreve(m,
                      [] {
                          printf(
                              "\xC3\xC4\xC4"
                              "a\n\xB3  \xC0\xC4\xC4"
                              "b %s\n"_f,
                              "\xC3");
                          cprintf("\xB0\xB2\r\n"_f);
                          printf("N\x82\n"_f);
                      }),
              "|--a\n|  `--b \xC3\n.#\r\nNe\n");
}

TEST(Console, DumbOrUnknownTerminalGetsNoEscapes) {
    for (const char* term : {"dumb", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(term ? term : "(unset)");
        modotela m = escolhemodo(true, nullptr, "UTF-8", term);
        EXPECT_FALSE(m.cor);
        EXPECT_EQ(escreve(m, amostra),
                  "\xE2\x96\x93\xE2\x96\x93\xE2\x96\x91 \xB0\x82\r\nNao \xC3\xA9 \x82\nx\r\n");
    }
}

TEST(Console, TakesBackThePromptForTheLineEditor) {
    struct caso {
        void (*escreve)();
        const char* prompt;
        const char* resto;
    };
    const caso casos[] = {
        {[] { printf("#"_f); }, "#", ""},
        {[] { printf("Erro\nDigite o tamanho do arquivo: "_f); },
         "Digite o tamanho do arquivo: ", "Erro\n"},
        {[] {
             textcolor(10);
             cprintf("Welcome\r\n\r\n"_f);
             textcolor(7);
             printf("#"_f);
         },
         "\x1b[39m#", "\x1b[92mWelcome\r\n\r\n"},
        {[] {
             printf("#"_f);
             clrscr();
             printf("#"_f);
         },
         "#", "#\x1b[H\x1b[2J"},
        {[] { printf("x\n"_f); }, "", "x\n"},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.prompt);
        std::string saida;
        abretela(escolhemodo(true, nullptr, "UTF-8", "xterm"), &saida);
        c.escreve();
        EXPECT_EQ(tomalinha(), c.prompt);
        descarrega();
        EXPECT_EQ(saida, c.resto);
    }
}

TEST(Console, TheSameFormatsRenderAsEachOpeningSays) {
    // The same literals, written in one mode and then in another.
    EXPECT_EQ(escreve(escolhemodo(false, nullptr, "UTF-8", "xterm"), amostra),
              "\xE2\x96\x93\xE2\x96\x93\xE2\x96\x91 \xB0\x82\nNao \xC3\xA9 \x82\nx\n");
    EXPECT_EQ(escreve(escolhemodo(false, nullptr, "ANSI_X3.4-1968", "xterm"), amostra),
              "\xB2\xB2\xB0 \xB0\x82\nNao \x82 \x82\nx\n");
}

// What the stream writes for format F and its arguments against what the C library writes.
template <literal F, typename... A>
void comoabiblioteca(A... argumentos) {
    SCOPED_TRACE(F.c);
    char esperado[512];
    std::snprintf(esperado, sizeof esperado, F.c, argumentos...);
    std::string saida;
    abretela(modotela{}, &saida);
    printf(formato<F>{}, argumentos...);
    fechatela();
    EXPECT_EQ(saida, esperado);
}

TEST(Console, FormatsAsTheCLibraryDoes) {
    comoabiblioteca<"%d|%i|%3i|%3i|%02d|%02d|%05d|%-5d|%-05d|">(0, -7, 5, 1234, 7, -5, -42, 31, -3);
    comoabiblioteca<"%d %i">(INT_MIN, INT_MAX);
    comoabiblioteca<"[%16d][%-16d][%016d][%017d][%1d][%02d][%2d][%-3d]">(99, 10, 9, 8, 42, 100, 9,
                                                                         99);
    comoabiblioteca<"[%6li][%6li][%ld][%li]">(600L, 131072000L, LONG_MIN, LONG_MAX);
    comoabiblioteca<"[%s][%-9s][%-3s][%5s][%-2s]">("", "carta", "txt", "ab", "longo");
    comoabiblioteca<"[%s%*s][%*s][%-*s][%*d][%0*d]">("ma\xC3\xA7\xC3\xA3", 5, "", -4, "a", 3, "b",
                                                     0, 12, 4, -7);
    comoabiblioteca<"%-9s%-3s     %6li  %d/%d/%d  %02d:%02d\r\n">("\x82\xB0x", "", 9L, 5, 3, 1999,
                                                                  9, 7);
    comoabiblioteca<"100%% %s%%%d">("a", 5);
    comoabiblioteca<"[%d][%d][%d][%d][%d][%4d][%-4d][%04d][%3d][%-2d][%16d]">(
        9, 10, 99, 100, 999, 1000, 9999, 10000, 1234, 100, 9999);
}

// A text and a number are taken as the code holds them: a string_view that has no NUL after it,
// a std::string, and the integers an int or a long holds every value of.
TEST(Console, TakesTextsAndIntegersAsTheyAre) {
    std::string saida;
    abretela(modotela{}, &saida);
    const char nomes[] = "cartaxyz";
    const std::string_view carta(nomes, 5);
    printf("[%s][%-7s][%s][%3s][%ld][%ld][%d][%d]\n"_f, carta, carta.substr(1), std::string("xy"),
           std::string_view(), std::int32_t{-5}, 7, std::uint16_t{65535}, std::int8_t{-128});
    fechatela();
    EXPECT_EQ(saida, "[carta][arta   ][xy][   ][-5][7][65535][-128]\n");
}

// A width given at run time may be wider than the whole buffer: the padding goes out as it is
// made, and what follows it comes after.
TEST(Console, AGivenWidthWiderThanTheBufferIsPaddedWhole) {
    std::string saida;
    abretela(modotela{}, &saida);
    const int largura = static_cast<int>(TAM_SAIDA) * 2 + 3;
    const std::string brancos(static_cast<std::size_t>(largura) - 2, ' ');
    printf("[%*d][%-*s]%s\n"_f, largura, 42, largura, "ab", "fim");
    fechatela();
    EXPECT_EQ(saida, "[" + brancos + "42][ab" + brancos + "]fim\n");
}

// A width of typed text counts columns on screen, whatever the bytes (the listing's rule).
TEST(Console, AWidthOfTextCountsItsColumns) {
    struct caso {
        modotela modo;
        const char* texto;
        const char* esperado;
    };
    const modotela utf8 = escolhemodo(false, nullptr, "UTF-8", nullptr);
    const caso casos[] = {
        {utf8, "ma\xC3\xA7\xC3\xA3", "[ma\xC3\xA7\xC3\xA3     ][  ma\xC3\xA7\xC3\xA3]"},
        {utf8, "\xE4\xB8\xAD", "[\xE4\xB8\xAD       ][    \xE4\xB8\xAD]"},  // one wide character
        {utf8, "comprido10", "[comprido10][comprido10]"},
        // on a terminal the text shown: U+009B as "?", one column either way; U+00A0 as it is
        {escolhemodo(true, nullptr, "UTF-8", nullptr), "a\xC2\x9B", "[a?       ][    a?]"},
        {escolhemodo(true, nullptr, "UTF-8", nullptr), "a\xC2\xA0",
         "[a\xC2\xA0       ][    a\xC2\xA0]"},
        {escolhemodo(true, nullptr, "UTF-8", nullptr), "ma\xC3\xA7\xC3\xA3",
         "[ma\xC3\xA7\xC3\xA3     ][  ma\xC3\xA7\xC3\xA3]"},
        {modotela{}, "ma\xC3\xA7\xC3\xA3", "[ma\xC3\xA7\xC3\xA3   ][ma\xC3\xA7\xC3\xA3]"},  // bytes
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.texto);
        std::string saida;
        abretela(c.modo, &saida);
        printf("[%-9s][%6s]"_f, c.texto, c.texto);
        descarrega();
        EXPECT_EQ(saida, c.esperado);
    }
}

TEST(Console, RepeatsAsManyCallsWould) {
    auto porcrepete = [] {
        textcolor(14);
        crepete("\xB2"_f, 2);
        textcolor(15);
        crepete("\xB0"_f, 0);
        crepete("\xB0"_f, 3);
        textcolor(14);
        crepete("\xB2"_f, 5);  // more than before
    };
    auto porcprintf = [] {
        textcolor(14);
        for (int i = 0; i < 2; ++i) cprintf("\xB2"_f);
        textcolor(15);
        for (int i = 0; i < 3; ++i) cprintf("\xB0"_f);
        textcolor(14);
        for (int i = 0; i < 5; ++i) cprintf("\xB2"_f);
    };
    for (const modotela& m :
         {escolhemodo(true, nullptr, "UTF-8", "xterm"), escolhemodo(false, nullptr, "C", "xterm"),
          escolhemodo(true, "1", "C", "xterm"), escolhemodo(true, nullptr, "UTF-8", "dumb")}) {
        std::string esperado = escreve(m, porcprintf);
        EXPECT_EQ(escreve(m, porcrepete), esperado);
    }
    EXPECT_EQ(escreve(escolhemodo(true, nullptr, "UTF-8", "xterm"), porcrepete),
              "\x1b[93m\xE2\x96\x93\xE2\x96\x93\x1b[97m\xE2\x96\x91\xE2\x96\x91\xE2\x96\x91"
              "\x1b[93m\xE2\x96\x93\xE2\x96\x93\xE2\x96\x93\xE2\x96\x93\xE2\x96\x93\x1b[39m");
}

TEST(Console, AnEarlyFlushKeepsTheLineBeingWritten) {
    std::string saida;
    abretela(escolhemodo(false, nullptr, "UTF-8", nullptr), &saida);
    std::string linhas;
    for (std::size_t i = 0; i < TAM_SAIDA / 32; ++i) {  // lines of 67 bytes: past the limit twice
        printf("Erro: Tamanho precisa ser maior que 0\n"_f);
        linhas += "Erro: Tamanho precisa ser maior que 0\n";
        printf("Digite o tamanho do arquivo: "_f);
        linhas += "Digite o tamanho do arquivo: ";
    }
    EXPECT_FALSE(saida.empty());  // past the limit, some of it went out already
    EXPECT_EQ(tomalinha(), "Digite o tamanho do arquivo: ");
    descarrega();
    EXPECT_EQ(saida + "Digite o tamanho do arquivo: ", linhas);
}

// A line with a field, written when the buffer is all but full, is still whole for tomalinha:
// a format that does not fit in the room left sends out what came before it, first.
TEST(Console, ALineWithAFieldAtTheBuffersEndIsTakenBackWhole) {
    const std::size_t linha = std::string("Erro\nZ a> ").size();
    for (std::size_t antes = TAM_SAIDA - 80; antes <= TAM_SAIDA - linha; ++antes) {
        SCOPED_TRACE(antes);
        std::string saida;
        abretela(modotela{}, &saida);
        const std::string enche(antes, 'x');
        printf("%s"_f, enche.c_str());
        printf("Erro\nZ %s> "_f, "a");
        EXPECT_EQ(tomalinha(), "Z a> ");
        descarrega();
        EXPECT_EQ(saida, enche + "Erro\n");
    }
}

// The same for a line of every other kind of field (to the right of its field, with a control
// character on a terminal, longer than a name, a number of many digits, a width given at run
// time): the format's room counts each of them before its first byte.
TEST(Console, ALineWithAFieldWrittenTheLongWayIsTakenBackWhole) {
    const std::string longo(70, 'n');
    struct caso {
        void (*escreve)(const std::string& longo);
        std::string linha;
        bool terminal;
    };
    const caso casos[] = {
        {[](const std::string&) { printf("Erro\nZ %9s> "_f, "ab"); }, "Z        ab> ", false},
        {[](const std::string&) { printf("Erro\nZ %s> "_f, "a\x01"); }, "Z a?> ", true},
        {[](const std::string& l) { printf("Erro\nZ %s> "_f, l.c_str()); }, "Z " + longo + "> ",
         false},
        {[](const std::string&) { printf("Erro\nZ %-5ld> "_f, LONG_MIN); },
         "Z " + std::to_string(LONG_MIN) + "> ", false},
        {[](const std::string&) { printf("Erro\nZ %-20ld> "_f, 1000000000000000000L); },
         "Z 1000000000000000000 > ", false},
        {[](const std::string&) { printf("Erro\nZ %*d> "_f, 3, 5); }, "Z   5> ", false},
        {[](const std::string&) { printf("Erro\nZ %-*s> "_f, 4, "ab"); }, "Z ab  > ", false},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.linha);
        for (std::size_t livre = c.linha.size() + 5; livre <= c.linha.size() + 160; ++livre) {
            SCOPED_TRACE(livre);
            std::string saida;
            abretela(escolhemodo(c.terminal, "1", "UTF-8", "xterm"), &saida);
            const std::string enche(TAM_SAIDA - livre, 'x');
            printf("%s"_f, enche.c_str());
            c.escreve(longo);
            EXPECT_EQ(tomalinha(), c.linha);
            descarrega();
            EXPECT_EQ(saida, enche + "Erro\n");
        }
    }
}

// Wherever the buffer stands when a format's pieces and fields come, up to its very last byte,
// what goes out is exactly what was written.
TEST(Console, ShortPiecesAtTheEndOfTheBufferGoOutExactly) {
    const std::string longo(100, 'n');  // longer than a name: copied byte by byte
    for (std::size_t antes = TAM_SAIDA - 36; antes <= TAM_SAIDA + 4; ++antes) {
        SCOPED_TRACE(antes);
        std::string saida;
        abretela(escolhemodo(false, nullptr, "UTF-8", nullptr), &saida);
        const std::string enche(antes, 'x');
        printf("%s"_f, enche.c_str());
        printf("%d/%d:%s.%-3s|%02d\n"_f, 5, 3, "ab", "c", 7);
        printf("%s|%6li|%d\n"_f, longo.c_str(), 131072L, -12);
        printf("#"_f);
        descarrega();
        EXPECT_EQ(saida, enche + "5/3:ab.c  |07\n" + longo + "|131072|-12\n#");
    }
}

// Every kind of move the writer makes (a short piece and a long one, a name in its entry whole or
// byte by byte, Latin letters, a control character on a terminal, padding short and long, zeros,
// the longest number, a width given at run time), at every position up to the buffer's last
// byte and past it, in every rendering: what goes out is what the same formats write into an
// empty buffer, and, in a test build, no move leaves the room it was counted (escrita.h: FOLGA).
TEST(Console, EveryKindOfFieldWritesWithinTheBufferAtEveryPositionNearItsEnd) {
    struct entrada {
        char nome[33];
        char ext[13];
    };
    static const entrada e[] = {{"carta", "txt"},
                                {"abcdefghijklmnopqrstuvwxyz012345", "abcdefghijkl"},
                                {"rel\xC3\xA1t\xC3\xB3rio", "\xC3\xA7"},
                                {"x\x1b[2J\xC2\x9B\x9B", "\x7f"}};
    auto formatos = [] {
        for (const entrada& x : e) {
            cprintf("%-9s%-3s     %6li  %d/%d/%d  %02d:%02d\r\n"_f, x.nome, x.ext, 131072L, 3, 1,
                    2027, 9, 5);
            printf("\xC3\xC4\xC4%s|%9s|%-20s|%s\n"_f, x.nome, x.ext, x.nome,
                   std::string_view(x.ext));
        }
        printf("Erro: Subdiretorio %s.%s nao existe na estrutura.\n"_f, "docs", "");
        printf("[%016d][%ld][%-18d][%*s][%0*d]\n"_f, -42, LONG_MIN, 7, 19, "ab", 17, 5);
        printf("%ld%d\n"_f, LONG_MIN, INT_MIN);
        printf("%-5s|%9s\n"_f, std::string("ab"), std::string_view("cd"));
    };
    const modotela modos[] = {escolhemodo(false, nullptr, "UTF-8", nullptr),
                              escolhemodo(false, nullptr, "ANSI_X3.4-1968", nullptr),
                              escolhemodo(true, nullptr, "UTF-8", "xterm"),
                              escolhemodo(true, nullptr, "ANSI_X3.4-1968", "xterm")};
    for (const modotela& m : modos) {
        std::string sozinho;
        abretela(m, &sozinho);
        formatos();
        fechatela();
        for (std::size_t antes = TAM_SAIDA - 400; antes <= TAM_SAIDA + 20; ++antes) {
            SCOPED_TRACE(antes);
            const std::string enche(antes, 'x');
            std::string saida;
            abretela(m, &saida);
            escrevetexto(enche);
            formatos();
            fechatela();
            ASSERT_EQ(saida, enche + sozinho);
        }
    }
}

// A text longer than the whole buffer, in a format: written whole, with what comes around it.
TEST(Console, ATextLongerThanTheBufferIsWrittenWhole) {
    const std::string longo(TAM_SAIDA * 2 + 7, 'n');
    std::string saida;
    abretela(modotela{}, &saida);
    printf("a"_f);
    printf("[%s][%-3s]%d\n"_f, longo, "b", 42);
    fechatela();
    EXPECT_EQ(saida, "a[" + longo + "][b  ]42\n");
}

// Typed text reaches a terminal with its control characters as "?"; a pipe gets it as typed.
TEST(Console, ControlCharactersOfTypedTextShowAsQuestionMarksOnATerminal) {
    const std::string nome = "x\x1b[2J\t\x7f\xC2\x9B\xC3\xA7\x82";
    auto mostra = [&](const modotela& m) {
        std::string saida;
        abretela(m, &saida);
        printf("%s."_f, nome.c_str());
        cprintf("%s\r\n"_f, nome.c_str());
        ecoatexto(nome);
        fechatela();
        return saida;
    };
    const std::string crua = nome + "." + nome + "\n" + nome;
    EXPECT_EQ(mostra(escolhemodo(false, nullptr, "UTF-8", "xterm")), crua);
    EXPECT_EQ(mostra(escolhemodo(false, nullptr, "ANSI_X3.4-1968", "xterm")), crua);
    // In UTF-8 U+009B (C2 9B) is one control character, and a lone 82 none; to a terminal of
    // 8-bit characters 9B and 82 are each one, and C2 is a letter.
    EXPECT_EQ(mostra(escolhemodo(true, "1", "UTF-8", "xterm")),
              "x?[2J???\xC3\xA7\x82.x?[2J???\xC3\xA7\x82\r\nx?[2J???\xC3\xA7\x82");
    EXPECT_EQ(mostra(escolhemodo(true, "1", "ANSI_X3.4-1968", "dumb")),
              "x?[2J??\xC2?\xC3\xA7?.x?[2J??\xC2?\xC3\xA7?\r\nx?[2J??\xC2?\xC3\xA7?");
}

// Lines from outside (a web page's address, an opened file's name): the terminal's rule in
// UTF-8 whatever the rendering, before the console is opened too, each line end kept.
TEST(Console, LinesFromOutsideShowTheirControlCharactersAsQuestionMarks) {
    const std::string crua =
        "zuno: a\x1b]8;;http://x\x1b\\b\x07.json: not JSON\r\n\xC2\x9B\xC3\xA7\n";
    const std::string vista = "zuno: a?]8;;http://x?\\b?.json: not JSON?\n?\xC3\xA7\n";
    EXPECT_EQ(linhasdefora(crua), vista);
    std::string saida;
    abretela(escolhemodo(false, nullptr, "ANSI_X3.4-1968", nullptr), &saida);
    EXPECT_EQ(linhasdefora(crua), vista);
    fechatela();
    EXPECT_EQ(linhasdefora(""), "");
    // To a terminal of 8-bit characters: 9B is a control, C2 a letter.
    EXPECT_EQ(linhasdefora(crua, false),
              "zuno: a?]8;;http://x?\\b?.json: not JSON?\n\xC2?\xC3\xA7\n");
}
// A name in its entry, an array that can be read whole, is written as the same text given by a
// pointer: whatever its length, its control characters, its bytes above ASCII, in every mode.
TEST(Console, ANameInItsEntryIsWrittenAsTheSameTextByPointer) {
    struct entrada {
        char nome[33];
        char ext[13];
    };
    const std::string nomes[] = {"",
                                 "a",
                                 "d9",
                                 "carta",
                                 "abcdefgh",
                                 "abcdefghijklmno",
                                 "abcdefghijklmnop",
                                 "abcdefghijklmnopqrstuvwxyz012345",
                                 "m\xC3\xBAsica",
                                 "a\xC3\xA7"
                                 "a\xC3\xAD",
                                 "rel\xC3\xA1t\xC3\xB3rio",
                                 "x\x1b[2J",
                                 "abcdefghijklmn\x7f",
                                 "\x7f",
                                 "abc\xC2\x9B"
                                 "d",
                                 "\x82\xB0",
                                 "ab\xC3",
                                 "e\xCC\x81t\xC3\xA9",
                                 "\xE4\xB8\xAD\xE6\x96\x87",
                                 "\xCB\x86\xC2\xA0\xC3\xBF",
                                 "~ !"};
    const modotela modos[] = {escolhemodo(false, nullptr, "UTF-8", nullptr),
                              escolhemodo(false, nullptr, "ANSI_X3.4-1968", nullptr),
                              escolhemodo(true, nullptr, "UTF-8", "xterm"),
                              escolhemodo(true, nullptr, "ANSI_X3.4-1968", "xterm")};
    for (const modotela& m : modos) {
        for (const std::string& nome : nomes) {
            SCOPED_TRACE(nome);
            entrada e{};
            nome.copy(e.nome, sizeof e.nome - 1);
            nome.substr(0, sizeof e.ext - 1).copy(e.ext, sizeof e.ext - 1);
            std::string doarray, doponteiro;
            abretela(m, &doarray);
            cprintf("%-9s%-3s|%s.%s|\r\n"_f, e.nome, e.ext, e.nome, e.ext);
            fechatela();
            const char* nomep = e.nome;
            const char* extp = e.ext;
            abretela(m, &doponteiro);
            cprintf("%-9s%-3s|%s.%s|\r\n"_f, nomep, extp, nomep, extp);
            fechatela();
            EXPECT_EQ(doarray, doponteiro);
        }
    }
}

}  // namespace
}  // namespace zuno
