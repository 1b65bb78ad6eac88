/*
 * Drives the shell with typed sessions to build a volume, then checks the JSON text that
 * escrevevolume gives and what levolume makes of good and bad texts. The volume, its granule
 * table, the clock and the run's character rule are global state, so the fixture fixes the clock
 * before a test and empties the volume after it. Round trips compare text with text; refusals
 * compare the exact message, column included, and then write the volume again to show that it did
 * not move. The remaining cases exercise the name escape and the quick test for a volume file.
 */
#include "volume/imagem.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/entrada/leitor.h"
#include "platform/saida/console.h"
#include "platform/sistema/relogio.h"
#include "shell/shell.h"
#include "volume/granulos.h"
#include "volume/verifica.h"
#include "volume/volume.h"

namespace zuno {
namespace {

// A session typed in the C locale (or in UTF-8), its output thrown away.
void digita(const std::string& linhas, bool utf8 = false) {
    std::string saida;
    // The third argument is the name of the character set: "ANSI_X3.4-1968" is what the C locale
    // reports on Linux, and makes every byte a character. The choice outlasts fechatela, and tests
    // rely on that: `digita("")` types nothing and serves only to switch the rule under which
    // later calls run.
    abretela(escolhemodo(false, nullptr, utf8 ? "UTF-8" : "ANSI_X3.4-1968", nullptr), &saida);
    leitor l(linhas);
    rodashell(l, false);
    // Closed while `saida` is still alive, because abretela was given its address.
    fechatela();
}

// The clock and the volume outlive a test, so the fixture owns their reset. Without the fixed
// clock no expected text could spell out dates and times.
class Imagem : public testing::Test {
protected:
    // The initializers are not in reading order: year, day, month, then minute, hour, hundredths,
    // seconds. So {1999, 5, 3} and {7, 9, 25, 0} come out as "1999-03-05" and "09:07:00.25" in the
    // text below.
    void SetUp() override { fixarelogio(date{1999, 5, 3}, time{7, 9, 25, 0}); }
    // Empties the volume too, so that entries typed by one test cannot clash with those of the
    // next.
    void TearDown() override {
        soltarelogio();
        iniciavolume();
    }
};

// The line "600" answers criaa's question about the size. The directory takes granule 0, so the
// file's chain is 1 and 2, as 600 bytes need two granules.
TEST_F(Imagem, WritesTheDocumentedLayout) {
    digita("criad docs\ncriaa docs\\carta.txt\n600\n");
    // Compares the whole text, spaces and line ends included, so any change of layout fails here
    // even when the JSON would still mean the same.
    EXPECT_EQ(escrevevolume(),
              "{\n"
              "  \"format\": \"zuno-volume\",\n"
              "  \"version\": 1,\n"
              "  \"limits\": \"bytes\",\n"
              "  \"directories\": [\n"
              "    {\n"
              "      \"name\": \"docs\", \"ext\": \"\", \"date\": \"1999-03-05\", \"time\": "
              "\"09:07:00.25\", \"granule\": 0,\n"
              "      \"directories\": [],\n"
              "      \"files\": [\n"
              "        {\"name\": \"carta\", \"ext\": \"txt\", \"date\": \"1999-03-05\", \"time\": "
              "\"09:07:00.25\", \"size\": 600, \"granules\": [1, 2]}\n"
              "      ]\n"
              "    }\n"
              "  ],\n"
              "  \"files\": []\n"
              "}\n");
}

// Names that are not UTF-8, control bytes, empty names, holes in the granule table and chains
// that skip them: the text read back writes the same text, and the table and lists are the
// same ones.
TEST_F(Imagem, ReadsBackWhatItWrote) {
    // The first session deletes `b` after a later file was stored, which leaves a hole, and ends
    // with a file whose name is empty. "ocupação" is 8 characters but 10 bytes, so its session
    // needs `utf8` true. The last one goes down to paths of ten components, the deepest a volume
    // takes.
    const struct {
        const char* sessao;
        bool utf8;
    } casos[] = {
        {"criad a\ncriad b\ncriaa a\\x.t\n2000\ndeletad b\ncriaa y\n1500\ncriaa \n1\n", false},
        {"criad caf\xE9\ncriaa caf\xE9\\\x01\x1b[2J.\xFF\xFE\n7\ncriad \xC3\xA7\xC3\xA3o\n", false},
        {"criad ocupa\xC3\xA7\xC3\xA3o\ncriaa "
         "ocupa\xC3\xA7\xC3\xA3o\\\xF0\x9F\x98\x80.\xE4\xB8\xAD\n9\n",
         true},
        {"criad a\ncriad a\\b\ncriad a\\b\\c\ncriad a\\b\\c\\d\ncriad a\\b\\c\\d\\e\n"
         "criad a\\b\\c\\d\\e\\f\ncriad a\\b\\c\\d\\e\\f\\g\ncriad a\\b\\c\\d\\e\\f\\g\\h\n"
         "criad a\\b\\c\\d\\e\\f\\g\\h\\i\ncriad a\\b\\c\\d\\e\\f\\g\\h\\i\\j\n"
         "criaa a\\b\\c\\d\\e\\f\\g\\h\\i\\k\n131072\n",
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sessao);
        digita(c.sessao, c.utf8);
        const std::string texto = escrevevolume();
        // A copy taken before iniciavolume, since both it and levolume write over `granulos`.
        // Comparing the table itself also covers entries that belong to no chain, which the text
        // does not list.
        int16_t tabela[NUM_GRAN];
        std::copy(granulos, granulos + NUM_GRAN, tabela);
        // Starts the reading from an empty volume, so that nothing left in memory can pass for
        // something read from the text.
        iniciavolume();
        std::string erro;
        ASSERT_TRUE(levolume(texto, erro)) << erro << "\n" << texto;
        // The volume is checked under the rule it was typed with: counted in bytes, the 10-byte
        // name of the third session would break the limit of 8.
        EXPECT_EQ(verificavolume(c.utf8), "");
        EXPECT_TRUE(std::equal(tabela, tabela + NUM_GRAN, granulos));
        EXPECT_EQ(escrevevolume(), texto);
    }
}

// An invalid sequence is escaped byte by byte, never as a whole: F4 90 80 80 has the shape of one
// four-byte character but gives four escapes. Each case is then read back, since the escape must
// lose nothing.
TEST_F(Imagem, EscapesBytesThatAreNotUtf8) {
    const struct {
        const char* bytes;
        const char* texto;
    } casos[] = {
        {"caf\xE9", "caf\\xE9"},
        {"\xC3\xA7", "\xC3\xA7"},                      // valid UTF-8 stays as it is
        {"\xC3", "\\xC3"},                             // a sequence cut short
        {"\xC0\xAF", "\\xC0\\xAF"},                    // an overlong form
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\x01\x7F", "\x01\x7F"},  // control bytes are UTF-8; JSON escapes them itself
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(escapanome(c.bytes), c.texto);
        std::string volta;
        EXPECT_TRUE(desescapanome(c.texto, volta));
        EXPECT_EQ(volta, c.bytes);
    }
    std::string bytes;
    EXPECT_TRUE(desescapanome("caf\\xe9", bytes));  // either case of hex digit
    EXPECT_EQ(bytes, "caf\xE9");
    // In order: nothing after the backslash, no digits, one digit only, a digit that is not hex,
    // another letter than "x", and a doubled backslash, which is no way to write a single one.
    for (const char* mau : {"a\\", "a\\x", "a\\xE", "a\\xG0", "a\\n", "\\\\"}) {
        SCOPED_TRACE(mau);
        EXPECT_FALSE(desescapanome(mau, bytes));
    }
}

// A file made in a UTF-8 run is measured by its own "limits", whatever the run that reads it.
TEST_F(Imagem, MeasuresNamesAsTheFileSays) {
    // Eight characters but ten bytes, so the name fits the limit of 8 under one rule and breaks it
    // under the other.
    digita("criad ocupa\xC3\xA7\xC3\xA3o\n", true);
    std::string texto = escrevevolume();
    // An ASSERT, because the replace further down uses the position found for this same string,
    // and would throw if it were absent.
    ASSERT_NE(texto.find("\"limits\": \"utf-8\""), std::string::npos);
    digita("");  // this run counts bytes
    std::string erro;
    EXPECT_TRUE(levolume(texto, erro)) << erro;
    EXPECT_NE(escrevevolume().find("\"limits\": \"utf-8\""), std::string::npos)
        << "a name of 10 bytes must not be saved as fitting in bytes";
    // Only the word after "limits" changes, so the refusal can come from nothing but the rule the
    // file declares. The column is where the name's value begins: six spaces and `"name": ` take
    // 14 columns, so it is 15.
    const std::string emutf8 = "\"limits\": \"utf-8\"";
    texto.replace(texto.find(emutf8), emutf8.size(), "\"limits\": \"bytes\"");
    EXPECT_FALSE(levolume(texto, erro));
    EXPECT_EQ(erro, "at line 7, column 15: directory 1 in \\: name: longer than 8 characters");

    // The file's "limits" are the volume's own, kept whatever the run that writes it back, and
    // a refused file leaves the volume's as they were.
    digita("criad docs\n", true);
    // A plain ASCII name would fit in bytes, yet the text says "utf-8" because the run that made
    // it counts characters. Reading it in a run that counts bytes must not turn it into "bytes".
    const std::string ascii = escrevevolume();
    ASSERT_NE(ascii.find("\"limits\": \"utf-8\""), std::string::npos);
    digita("");
    EXPECT_TRUE(levolume(ascii, erro)) << erro;
    EXPECT_EQ(escrevevolume(), ascii);
    EXPECT_FALSE(levolume("{}", erro));
    EXPECT_EQ(escrevevolume(), ascii);
}

// Each bad text is refused with its message, and the volume in memory stays as it was.
TEST_F(Imagem, RefusesABadTextAndKeepsTheVolume) {
    // These 59 characters come before whatever `vol` is given, and the expected columns count on
    // it: a `"directories": ` placed first has its value at column 59 + 15 + 1 = 75. Changing this
    // text, or `d0` or `vazio`, shifts the columns in the table.
    const std::string cabeca =
        "{\"format\": \"zuno-volume\", \"version\": 1, \"limits\": \"bytes\", ";
    auto vol = [&](const std::string& resto) { return cabeca + resto + "}"; };
    const std::string d0 = R"("name": "a", "ext": "", "date": "1999-03-05", "time": "09:07:00.00")";
    // `dir` and `arq` do the same work; the two names only tell the reader which kind of entry a
    // case builds.
    auto dir = [&](const std::string& resto) { return "{" + d0 + ", " + resto + "}"; };
    auto arq = [&](const std::string& resto) { return "{" + d0 + ", " + resto + "}"; };
    const std::string vazio = R"("directories": [], "files": [])";
    // The place depends on the fault: a missing field points at the start of the object that lacks
    // it, an unknown one at its key, a bad value at the value. An entry is called "directory 1 in
    // \" until its name and extension are accepted, and by its path ("a\") after that. Faults
    // found by checking the volume as a whole, such as a chain that does not rise, say "broken
    // volume" and carry no line or column.
    const struct {
        std::string texto;
        const char* erro;
    } casos[] = {
        {"",
         "at line 1, column 1: not JSON: syntax error while parsing value - unexpected end of "
         "input; expected '[', '{', or a literal"},
        {"{\n  \"format\": \"zuno-volume\",\n  x\n}",
         "at line 3, column 3: not JSON: syntax error while parsing object key - invalid literal; "
         "expected string literal"},
        {"[]", "at line 1, column 1: not a zuno volume: no \"format\": \"zuno-volume\""},
        {R"({"format": "other"})",
         "at line 1, column 12: not a zuno volume: no \"format\": \"zuno-volume\""},
        {R"({"format": "zuno-volume", "version": 2})",
         "at line 1, column 38: version 2: this zuno reads version 1"},
        {R"({"format": "zuno-volume"})",
         "at line 1, column 1: no version: this zuno reads version 1"},
        {vol(R"("directories": [])"), "at line 1, column 1: no field \"files\""},
        {vol(vazio + R"(, "extra": 1)"), "at line 1, column 92: unknown field \"extra\""},
        {R"({"format": "zuno-volume", "version": 1, "limits": "latin-1", )" + vazio + "}",
         "at line 1, column 51: limits: neither \"utf-8\" nor \"bytes\""},
        {vol(R"("directories": {}, "files": [])"),
         "at line 1, column 75: directories: not an array"},
        {vol(R"("directories": [1], "files": [])"),
         "at line 1, column 76: directory 1 in \\: not an object"},
        {vol(R"("directories": [)" + dir(R"("granule": 0, "files": [])") + R"(], "files": [])"),
         "at line 1, column 76: a\\: no field \"directories\""},
        {vol(R"("directories": [)" + dir(R"("granule": "0", )" + vazio) + R"(], "files": [])"),
         "at line 1, column 157: a\\: granule: not a whole number"},
        {vol(R"("directories": [)" + dir(R"("granule": 256, )" + vazio) + R"(], "files": [])"),
         "at line 1, column 157: a\\: granule: 256 is not from 0 to 255"},
        {vol(R"("directories": [], "files": [)" + arq(R"("size": 0, "granules": [])") + "]"),
         "at line 1, column 167: a: size: 0 is not from 1 to 131072"},
        {vol(R"("directories": [], "files": [)" + arq(R"("size": 600, "granules": [1])") + "]"),
         "at line 1, column 184: a: granules: 1 granules for a size of 600, which takes 2"},
        {vol(R"("directories": [], "files": [)" + arq(R"("size": 600, "granules": [2, 1])") + "]"),
         "broken volume: RAIZ\\a.: chain does not rise"},
        {vol(R"("directories": [], "files": [)" + arq(R"("size": 9, "granules": [5])") + ", " +
             arq(R"("size": 9, "granules": [5])") + "]"),
         "at line 1, column 282: a: granules[0]: granule 5 in two chains"},
        {vol(R"("directories": [], "files": [)" + arq(R"("size": 9, "granules": [5])") + ", " +
             arq(R"("size": 9, "granules": [6])") + "]"),
         "broken volume: RAIZ files: two entries named a"},
        {vol(R"("directories": [{"name": "abcdefghi", "ext": "", "date": "1999-03-05", )"
             R"("time": "09:07:00.00", "granule": 0, )" +
             vazio + R"(}], "files": [])"),
         "at line 1, column 85: directory 1 in \\: name: longer than 8 characters"},
        {vol(R"("directories": [{"name": "a", "ext": "abcd", "date": "1999-03-05", )"
             R"("time": "09:07:00.00", "granule": 0, )" +
             vazio + R"(}], "files": [])"),
         "at line 1, column 97: directory 1 in \\: ext: longer than 3 characters"},
        {vol(R"("directories": [{"name": "a.b", "ext": "", "date": "1999-03-05", )"
             R"("time": "09:07:00.00", "granule": 0, )" +
             vazio + R"(}], "files": [])"),
         "at line 1, column 85: directory 1 in \\: name: holds a dot, a backslash, a line end or a "
         "NUL byte"},
        {vol(R"("directories": [{"name": "a\\xZZ", "ext": "", "date": "1999-03-05", )"
             R"("time": "09:07:00.00", "granule": 0, )" +
             vazio + R"(}], "files": [])"),
         "at line 1, column 85: directory 1 in \\: name: a backslash that does not begin \\xHH"},
        {vol(R"("directories": [{"name": "a\u0000", "ext": "", "date": "1999-03-05", )"
             R"("time": "09:07:00.00", "granule": 0, )" +
             vazio + R"(}], "files": [])"),
         "at line 1, column 85: directory 1 in \\: name: holds a dot, a backslash, a line end or a "
         "NUL byte"},
        {vol(R"("directories": [{"name": "a", "ext": "", "date": "1999-02-29", )"
             R"("time": "09:07:00.00", "granule": 0, )" +
             vazio + R"(}], "files": [])"),
         "at line 1, column 109: a\\: date: no such day"},
        {vol(R"("directories": [{"name": "a", "ext": "", "date": "5/3/1999", )"
             R"("time": "09:07:00.00", "granule": 0, )" +
             vazio + R"(}], "files": [])"),
         "at line 1, column 109: a\\: date: not a date written YYYY-MM-DD"},
        {vol(R"("directories": [{"name": "a", "ext": "", "date": "1999-03-05", )"
             R"("time": "24:00:00.00", "granule": 0, )" +
             vazio + R"(}], "files": [])"),
         "at line 1, column 131: a\\: time: no such time of day"},
    };
    // The volume must hold something, or a refusal that wrongly emptied it would go unnoticed.
    digita("criad keep\ncriaa keep\\f\n700\n");
    const std::string antes = escrevevolume();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        std::string erro;
        EXPECT_FALSE(levolume(c.texto, erro));
        EXPECT_EQ(erro, c.erro);
        // Checked after each case, not once at the end, so that a text which disturbs the volume
        // is the one named by the trace.
        EXPECT_EQ(escrevevolume(), antes);
        EXPECT_EQ(verificavolume(), "");
    }
}

// What the parser takes but a volume may not hold, each refused in one line that tells where
// and echoes no more than a short, harmless prefix of the file: a value nested too deep to walk
// (the limit is 64 levels, the whole text counted), a key twice in one object (as the parser
// decodes it: "\u0073ize" is "size"), a number that no 64-bit integer holds, a long key or
// value, and control characters, which would reach the terminal through the message.
TEST_F(Imagem, RefusesWhatNoVolumeHoldsInOneShortLine) {
    const std::string cabeca =
        "{\"format\": \"zuno-volume\", \"version\": 1, \"limits\": \"bytes\", ";
    auto vol = [&](const std::string& resto) { return cabeca + resto + "}"; };
    auto vezes = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += s;
        return r;
    };
    // `n` arrays, one inside another. The object around the whole text is a level too, so under
    // "extra" 63 of them reach exactly 64 and pass the depth check, to be refused as an unknown
    // field, while 64 are one too many.
    auto listas = [&](int n) { return vezes("[", n) + vezes("]", n); };
    const std::string vazio = R"("directories": [], "files": [])";
    const std::string e0 = R"("ext": "", "date": "1999-03-05", "time": "09:07:00.00")";
    auto arq = [&](const std::string& nome, int g) {
        return "{\"name\": \"" + nome + "\", " + e0 + ", \"size\": 9, \"granules\": [" +
               std::to_string(g) + "]}";
    };
    const std::string k3000(3000, 'k');
    // The depth columns point at the bracket that opens level 65: in the second case each `{"x": `
    // takes 6 columns from column 16, and 16 + 63 * 6 = 394. The key `q\"\\,` holds an escaped
    // quote, a backslash and a comma, which must not throw off the search for the second "size".
    // Of the large numbers, 400 digits overflow even a double, while twenty nines fit a double but
    // pass 18446744073709551615, the largest unsigned 64-bit integer.
    const struct {
        std::string texto;
        const char* erro;
    } casos[] = {
        {R"({"format": "zuno-volume", "version": )" + listas(100000) + "}",
         "at line 1, column 101: nested deeper than 64 levels"},
        {vol("\"files\": [],\n\"directories\": " + vezes(R"({"x": )", 100000) + "1" +
             vezes("}", 100000)),
         "at line 2, column 394: nested deeper than 64 levels"},
        {vol(vazio + ", \"extra\": " + listas(63)),
         "at line 1, column 92: unknown field \"extra\""},
        {vol(vazio + ", \"extra\": " + listas(64)),
         "at line 1, column 164: nested deeper than 64 levels"},
        {"{\n\"format\": \"zuno-volume\",\n\"version\": 1,\n  \"version\": 1}",
         "at line 4, column 3: \"version\" twice"},
        {vol("\"directories\": [],\n\"files\": [\n{\"name\": \"a\", " + e0 +
             ", \"size\": 9,\n \"granules\": [1], \"q\\\"\\\\,\": 0, \"size\": 600}]"),
         "at line 4, column 32: \"size\" twice"},
        {vol(vazio + R"(, "\u0066iles": [])"), "at line 1, column 92: \"files\" twice"},
        {R"({"format": "zuno-volume", "version": )" + std::string(400, '7') + "}",
         "at line 1, column 38: a number too large"},
        {vol("\"files\": [],\n \"directories\": [{\"name\": \"a\", " + e0 +
             ", \"granule\": 99999999999999999999, " + vazio + "}]"),
         "at line 2, column 99: a number too large"},
        {vol(vazio + ", \"" + k3000 + "\": 1"),
         "at line 1, column 92: unknown field \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...\""},
        {R"({"format": "zuno-volume", "version": ")" + k3000 + "\"}",
         "at line 1, column 38: version \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...\": this zuno "
         "reads version 1"},
        {R"({"format": "zuno-volume", "version": [1]})",
         "at line 1, column 38: version [...]: this zuno reads version 1"},
        {R"({"format": "zuno-volume", "version": {"a": 1}})",
         "at line 1, column 38: version {...}: this zuno reads version 1"},
        // In a run of 8-bit characters, as this one: U+009B is C2 and the control 9B.
        {vol(vazio + R"(, "\u001b[2J\u007f\u009b": 1)"),
         "at line 1, column 92: unknown field \"?[2J?\xC2?\""},
        {R"({"format": "zuno-volume", "version": "\u001b]0;x\u0007"})",
         "at line 1, column 38: version \"?]0;x?\": this zuno reads version 1"},
        {vol("\"directories\": [], \"files\": [" + arq("\\u001b[2J", 5) + ", " +
             arq("\\u001b[2J", 6) + "]"),
         "broken volume: RAIZ files: two entries named ?[2J"},
        {vol("\"directories\": [], \"files\": [" + arq("\\\\x9B", 5) + ", " + arq("\\\\x9B", 6) +
             "]"),
         "broken volume: RAIZ files: two entries named ?"},
    };
    // Besides filling the volume, this sets the run to 8-bit characters, which the expected
    // "\xC2?" for U+009B depends on.
    digita("criad keep\ncriaa keep\\f\n700\n");
    const std::string antes = escrevevolume();
    for (const auto& c : casos) {
        // Cut to 200 characters, as some of these texts run to hundreds of thousands and would
        // bury the failure.
        SCOPED_TRACE(c.texto.substr(0, 200));
        std::string erro;
        EXPECT_FALSE(levolume(c.texto, erro));
        EXPECT_EQ(erro, c.erro);
        EXPECT_EQ(escrevevolume(), antes);
        EXPECT_EQ(verificavolume(), "");
    }
    // An unknown field of no name is pointed at as any other; a BOM takes no column, in the
    // parser's places (the end of what it read) as in zuno's (the start of a token).
    std::string fora;
    EXPECT_FALSE(levolume(vol(vazio + R"(, "": 1)"), fora));
    EXPECT_EQ(fora, "at line 1, column 92: unknown field \"\"");
    // The two texts fail by different routes: the first place comes from the parser and is the
    // last character of the unexpected string, column 23; the second is the start of the repeated
    // key, column 15. Both must be the same with and without the three bytes of the BOM.
    for (const char* bom : {"", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(*bom ? "with a BOM" : "without");
        EXPECT_FALSE(levolume(bom + std::string(R"({"format" "zuno-volume"})"), fora));
        EXPECT_EQ(fora,
                  "at line 1, column 23: not JSON: syntax error while parsing object "
                  "separator - unexpected string literal; expected ':'");
        EXPECT_FALSE(levolume(bom + std::string(R"({"format": 1, "format": 2})"), fora));
        EXPECT_EQ(fora, "at line 1, column 15: \"format\" twice");
    }

    // In a UTF-8 run U+009B is one control character, one "?".
    digita("", true);
    std::string erro;
    EXPECT_FALSE(levolume(vol(vazio + R"(, "\u001b[2J\u007f\u009b": 1)"), erro));
    EXPECT_EQ(erro, "at line 1, column 92: unknown field \"?[2J??\"");
}

// The limits on counts and depth, built up from a sound volume.
TEST_F(Imagem, RefusesWhatTheLimitsForbid) {
    std::string nove;  // nine directories in the root
    // Each directory has its own name and its own granule, so their number is the only thing
    // wrong.
    for (int i = 0; i < 9; ++i) {
        nove += std::string(i ? ", " : "") + "{\"name\": \"d" + std::to_string(i) +
                R"(", "ext": "", "date": "1999-03-05", "time": "09:07:00.00", "granule": )" +
                std::to_string(i) + R"(, "directories": [], "files": []})";
    }
    std::string erro;
    EXPECT_FALSE(levolume(R"({"format": "zuno-volume", "version": 1, "limits": "bytes", )"
                          R"("directories": [)" +
                              nove + R"(], "files": []})",
                          erro));
    EXPECT_EQ(erro, "at line 1, column 75: directories: 9 directories, more than 8");

    // Eleven nested directories: the eleventh lies deeper than any path reaches.
    std::string fundo = R"("directories": [], "files": [])";
    // Built from the inside out: each turn wraps the text so far in one more directory, and the
    // closing `"files": []` completes the object around it. The granules run from 10 at the bottom
    // to 0 at the top, so none is used twice.
    for (int i = 10; i >= 0; --i)
        fundo = R"("directories": [{"name": "n", "ext": "", "date": "1999-03-05", )"
                R"("time": "09:07:00.00", "granule": )" +
                std::to_string(i) + ", " + fundo + "}], \"files\": []";
    EXPECT_FALSE(levolume(
        R"({"format": "zuno-volume", "version": 1, "limits": "bytes", )" + fundo + "}", erro));
    // The fault is laid on the tenth directory, the one that holds an entry too deep. Each level
    // adds 100 columns and the first directory opens at column 76, so the tenth opens at 76 + 9 *
    // 100 = 976.
    EXPECT_EQ(
        erro,
        "at line 1, column 976: n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\: entries deeper than a path of 10 "
        "components reaches");
}

// A volume file given as a script is told from any script: no command line begins with "{".
TEST_F(Imagem, TellsAVolumeFileFromAScript) {
    struct caso {
        const char* inicio;
        bool volume;
    };
    // The first two texts stop before the object closes, since only the opening bytes of a file
    // are given and they need not be whole JSON. A BOM and spaces before the brace are passed
    // over. Neither a brace with another format nor the word "zuno-volume" in a command is enough.
    const caso casos[] = {
        {"{\n  \"format\": \"zuno-volume\",\n  \"version\": 1,", true},
        {"\xEF\xBB\xBF  {\"format\": \"zuno-volume\"", true},
        {"criad docs\nverd\n", false},
        {"{\"format\": \"zip\"}", false},
        {"criad zuno-volume", false},
        {"", false},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.inicio);
        EXPECT_EQ(pareceimagem(c.inicio), c.volume);
    }
}

}  // namespace
}  // namespace zuno
