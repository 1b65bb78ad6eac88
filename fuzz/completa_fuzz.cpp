// Tab's choices under random lines over a random volume.
//
// The input is read as the loop's target reads it (laco_fuzz.cpp): a mode byte, of which only
// bit 2, a UTF-8 locale, matters here, then a session that builds the volume. Then every line
// of that same input is completed, with the cursor at every place in it, against the volume
// the session left. Every choice must name a real entry, as the commands themselves will read
// the path once the choice is taken: every leading component a subdirectory, the last one a
// directory, or a file for a word whose row of the dispatch table takes files, its text
// beginning with what was typed; the path within the limits, and found by the walk that the
// commands use (volume/caminho.h). A choice for the command word must be a command word that
// begins with what was typed. The run aborts on the first choice that is not so. Built and
// replayed as the loop's target is.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/entrada/leitor.h"
#include "platform/saida/console.h"
#include "shell/completa.h"
#include "shell/shell.h"
#include "volume/caminho.h"
#include "volume/volume.h"

namespace {

void recusa(const std::string& linha, const zuno::escolha& c, const char* porque) {
    std::fprintf(stderr, "line \"%s\", choice \"%s\" shown \"%s\": %s\n", linha.c_str(),
                 c.palavra.c_str(), c.mostra.c_str(), porque);
    std::abort();
}

bool comeca(const std::string& s, const std::string& prefixo) {
    return s.compare(0, prefixo.size(), prefixo) == 0;
}

// What the command word `palavra` takes, as the dispatch table says; NENHUM for no command.
zuno::argumento argumentode(const std::string& palavra,
                            const std::vector<zuno::palavracomando>& palavras) {
    for (const zuno::palavracomando& p : palavras)
        if (p.palavra == palavra) return p.arg;
    return zuno::argumento::NENHUM;
}

// Checks one choice for the path of `linha`, whose first space is at `espaco`.
void confereescolha(const std::string& linha, std::size_t espaco, const zuno::escolha& c,
                    const std::vector<zuno::palavracomando>& palavras) {
    const std::string palavra = linha.substr(0, espaco);
    const zuno::argumento arg = argumentode(palavra, palavras);
    if (arg == zuno::argumento::NENHUM) recusa(linha, c, "a path for a word that takes none");
    const bool arquivos = arg == zuno::argumento::ARQUIVOS;
    if (!comeca(c.palavra, linha.substr(espaco + 1))) recusa(linha, c, "does not begin as typed");
    if (c.espaco) recusa(linha, c, "a space after a path");
    const std::string lida = palavra + " " + c.palavra;  // the parsed parts view it
    zuno::analisalinha(lida);                            // how the command will read it
    if (zuno::comando != palavra) recusa(linha, c, "the command word changed");
    if (zuno::z < 0 || zuno::medecaminho() != zuno::CABE) recusa(linha, c, "a refused path");
    if (zuno::descedir(zuno::z) != zuno::z)
        recusa(linha, c, "a leading component is no subdirectory");
    // A directory and a file may share a name: the choice's kind is how it is shown.
    const std::string ultimo = c.palavra.substr(c.palavra.rfind('\\') + 1);
    if (c.mostra == ultimo + "\\") {
        if (!zuno::achaentrada(zuno::atual->dir, zuno::atual->dircont, zuno::z))
            recusa(linha, c, "no such directory");
    } else if (c.mostra == ultimo) {
        if (!arquivos) recusa(linha, c, "a file for a command on directories");
        if (!zuno::achaentrada(zuno::atual->arq, zuno::atual->arqcont, zuno::z))
            recusa(linha, c, "no such file");
    } else {
        recusa(linha, c, "shown as neither a directory nor a file");
    }
}

// Checks every choice for `linha`, the line up to the cursor.
void confere(const std::string& linha, const std::vector<zuno::palavracomando>& palavras) {
    const zuno::escolhas r = zuno::completa(linha);
    const std::size_t espaco = linha.find(' ');
    for (const zuno::escolha& c : r.lista) {
        if (espaco == std::string::npos) {
            if (r.inicio != 0) recusa(linha, c, "a command word not from the start");
            bool existe = false;
            for (const zuno::palavracomando& p : palavras)
                existe = existe || p.palavra == c.palavra;
            if (!existe || !comeca(c.palavra, linha)) recusa(linha, c, "no such command word");
        } else {
            if (r.inicio != espaco + 1) recusa(linha, c, "a path not from after the space");
            confereescolha(linha, espaco, c, palavras);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    unsigned modo = n > 0 ? bytes[0] : 0;
    std::string texto;
    if (n > 1) texto.assign(reinterpret_cast<const char*>(bytes) + 1, n - 1);

    std::string saida;
    zuno::abretela(
        zuno::escolhemodo(false, nullptr, (modo & 4) ? "UTF-8" : "ANSI_X3.4-1968", nullptr),
        &saida);
    zuno::leitor entrada(texto);
    zuno::rodashell(entrada, false, [&](std::string_view) { saida.clear(); });
    zuno::fechatela();

    static const std::vector<zuno::palavracomando> palavras = zuno::palavrasdecomando();
    for (std::size_t de = 0; de <= texto.size();) {
        std::size_t ate = texto.find('\n', de);
        if (ate == std::string::npos) ate = texto.size();
        // Every place in the first 80 characters (a line fits in 59), then the line's end.
        for (std::size_t cursor = de; cursor <= ate && cursor <= de + 80; ++cursor)
            confere(texto.substr(de, cursor - de), palavras);
        if (ate > de + 80) confere(texto.substr(de, ate - de), palavras);
        de = ate + 1;
    }
    zuno::iniciavolume();
    return 0;
}
