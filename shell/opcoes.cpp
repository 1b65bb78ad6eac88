/*
 * Turns argv into one record of options, or refuses it with status 2 and a complaint on stderr.
 * leopcoes scans with getopt_long, through the table of long options, and stores each option as it
 * comes, checking at once only what its value shows by itself. The rules between options wait for
 * the end of the scan, because options may come in any order. The record keeps pointers into
 * argv's strings and copies none, so those strings must outlive it. The text of --help and the
 * version lines are printed by two functions that do not need the record.
 */
#include "shell/opcoes.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/saida/console.h"
#include "platform/saida/idioma.h"
#include "platform/saida/texto.h"
#include "shell/shell.h"
#include "volume/imagem.h"
#include "volume/laboratorio.h"

namespace zuno {

namespace {

// What getopt_long returns for a long option: the link from a row of longas to its case in
// leopcoes, and, through optopt, from an ill-used option back to its name in queixa.
enum {
    OP_ECO = 256,  // above every byte, so that no short option is taken for a long one
    OP_RELOGIO,
    OP_AJUDA,
    OP_VERSAO,
    OP_VOLUME,
    OP_ORIGEM,
    OP_COMPARA,
    OP_DATAS,
    OP_REGISTRO,
    OP_CSV,
    OP_ESTRITO,
    // A value of its own, not 'i': optopt then tells queixa that --interactive=x is a long option
    // given an argument, where 'i' would be told as an invalid short one.
    OP_INTERATIVO,  // -i's long name
    OP_PASSOS,
    OP_LAB,
    OP_ALUNO,
    OP_SEMENTE,
    OP_RESULTADO,
    OP_NOTA,
};

// The null flag in each row makes getopt_long return the row's last field. The null row must stay
// last: getopt_long and the loops of queixa stop at it. A new option needs a row, a value above
// and a case in leopcoes, or it falls to the default there and is refused. Its name may also make
// ambiguous a shortened form that works today: --ver is --version only while no other name begins
// so.
const struct option longas[] = {
    {"echo", no_argument, nullptr, OP_ECO},
    {"clock", required_argument, nullptr, OP_RELOGIO},
    {"help", no_argument, nullptr, OP_AJUDA},
    {"version", no_argument, nullptr, OP_VERSAO},
    {"interactive", no_argument, nullptr, OP_INTERATIVO},
    {"volume", required_argument, nullptr, OP_VOLUME},
    {"from", required_argument, nullptr, OP_ORIGEM},
    {"compare", required_argument, nullptr, OP_COMPARA},
    {"dates", no_argument, nullptr, OP_DATAS},
    {"log", required_argument, nullptr, OP_REGISTRO},
    {"csv", no_argument, nullptr, OP_CSV},
    {"strict", no_argument, nullptr, OP_ESTRITO},
    {"steps", no_argument, nullptr, OP_PASSOS},
    {"lab", required_argument, nullptr, OP_LAB},
    {"student", required_argument, nullptr, OP_ALUNO},
    {"seed", required_argument, nullptr, OP_SEMENTE},
    {"result", required_argument, nullptr, OP_RESULTADO},
    {"grade", no_argument, nullptr, OP_NOTA},
    {nullptr, 0, nullptr, 0},
};

// "42" -> 42: a decimal number of 64 bits, digits alone.
bool lesemente(const char* texto, uint64_t& v) {
    // An empty text would pass through the loop untouched and be read as 0.
    if (!*texto) return false;
    v = 0;
    for (const char* p = texto; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        const uint64_t d = static_cast<uint64_t>(*p - '0');
        // Tested before the multiplication, which would wrap around: v * 10 + d fits only when v
        // <= (UINT64_MAX - d) / 10. For the greatest seed, v is 1844674407370955161 at the last
        // digit: with d = 5 the bound is that same number and the digit is taken; with d = 6 the
        // bound is one less and the text is refused.
        if (v > (UINT64_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    return true;
}

// Returns the status so that a caller can end with it in one statement, after its own line on
// stderr.
int erroduso(const char* programa) {
    std::fprintf(stderr, traduz("Try '%s --help' for more information.\n"), programa);
    return 2;
}

// getopt_long's complaint about argv[optind - 1], in the words that glibc's getopt uses,
// translated: its own messages come in the language of the C library's catalog, when it has
// one. `c` is what getopt_long returned, ':' for a missing argument, '?' for the rest.
// "--frob" -> "zuno: unrecognized option '--frob'"; "--ver" -> "... is ambiguous; ..."
void queixa(int c, const char* arg) {
    const char* nome = nullptr;  // the long option that optopt names
    // An optopt below OP_ECO is a short option's byte, or 0 for a long option that was not found;
    // nome then stays null, which the branches below rely on.
    for (const option* l = longas; l->name; ++l)
        if (optopt >= OP_ECO && l->val == optopt) nome = l->name;
    // So nome is set here: getopt_long leaves the option's value in optopt, and that value is in
    // longas.
    if (c == ':') {  // only a long option takes an argument
        std::fprintf(stderr, traduz("zuno: option '--%s' requires an argument\n"), nome);
    } else if (nome) {
        std::fprintf(stderr, traduz("zuno: option '--%s' doesn't allow an argument\n"), nome);
    } else if (optopt != 0) {
        std::fprintf(stderr, traduz("zuno: invalid option -- '%c'\n"), optopt);
    } else {
        // A long option that no name begins with, or that begins several.
        const std::string_view dado(arg);
        // The name as typed, without dashes or value: in "--ver=x" the '=' is at 5, so 3
        // characters from 2 give "ver". With no '=', the count is far past the end and substr
        // stops at the end of the text.
        const std::string_view prefixo = dado.substr(2, dado.find('=') - 2);
        std::string quais;
        for (const option* l = longas; l->name; ++l)
            if (std::string_view(l->name).substr(0, prefixo.size()) == prefixo)
                quais += std::string(" '--") + l->name + "'";
        // Each name collected is led by a space and holds none itself, so a space after position 0
        // means a second name. "--v" collects " '--version' '--volume'" and is ambiguous; "--frob"
        // collects nothing and is unrecognized.
        if (quais.find(' ', 1) == std::string::npos)
            std::fprintf(stderr, traduz("zuno: unrecognized option '%s'\n"), arg);
        else
            std::fprintf(stderr, traduz("zuno: option '%s' is ambiguous; possibilities:%s\n"), arg,
                         quais.c_str());
    }
}

}  // namespace

// The scan comes first, then the operands, then the rules between options, where the first one
// broken picks the message. After a 2 the record may be half filled and is not to be used. --help
// and --version are only noted in it, so a line that breaks a rule is refused even with one of
// them.
int leopcoes(int argc, char* argv[], opcoes& o) {
    o = opcoes{};
    // Kept before argv is replaced below, for the line that points to --help.
    const char* programa = argc > 0 ? argv[0] : "zuno";
    // getopt_long begins its messages with argv[0]; every error line of zuno begins "zuno: ",
    // whatever path it was run by, so it reads a copy of argv under that name.
    std::vector<char*> args(argv, argv + argc);
    // An array, because args holds char* and a string literal does not convert to that.
    static char nome[] = "zuno";
    if (args.empty()) args.push_back(nome);
    else args[0] = nome;
    args.push_back(nullptr);
    // Counted again, without the closing null, since an empty argv has just gained a name.
    argc = static_cast<int>(args.size()) - 1;
    // getopt_long moves the operands behind the options in the array it reads, so it is this copy
    // that is reordered and the caller's argv keeps its order.
    argv = args.data();
    optind = 0;  // glibc: start a fresh scan (the tests read several command lines)
    opterr = 0;  // an unknown or ill-used option is told by queixa, in the user's language
    // The ':' that begins the short options makes a missing argument come back as ':' instead of
    // '?', which is how queixa tells the two apart.
    for (int c; (c = getopt_long(argc, argv, ":i", longas, nullptr)) != -1;) {
        switch (c) {
        case OP_ECO: o.eco = true; break;
        case OP_AJUDA: o.ajuda = true; break;
        case OP_VERSAO: o.versao = true; break;
        case 'i':
        case OP_INTERATIVO: o.interativo = true; break;
        case OP_VOLUME:
        case OP_ORIGEM:
        case OP_REGISTRO:
        case OP_LAB:
        case OP_RESULTADO: {  // a file's name, which an empty one is not
            // This chain picks the word for the message and the one further down the field to
            // fill. Both must cover the same cases, because the last arm takes whatever the others
            // do not name: a case added above alone would end up in o.resultado.
            const char* opcao = c == OP_VOLUME     ? "volume"
                                : c == OP_ORIGEM   ? "from"
                                : c == OP_REGISTRO ? "log"
                                : c == OP_LAB      ? "lab"
                                                   : "result";
            // "--volume=" gives an empty text, not a null one. Let through, it would count as
            // given in the checks below, which look only for null.
            if (!*optarg) {
                std::fprintf(stderr, traduz("zuno: --%s needs a file name\n"), opcao);
                return erroduso(programa);
            }
            (c == OP_VOLUME     ? o.volume
             : c == OP_ORIGEM   ? o.origem
             : c == OP_REGISTRO ? o.registro
             : c == OP_LAB      ? o.lab
                                : o.resultado) = optarg;
            break;
        }
        case OP_ALUNO:
            if (!alunovalido(optarg)) {
                std::fprintf(stderr,
                             traduz("zuno: invalid --student '%s': give a name of up to %zu "
                                    "characters, none of them a control character\n"),
                             linhasdefora(optarg).c_str(), MAX_ALUNO);
                // An ill-formed value ends with its own line, without the pointer to --help;
                // --seed and --clock do the same.
                return 2;
            }
            o.aluno = optarg;
            break;
        case OP_SEMENTE:
            if (!lesemente(optarg, o.semente)) {
                std::fprintf(stderr,
                             traduz("zuno: invalid --seed '%s': give a whole number from 0 to "
                                    "18446744073709551615\n"),
                             linhasdefora(optarg).c_str());
                return 2;
            }
            // 0 is a seed like the others, so the number alone cannot tell that one was given.
            o.temsemente = true;
            break;
        case OP_NOTA: o.nota = true; break;
        case OP_COMPARA: o.esperado = optarg; break;
        case OP_DATAS: o.datas = true; break;
        case OP_CSV: o.csv = true; break;
        case OP_ESTRITO: o.estrito = true; break;
        case OP_PASSOS: o.passos = true; break;
        case OP_RELOGIO:
            if (!lemomento(optarg, o.data, o.hora)) {
                std::fprintf(stderr,
                             traduz("zuno: invalid --clock '%s': give 'YYYY-MM-DD "
                                    "HH:MM[:SS]' or '@SECONDS'\n"),
                             optarg);
                return 2;
            }
            o.relogiofixo = true;
            break;
        // '?' and ':' both come here. The word before optind matters only for a long option; for a
        // short one queixa prints the letter in optopt.
        default: queixa(c, argv[optind - 1]); return erroduso(programa);
        }
    }
    // The operands now stand together from optind on, in the order given, even those typed before
    // an option.
    if (optind < argc) o.roteiro = argv[optind++];
    // A comparison takes every file after the expected one, grading every result; a session,
    // one SCRIPT.
    if ((o.esperado || o.nota) && o.roteiro) {
        // roteiro stays set and is the first of comparados too: "--compare=e.json a.json b.json"
        // gives roteiro a.json and comparados a.json, b.json.
        o.comparados.push_back(o.roteiro);
        while (optind < argc) o.comparados.push_back(argv[optind++]);
    }
    if (optind < argc) {
        std::fprintf(stderr, traduz("zuno: extra operand '%s'\n"), argv[optind]);
        return erroduso(programa);
    }
    // A comparison runs no session, and --dates is a comparison's alone.
    const char* sobra = o.volume        ? "--volume"
                        : o.origem      ? "--from"
                        : o.eco         ? "--echo"
                        : o.interativo  ? "--interactive"
                        : o.relogiofixo ? "--clock"
                        : o.registro    ? "--log"
                        : o.estrito     ? "--strict"
                        : o.passos      ? "--steps"
                                        : nullptr;
    // sobra is the first in the chain's order, not the command line's. --lab is kept out of it
    // because the check of --grade uses sobra too, and grading needs a lab.
    if (o.esperado && (sobra || o.lab)) {
        std::fprintf(stderr, traduz("zuno: --compare runs no session: %s has nothing to do\n"),
                     sobra ? sobra : "--lab");
        return erroduso(programa);
    }
    // Grading runs no session either; a lab's session needs its student.
    const char* sobranota = sobra          ? sobra
                            : o.aluno      ? "--student"
                            : o.temsemente ? "--seed"
                            : o.resultado  ? "--result"
                                           : nullptr;
    if (o.nota && sobranota) {
        std::fprintf(stderr, traduz("zuno: --grade runs no session: %s has nothing to do\n"),
                     sobranota);
        return erroduso(programa);
    }
    const char* semlab = o.nota         ? "--grade"
                         : o.aluno      ? "--student"
                         : o.temsemente ? "--seed"
                         : o.resultado  ? "--result"
                                        : nullptr;
    // This also keeps --compare and --grade apart: with a lab the pair was refused above, and
    // without one it is refused here.
    if (!o.lab && semlab) {
        std::fprintf(stderr, traduz("zuno: %s goes with --lab\n"), semlab);
        return erroduso(programa);
    }
    if (o.aluno && o.temsemente) {
        std::fprintf(stderr, traduz("zuno: --student and --seed both pick the lab's numbers: "
                                    "give one\n"));
        return erroduso(programa);
    }
    // Grading passes without a student, having been refused --student and --seed above.
    if (o.lab && !o.nota && !o.aluno && !o.temsemente) {
        std::fprintf(stderr, traduz("zuno: --lab needs the student: --student=NAME or --seed=N\n"));
        return erroduso(programa);
    }
    if (o.lab && o.origem) {
        std::fprintf(stderr,
                     traduz("zuno: --lab gives the volume to start from: --from has nothing to "
                            "do\n"));
        return erroduso(programa);
    }
    if (o.datas && !o.esperado) {
        std::fprintf(stderr, traduz("zuno: %s goes with --compare\n"), "--dates");
        return erroduso(programa);
    }
    if (o.csv && !o.esperado && !o.nota) {
        std::fprintf(stderr, traduz("zuno: --csv goes with --compare or --grade\n"));
        return erroduso(programa);
    }
    if (o.nota && !o.roteiro) {
        std::fprintf(stderr, traduz("zuno: --grade needs the result files to grade\n"));
        return erroduso(programa);
    }
    if (o.passos && !o.registro && !o.esperado) {
        std::fprintf(stderr, traduz("zuno: --steps goes with --log\n"));
        return erroduso(programa);
    }
    // Asked after the options that do not fit, so "--compare=e.json --echo" is told about --echo
    // first.
    if (o.esperado && !o.roteiro) {
        std::fprintf(stderr, traduz("zuno: --compare needs the volume to compare with '%s'\n"),
                     o.esperado);
        return erroduso(programa);
    }
    // A comparison reads each file once, whole, as a file: standard input is no volume file.
    std::vector<const char*> lidos{o.esperado};
    lidos.insert(lidos.end(), o.comparados.begin(), o.comparados.end());
    for (const char* arquivo : lidos) {
        // o.esperado comes first for a reason: without a comparison the first of lidos is null,
        // which strcmp must not be given.
        if (o.esperado && (!std::strcmp(arquivo, "-") || !std::strcmp(arquivo, "/dev/stdin"))) {
            std::fprintf(stderr,
                         traduz("zuno: --compare reads volume files: '%s' is standard input\n"),
                         arquivo);
            return erroduso(programa);
        }
    }
    // A comparison fills comparados too, but the loop above has already checked it; the empty
    // vector leaves this loop to grading alone.
    for (const char* arquivo : o.nota ? o.comparados : std::vector<const char*>{}) {
        if (!std::strcmp(arquivo, "-") || !std::strcmp(arquivo, "/dev/stdin")) {
            std::fprintf(stderr,
                         traduz("zuno: --grade reads result files: '%s' is standard input\n"),
                         arquivo);
            return erroduso(programa);
        }
    }
    return 0;
}

// Nothing ties this text to longas: an option added there is not shown until it is written here
// too.
void mostrauso() {
    escrevetexto(traduz(
        "Usage: zuno [OPTION]... [SCRIPT]\n"
        "The shell of ZUNO 99, Kernel 1.6.1, on a file system held in memory.\n"
        "Reads its commands from SCRIPT, or from standard input when SCRIPT is - or absent.\n"
        "\n"
        "      --volume=FILE read the volume from FILE, and save every change there\n"
        "      --from=FILE   start from the volume in FILE, which is never written; with a\n"
        "                    kept volume, only while its own file does not exist yet\n"
        "      --compare=FILE\n"
        "                    print what differs between the volume in FILE and the one\n"
        "                    in each file that follows, and run nothing: status 0 when\n"
        "                    all agree, 1 when one differs, 2 when one cannot be read\n"
        "      --dates       in a comparison, dates and times count too\n"
        "      --csv         in a comparison or a grading, one row per file, as a\n"
        "                    spreadsheet reads\n"
        "  -i, --interactive go on at the keyboard when SCRIPT ends without shutdown\n"
        "      --strict      stop a script at the first command refused: status 3\n"
        "      --echo        show each line read from a script after its prompt\n"
        "      --log=FILE    add the session to the end of FILE as it is shown, as plain\n"
        "                    text, with each line read after its prompt\n"
        "      --steps       with --log, add after each command that changes the volume\n"
        "                    a line of what it did to the granule table\n"
        "      --lab=FILE    run the session on the lab in FILE, putting its questions\n"
        "                    between commands; with --grade, grade its results\n"
        "      --student=NAME\n"
        "                    with --lab, the student, whose name draws the lab's numbers\n"
        "      --seed=N      with --lab, draw the lab's numbers from N instead\n"
        "      --result=FILE with --lab, keep the student's answers in FILE, and go on\n"
        "                    from them when FILE exists\n"
        "      --grade       with --lab, grade the result files given instead of SCRIPT,\n"
        "                    working every answer out again: status 0 when all agree,\n"
        "                    1 when one was changed, 2 when one cannot be read\n"
        "      --clock=WHEN  stamp every entry with WHEN instead of the system clock:\n"
        "                    'YYYY-MM-DD HH:MM[:SS]' in local time, or @SECONDS\n"
        "      --help        print this help and exit\n"
        "      --version     print the version and exit\n"
        "\n"
        "At the # prompt, ajuda lists the commands. The manual: man zuno.\n"));
}

void mostraversao() {
    printf("zuno %s\n"_f, ZUNO_VERSAO);
    // The function that the shell's ver command runs, so both show the same line.
    versao();
}

}  // namespace zuno
