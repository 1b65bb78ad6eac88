/*
 * Runs short scripts of colour, print and clear calls under different output modes and compares
 * the exact bytes they produce. Each test gets a mode from escolhemodo, and escreve opens the
 * screen on a string, runs the script and closes it.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

namespace zuno {
namespace {

std::string escreve(const modotela& m, void (*f)()) {
    std::string saida;
    abretela(m, &saida);
    f();
    // Closed before the string is returned, since closing can still add bytes: the last test's
    // final \x1b[39m follows its only cprintf.
    fechatela();
    return saida;
}

void amostra() {
    textcolor(14);
    cprintf("\xB2");
    cprintf("\xB2");
    textcolor(15);
    cprintf("\xB0 %s\r\n", "\xB0\x82");  // the argument is typed text: never translated
    printf("Nao \x82 %s\n", "\x82");
    // On a colour terminal this sends nothing: the printf above already went out after \x1b[39m,
    // the default colour, which 7 shares.
    textcolor(7);
    cprintf("x\r\n");
    clrscr();
}

TEST(Console, PlainIsTextOnly) {
    modotela m = escolhemodo(false, nullptr, "ANSI_X3.4-1968");
    EXPECT_EQ(escreve(m, amostra), "\xB2\xB2\xB0 \xB0\x82\nNao \x82 \x82\nx\n");
}

TEST(Console, Utf8TranslatesOnlyTheSystemsOwnCharacters) {
    modotela m = escolhemodo(false, nullptr, "UTF-8");
    EXPECT_EQ(escreve(m, amostra),
              "\xE2\x96\x93\xE2\x96\x93\xE2\x96\x91 \xB0\x82\nNao \xC3\xA9 \x82\nx\n");
}

TEST(Console, TerminalSendsColourOnlyWhenItChanges) {
    modotela m = escolhemodo(true, nullptr, "UTF-8");
    EXPECT_EQ(escreve(m, amostra),
              "\x1b[93m\xE2\x96\x93\xE2\x96\x93\x1b[97m\xE2\x96\x91 \xB0\x82\r\n"
              "\x1b[39mNao \xC3\xA9 \x82\nx\r\n\x1b[H\x1b[2J");
}

TEST(Console, NoColorKeepsClearingAndLineEnds) {
    // The spelling "utf8" also turns translation on: \xB2 still becomes \xE2\x96\x93.
    modotela m = escolhemodo(true, "1", "utf8");
    EXPECT_FALSE(m.cor);
    EXPECT_EQ(escreve(m, amostra),
              "\xE2\x96\x93\xE2\x96\x93\xE2\x96\x91 \xB0\x82\r\nNao \xC3\xA9 \x82\nx\r\n\x1b[H\x1b[2J");
    EXPECT_TRUE(escolhemodo(true, "", "UTF-8").cor);  // an empty NO_COLOR does not count
}

TEST(Console, LeavesTheTerminalInItsDefaultColour) {
    modotela m = escolhemodo(true, nullptr, "UTF-8");
    EXPECT_EQ(escreve(m, [] {
                  textcolor(3);
                  cprintf("-");
              }),
              "\x1b[36m-\x1b[39m");
}

}  // namespace
}  // namespace zuno
