/*
 * Reads recorded sessions from the folder ZUNO_TRANSCRITOS, one directory a case: "in" is the
 * input, "out" the output, "env" the variables, while "echo" and "terminal" count by merely
 * existing. The screen mode is worked out from "env" alone, not from the environment of the test
 * run. `entradafuzz` packs a loaded case into one string of bytes.
 */
#include "tests/caso.h"

#include <dirent.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace zunoteste {

namespace {

const std::string PASTA = ZUNO_TRANSCRITOS;

bool existe(const std::string& caminho) {
    struct stat st;
    return ::stat(caminho.c_str(), &st) == 0;
}

// A file that cannot be opened reads as empty, so a case without "env" simply has no variables.
std::string learquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The character set of the locale `nome`, as nl_langinfo(CODESET) gives it once setlocale has
// taken it; that of the C locale when the C library does not know the name.
std::string codesetde(const std::string& nome) {
    // Builds a locale object on the side; the locale of the process stays as it was.
    locale_t l = ::newlocale(LC_CTYPE_MASK, nome.c_str(), locale_t{});
    if (!l) l = ::newlocale(LC_CTYPE_MASK, "C", locale_t{});
    // Copied before freelocale, as the text belongs to the locale object.
    std::string r = ::nl_langinfo_l(CODESET, l);
    ::freelocale(l);
    return r;
}

}  // namespace

std::vector<std::string> nomesdecasos() {
    std::vector<std::string> nomes;
    if (DIR* d = ::opendir(PASTA.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string nome = e->d_name;
            // The dot test also drops "." and "..".
            if (nome[0] != '.' && existe(PASTA + "/" + nome + "/in")) nomes.push_back(nome);
        }
        ::closedir(d);
    }
    // readdir promises no order; sorting makes the list the same on each run.
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

caso lecaso(const std::string& nome) {
    const std::string base = PASTA + "/" + nome + "/";
    caso c;
    c.nome = nome;
    c.entrada = learquivo(base + "in");
    c.saida = learquivo(base + "out");
    c.eco = existe(base + "echo");

    std::map<std::string, std::string> ambiente;
    std::istringstream linhas(learquivo(base + "env"));
    for (std::string linha; std::getline(linhas, linha);) {
        // Split at the first '=': "A=b=c" sets A to "b=c". A line without one is skipped, and a
        // repeated name keeps its last value.
        std::size_t igual = linha.find('=');
        if (igual != std::string::npos) ambiente[linha.substr(0, igual)] = linha.substr(igual + 1);
    }
    // POSIX: the first of these that is set and not empty names the locale of LC_CTYPE.
    std::string localidade = "C";
    for (const char* variavel : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        auto it = ambiente.find(variavel);
        if (it != ambiente.end() && !it->second.empty()) {
            localidade = it->second;
            break;
        }
    }
    // Keeps unset (null) apart from set but empty (""). The pointers lead into `ambiente`, which
    // must not change while they are used.
    auto valor = [&](const char* variavel) -> const char* {
        auto it = ambiente.find(variavel);
        return it == ambiente.end() ? nullptr : it->second.c_str();
    };
    // Only a missing TERM becomes xterm; an empty one is passed on empty.
    const char* term = ambiente.count("TERM") ? valor("TERM") : "xterm";
    c.modo = zuno::escolhemodo(existe(base + "terminal"), valor("NO_COLOR"),
                               codesetde(localidade).c_str(), term);
    return c;
}

// The first byte holds the mode as bits, the rest is the input unchanged. A colourless UTF-8
// terminal with escapes and echo gives 1 + 2 + 4 + 32 = 39. Bits 2 and 16 exclude each other,
// since one needs escapes and the other their absence.
std::string entradafuzz(const caso& c) {
    unsigned modo = 0;
    if (c.modo.terminal) modo |= 1;
    if (c.modo.escapes && !c.modo.cor) modo |= 2;  // NO_COLOR
    if (c.modo.utf8) modo |= 4;
    if (c.modo.terminal && !c.modo.escapes) modo |= 16;  // TERM=dumb
    if (c.eco) modo |= 32;
    return std::string(1, static_cast<char>(modo)) + c.entrada;
}

}  // namespace zunoteste
