#include "shell/opcoes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zuno {
namespace {

// leopcoes on "zuno" and `args`; the record as a short text, or the status when it is not 0.
std::string le(std::vector<std::string> args) {
    args.insert(args.begin(), "zuno");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    opcoes o;
    int status = leopcoes(static_cast<int>(args.size()), argv.data(), o);
    if (status != 0) return "status " + std::to_string(status);
    std::string r;
    if (o.ajuda) r += "help ";
    if (o.versao) r += "version ";
    if (o.eco) r += "echo ";
    if (o.relogiofixo)
        r += "clock " + std::to_string(o.data.da_day) + "/" + std::to_string(o.data.da_mon) + " ";
    if (o.volume) r += std::string("volume ") + o.volume + " ";
    if (o.origem) r += std::string("from ") + o.origem + " ";
    if (o.esperado) r += std::string("compare ") + o.esperado + " ";
    if (o.datas) r += "dates ";
    if (o.csv) r += "csv ";
    for (const char* c : o.comparados) r += std::string("of ") + c + " ";
    if (o.interativo) r += "interactive ";
    if (o.registro) r += std::string("log ") + o.registro + " ";
    if (o.passos) r += "steps ";
    r += o.roteiro ? std::string("script ") + o.roteiro : "stdin";
    return r;
}

TEST(Opcoes, ReadsTheCommandLine) {
    struct caso {
        std::vector<std::string> args;
        const char* lido;
    };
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
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(le(c.args), c.lido);
    }
}

}  // namespace
}  // namespace zuno
