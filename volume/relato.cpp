/*
 * Tells what each command did to the granule table, as a line for people or a JSON object. While a
 * relator lives, passoatual records the granules taken and given back; relata reads that record
 * and the shell's shared state (z, the name parts, comando, the table), then clears the record for
 * the next step. It must therefore run after the command and before another one changes that
 * state. relatolinha and relatojson only format the relato it returns.
 */
#include "volume/relato.h"

#include <algorithm>

#include "volume/caminho.h"
#include "volume/granulos.h"
#include "volume/imagem.h"
#include "volume/volume.h"

namespace zuno {

namespace {

// "granulo 3", "granulos 1, 2, 6, 7"
std::string lista(const std::vector<int16_t>& gs) {
    // Callers pass a list that is not empty; an empty one would give the plural word with no
    // number.
    std::string r = gs.size() == 1 ? "granulo " : "granulos ";
    for (std::size_t i = 0; i < gs.size(); ++i) {
        if (i > 0) r += ", ";
        r += std::to_string(gs[i]);
    }
    return r;
}

bool tem(const std::vector<int16_t>& gs, int g) {
    return std::find(gs.begin(), gs.end(), g) != gs.end();
}

// `mais` is added to each number: 0 gives granules, SETOR0 gives their sectors. An empty list
// gives [].
std::string numeros(const std::vector<int16_t>& gs, int mais) {
    std::string r = "[";
    for (std::size_t i = 0; i < gs.size(); ++i) {
        if (i > 0) r += ',';
        r += std::to_string(gs[i] + mais);
    }
    r += ']';
    return r;
}

}  // namespace

relator::relator() {
    passoatual.ligado = true;
    iniciapasso();
}

// The recording switch is shared, so the end of one relator stops the recording for any other
// still alive.
relator::~relator() { passoatual.ligado = false; }

relato relator::relata(std::string_view linha) {
    relato r;
    r.numero = ++feitos;
    r.linha = std::string(linha);
    // The entry the line names: its components as the shell writes them, each one kept. A
    // leading backslash is a component too, a directory named "" ("criad \\docs" makes docs in
    // it): "\\docs", as the volume file's reader spells it.
    for (int i = 0; i <= z && i < MAX_COMP; ++i) {
        if (i > 0) r.entrada += '\\';
        r.entrada += nomedigitado(par_nome[i], par_ext[i]);
    }
    // The command's last letter decides: a word such as criad, ending in d, names a directory,
    // which gets no size.
    r.diretorio = !comando.empty() && comando.back() == 'd';
    // A size is looked up only for a file that took granules. The entry is read through
    // apoioatual, so achaentrada has to succeed first; the && order also keeps z within the name
    // arrays.
    if (!r.diretorio && !passoatual.tomados.empty() && z >= 0 && z < MAX_COMP &&
        achaentrada(atual->arq, atual->arqcont, z))
        r.tamanho = apoioatual->pont->tamanho;
    r.tomados = passoatual.tomados;
    r.devolvidos = passoatual.devolvidos;
    // The highest granule in use before the command: in use now and not just taken, or just
    // given back.
    int antes = -1;
    // Runs upwards, so the last match is the highest. With 1, 2 and 5 in use and 3 and 6 just
    // taken, antes is 5: 3 lies below it and counts as a hole, 6 does not. On an empty table antes
    // stays -1 and there is no hole.
    for (int g = 0; g < NUM_GRAN; ++g)
        if ((granulos[g] != GRAN_LIVRE && !tem(r.tomados, g)) || tem(r.devolvidos, g)) antes = g;
    std::vector<std::string> partes;
    if (!r.tomados.empty()) {
        std::string como = "primeiro livre";
        if (std::any_of(r.tomados.begin(), r.tomados.end(), [&](int g) { return g < antes; }))
            como += ", num buraco";
        // Counts the taken granules that the step before gave back. If that step freed 1 and 2 and
        // this one takes 2 and 3, the count is 1 and the wording is singular.
        const auto reusados = std::count_if(r.tomados.begin(), r.tomados.end(),
                                            [&](int g) { return tem(anteriores, g); });
        if (reusados > 0)
            como += reusados == 1 ? ", reusando o liberado no passo anterior"
                                  : ", reusando os liberados no passo anterior";
        partes.push_back(lista(r.tomados) + " (" + como + ")");
    }
    if (!r.devolvidos.empty())
        partes.push_back(lista(r.devolvidos) + (r.devolvidos.size() == 1 ? " livre" : " livres"));
    for (const std::string& p : partes) {
        if (!r.palavras.empty()) r.palavras += "; ";
        r.palavras += p;
    }
    if (r.palavras.empty()) r.palavras = "a tabela nao mudou";
    // Replaced at every report, even by an empty list, so reuse is told only against the step just
    // before.
    anteriores = r.devolvidos;
    iniciapasso();
    return r;
}

// Drops what was recorded without a report: the step number doesn't advance, and `anteriores`
// still holds what the last reported step freed.
void relator::esquece() { iniciapasso(); }

std::string relatolinha(const relato& r) {
    return "--- passo " + std::to_string(r.numero) + ": " + r.linha + ": " + r.palavras + "\n";
}

std::string relatojson(const relato& r) {
    // The typed line and the entry pass through escapanome before textojson; palavras needs only
    // the latter, being built here from fixed words and numbers. A negative size leaves the "size"
    // key out.
    return "{\"step\":" + std::to_string(r.numero) + ",\"line\":" + textojson(escapanome(r.linha)) +
           ",\"entry\":" + textojson(escapanome(r.entrada)) +
           ",\"dir\":" + (r.diretorio ? "true" : "false") +
           (r.tamanho >= 0 ? ",\"size\":" + std::to_string(r.tamanho) : std::string()) +
           ",\"taken\":" + numeros(r.tomados, 0) + ",\"freed\":" + numeros(r.devolvidos, 0) +
           ",\"sectors_taken\":" + numeros(r.tomados, SETOR0) +
           ",\"sectors_freed\":" + numeros(r.devolvidos, SETOR0) +
           ",\"words\":" + textojson(r.palavras) + "}";
}

}  // namespace zuno
