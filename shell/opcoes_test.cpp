/*
 * Checks the reading of the command line by a table: each row's arguments go through leopcoes, and
 * the record that comes back is written out as a short text and compared with the one expected. A
 * refused line shows only its status, so the table holds which lines are refused, not what is said
 * of them on stderr. The rows run one after another in one process, which also exercises the fresh
 * start that leopcoes gives to getopt and to the record.
 */
#include "shell/opcoes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zuno {
namespace {

// leopcoes on "zuno" and `args`; the record as a short text, or the status when it is not 0.
std::string le(std::vector<std::string> args) {
    // The program's name goes in before any pointer is taken, because an insertion moves the
    // strings.
    args.insert(args.begin(), "zuno");
    std::vector<char*> argv;
    // leopcoes takes writable strings, hence &a[0]. The record will point into them too, so args
    // must stay alive and unchanged until the text is built.
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    opcoes o;
    // The size of args, not of argv, which has one more element: the closing null.
    int status = leopcoes(static_cast<int>(args.size()), argv.data(), o);
    // The record is not looked at after an error, when it may be half filled.
    if (status != 0) return "status " + std::to_string(status);
    // The fields are written in a fixed order, whatever the order on the command line:
    // "--from=aula.json --volume=ana.json" reads "volume ana.json from aula.json stdin". A new
    // option needs a line here too, or a row could not see it set.
    std::string r;
    if (o.ajuda) r += "help ";
    if (o.versao) r += "version ";
    if (o.eco) r += "echo ";
    // Day and month alone, enough to show that they were not swapped: 1999-03-05 gives "clock
    // 5/3".
    if (o.relogiofixo)
        r += "clock " + std::to_string(o.data.da_day) + "/" + std::to_string(o.data.da_mon) + " ";
    if (o.volume) r += std::string("volume ") + o.volume + " ";
    if (o.origem) r += std::string("from ") + o.origem + " ";
    if (o.esperado) r += std::string("compare ") + o.esperado + " ";
    if (o.datas) r += "dates ";
    if (o.csv) r += "csv ";
    // Shows the whole list, whose first file comes again as the script at the end, since roteiro
    // keeps it.
    for (const char* c : o.comparados) r += std::string("of ") + c + " ";
    if (o.interativo) r += "interactive ";
    if (o.registro) r += std::string("log ") + o.registro + " ";
    if (o.passos) r += "steps ";
    if (o.lab) r += std::string("lab ") + o.lab + " ";
    if (o.aluno) r += std::string("student ") + o.aluno + " ";
    if (o.temsemente) r += "seed " + std::to_string(o.semente) + " ";
    if (o.resultado) r += std::string("result ") + o.resultado + " ";
    if (o.nota) r += "grade ";
    // "stdin" stands for no SCRIPT at all; a "-" is kept as given and reads "script -".
    r += o.roteiro ? std::string("script ") + o.roteiro : "stdin";
    return r;
}

TEST(Opcoes, ReadsTheCommandLine) {
    // args goes without the program's name, which le adds; lido is le's text, with its words in
    // le's order.
    struct caso {
        std::vector<std::string> args;
        std::string lido;
    };
    // A rule between options is best held by rows on both sides of it: 64 letters make a student
    // and 65 do not, 18446744073709551615 is a seed and the next number is not. A row expecting
    // "status 2" should break one rule only, because another one broken would give the same text
    // and hide the loss of the first.
    const caso casos[] = {
        {{}, "stdin"},
        {{"-"}, "script -"},
        {{"--echo", "--clock=1999-03-05 09:07", "s.txt"}, "echo clock 5/3 script s.txt"},
        {{"s.txt", "--echo"}, "echo script s.txt"},  // options may follow SCRIPT
        {{"--clock", "1999-03-05 09:07"}, "clock 5/3 stdin"},
        {{"--", "--echo"}, "script --echo"},
        {{"--help", "--version"}, "help version stdin"},
        {{"--ver"}, "version stdin"},  // a long option's unambiguous start
        {{"-i", "--volume=v.json", "s.txt"}, "volume v.json interactive script s.txt"},
        {{"--volume", "v.json", "--interactive"}, "volume v.json interactive stdin"},
        {{"--volume"}, "status 2"},
        {{"--volume="}, "status 2"},
        {{"--from=aula.json", "--volume=ana.json"}, "volume ana.json from aula.json stdin"},
        {{"--from", "aula.json"}, "from aula.json stdin"},
        {{"--from="}, "status 2"},
        {{"--compare=e.json", "a.json", "--dates"}, "compare e.json dates of a.json script a.json"},
        {{"--compare=e.json", "--csv", "a.json", "b.json"},
         "compare e.json csv of a.json of b.json script a.json"},
        {{"--csv", "a.json"}, "status 2"},
        {{"--compare=e.json", "--strict", "a.json"}, "status 2"},
        {{"--compare=e.json", "a.json", "-"}, "status 2"},
        {{"a.json", "b.json"}, "status 2"},
        {{"--compare=e.json", "--volume=v.json", "a.json"}, "status 2"},
        {{"--compare=e.json", "--echo", "a.json"}, "status 2"},
        {{"--dates", "a.json"}, "status 2"},
        {{"--log="}, "status 2"},
        {{"--compare=e.json", "--log=s.log", "a.json"}, "status 2"},
        {{"--log=s.log", "--steps", "s.txt"}, "log s.log steps script s.txt"},
        {{"--steps"}, "status 2"},  // the steps go into the log
        {{"--compare=e.json", "--steps", "a.json"}, "status 2"},
        {{"--frob"}, "status 2"},
        {{"-x"}, "status 2"},
        {{"--clock"}, "status 2"},
        {{"--echo=yes"}, "status 2"},
        {{"--clock=1999-02-30 10:00"}, "status 2"},
        {{"a.txt", "b.txt"}, "status 2"},
        // A lab's session needs its student, named or by seed, one of them; grading runs none.
        {{"--lab=l.json", "--student=Ana Souza", "--result=r.json", "--volume=v.json"},
         "volume v.json lab l.json student Ana Souza result r.json stdin"},
        {{"--lab=l.json", "--seed=18446744073709551615", "-"},
         "lab l.json seed 18446744073709551615 script -"},
        {{"--lab=l.json", "--grade", "--csv", "a.json", "b.json"},
         "csv of a.json of b.json lab l.json grade script a.json"},
        {{"--lab=l.json"}, "status 2"},
        {{"--lab="}, "status 2"},
        {{"--lab=l.json", "--student=a", "--seed=1"}, "status 2"},
        {{"--lab=l.json", "--student="}, "status 2"},
        {{"--lab=l.json", "--student= \t"}, "status 2"},
        {{"--lab=l.json", "--student=a\x1b[2Jb"}, "status 2"},  // a control character
        {{"--lab=l.json", "--student=caf\xE9"}, "status 2"},    // not UTF-8
        {{"--lab=l.json", "--student=" + std::string(65, 'a')}, "status 2"},
        {{"--lab=l.json", "--student=" + std::string(64, 'a')},
         "lab l.json student " + std::string(64, 'a') + " stdin"},
        {{"--lab=l.json", "--seed=18446744073709551616"}, "status 2"},  // past 64 bits
        {{"--lab=l.json", "--seed=-1"}, "status 2"},
        {{"--lab=l.json", "--seed=0x10"}, "status 2"},
        {{"--student=a"}, "status 2"},
        {{"--seed=1"}, "status 2"},
        {{"--result=r.json"}, "status 2"},
        {{"--grade", "a.json"}, "status 2"},
        {{"--lab=l.json", "--grade"}, "status 2"},  // no result to grade
        {{"--lab=l.json", "--grade", "-"}, "status 2"},
        {{"--lab=l.json", "--grade", "--student=a", "a.json"}, "status 2"},
        {{"--lab=l.json", "--grade", "--volume=v.json", "a.json"}, "status 2"},
        {{"--lab=l.json", "--grade", "--dates", "a.json"}, "status 2"},
        {{"--lab=l.json", "--student=a", "--from=v.json"}, "status 2"},
        {{"--lab=l.json", "--student=a", "--csv"}, "status 2"},
        {{"--compare=e.json", "--lab=l.json", "a.json"}, "status 2"},
    };
    for (const caso& c : casos) {
        // Every row fails at the same line, so the arguments are added to the failure's message to
        // tell which row it was.
        SCOPED_TRACE(testing::PrintToString(c.args));
        // EXPECT, not ASSERT, so that one wrong row does not keep the rest from being checked.
        EXPECT_EQ(le(c.args), c.lido);
    }
}

}  // namespace
}  // namespace zuno
