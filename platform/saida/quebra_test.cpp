#include "platform/saida/quebra.h"

#include <gtest/gtest.h>

#include <string>

namespace zuno {
namespace {

TEST(Quebra, BreaksOnlyWhereTheTerminalWouldCutAWord) {
    struct caso {
        const char* texto;
        std::size_t largura;
        bool utf8;
        const char* esperado;
        fileira antes;   // the row the text follows
        fileira depois;  // the row it leaves
    };
    const caso casos[] = {
        // A line of the whole width, and one that ends at the edge: nothing to break, and the
        // next line is measured from the left edge.
        {"abc defg", 8, false, "abc defg", {}, {8, true}},
        {"abc defg\nhij klmno", 8, false, "abc defg\nhij\nklmno", {}, {5, true}},
        {"abc defgh", 8, false, "abc\ndefgh", {}, {5, true}},
        {"abc\r\ndefg hij\r\n", 8, false, "abc\r\ndefg hij\r\n", {}, {}},
        // Every break of a long line, each at the space before the word that did not fit; a
        // space in the last column is the terminal's edge between two words already.
        {"verset [path\\]arquivo   -> mostra granulos ocupados pelo arquivo",
         20,
         false,
         "verset\n[path\\]arquivo   -> mostra granulos\nocupados pelo\narquivo",
         {},
         {7, true}},
        // A word wider than the whole row is the terminal's to cut, where it is.
        {"ab cdefghij", 7, false, "ab cdefghij", {}, {4, true}},
        {"          \x1b[93m\xE2\x96\x93\x1b[97m\xE2\x96\x91\xE2\x96\x91\xE2\x96\x91",
         12,
         true,
         "          \x1b[93m\xE2\x96\x93\x1b[97m\xE2\x96\x91\xE2\x96\x91\xE2\x96\x91",
         {},
         {2, true}},
        // The terminal's edge between two words: the word after it is whole already, and the
        // spaces that reach past the edge start the next row, as the terminal has them.
        {"abcdefg hi", 7, false, "abcdefg hi", {}, {3, true}},
        {"abcde   fg", 6, false, "abcde   fg", {}, {4, true}},
        // A row of spaces alone is not broken: it would only leave a blank row.
        {"      abcdef", 8, false, "      abcdef", {}, {4, true}},
        // Escape sequences take no column; one between the space and the word goes with the word.
        {"\x1b[93mabc\x1b[39m \x1b[2mdef\x1b[22m",
         7,
         false,
         "\x1b[93mabc\x1b[39m \x1b[2mdef\x1b[22m",
         {},
         {7, true}},
        {"\x1b[93mabc\x1b[39m \x1b[2mdef\x1b[22m",
         6,
         false,
         "\x1b[93mabc\x1b[39m\n\x1b[2mdef\x1b[22m",
         {},
         {3, true}},
        // clrscr's ESC [ H sends the cursor home.
        {"abcdef\x1b[H\x1b[2Jabc def", 7, false, "abcdef\x1b[H\x1b[2Jabc def", {}, {7, true}},
        // A tab goes to the next multiple of 8.
        {"mapa\t\t\t -> mostra tabela de granulos",
         43,
         false,
         "mapa\t\t\t -> mostra tabela\nde granulos",
         {},
         {11, true}},
        // Columns, not bytes: "maçã ocupação" is 13 columns in UTF-8 and 17 bytes; the
        // glyphs of the tree take one column each; a wide character two.
        {"ma\xC3\xA7\xC3\xA3 ocupa\xC3\xA7\xC3\xA3o",
         13,
         true,
         "ma\xC3\xA7\xC3\xA3 ocupa\xC3\xA7\xC3\xA3o",
         {},
         {13, true}},
        {"ma\xC3\xA7\xC3\xA3 ocupa\xC3\xA7\xC3\xA3o",
         13,
         false,
         "ma\xC3\xA7\xC3\xA3\nocupa\xC3\xA7\xC3\xA3o",
         {},
         {10, true}},
        {"\xE2\x94\x82  \xE2\x94\x94\xE2\x94\x80\xE2\x94\x80"
         "docs",
         10,
         true,
         "\xE2\x94\x82  \xE2\x94\x94\xE2\x94\x80\xE2\x94\x80"
         "docs",
         {},
         {10, true}},
        {"ab \xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97",
         7,
         true,
         "ab\n\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97",
         {},
         {6, true}},
        // A wide character that does not fit in the last column starts the next row.
        {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE4\xB8\xAD",
         7,
         true,
         "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE4\xB8\xAD",
         {},
         {2, true}},
        // After what came before: a space written already cannot become the line end; a row
        // wider than a terminal that has narrowed since stands at its edge.
        {"defgh ij", 8, false, "defgh ij", {4, true}, {4, true}},
        {" defgh", 8, false, "\ndefgh", {4, true}, {5, true}},
        {" ab", 8, false, " ab", {70, true}, {3, true}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(c.texto)) << " at "
                                        << c.largura << (c.utf8 ? " in UTF-8" : " in bytes"));
        std::string texto = c.texto;
        fileira f = c.antes;
        quebralinhas(texto.data(), texto.size(), c.largura, c.utf8, f);
        EXPECT_EQ(texto, c.esperado);
        EXPECT_EQ(f.colunas, c.depois.colunas);
        EXPECT_EQ(f.comtexto, c.depois.comtexto);
    }
}

// A line written out in two pieces, cut anywhere, as the stream may write it: the row goes on
// from one to the next, and the line breaks as a whole one does when the piece that holds the
// space holds the word up to its character past the edge too; else the terminal cuts the word.
TEST(Quebra, TheRowGoesOnFromOnePieceToTheNext) {
    const std::string linha = "       0 arquivo(s)       130560 bytes livres\n";  // 45 columns
    const std::string quebrada = "       0 arquivo(s)       130560 bytes\nlivres\n";
    const std::size_t espaco = linha.rfind(' ');
    const std::size_t alem = linha.find("livres") + 4;  // the "e" in column 44
    for (std::size_t corte = 0; corte <= linha.size(); ++corte) {
        SCOPED_TRACE(corte);
        std::string a = linha.substr(0, corte), b = linha.substr(corte);
        fileira f;
        quebralinhas(a.data(), a.size(), 43, false, f);
        quebralinhas(b.data(), b.size(), 43, false, f);
        EXPECT_EQ(a + b, corte <= espaco || corte > alem ? quebrada : linha);
        EXPECT_EQ(f.colunas, 0u);
    }
}

}  // namespace
}  // namespace zuno
