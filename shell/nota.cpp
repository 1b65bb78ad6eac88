/*
 * Grades result files against one lab and prints a table, as CSV or as aligned columns. Each file
 * is parsed and its recorded work replayed on a copy of the lab, and the outcome fills one row.
 * Complaints go to stderr during that loop, while the rows wait until the last file is done. The
 * replays share the program's one volume, which is reset after each file. The status returned is
 * the worst row's.
 */
#include "shell/nota.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/arquivos/disco.h"
#include "platform/saida/console.h"
#include "platform/saida/idioma.h"
#include "platform/saida/texto.h"
#include "shell/aula.h"
#include "volume/compara.h"
#include "volume/volume.h"

namespace zuno {

namespace {

// One row of the table.
struct linha {
    std::string arquivo, aluno, semente;
    bool temaluno = false;
    bool lido = false;   // a result of this lab was read and replayed
    std::string motivo;  // why it could not be
    // Filled by the replay; its counts are shown only when `lido` is true.
    conferencia c;
    int respondidas = 0;
    std::string situacao;  // "conferido", "alterado: ...", "ilegivel: ..."
    int estado = 0;        // 0, 1 or 2, as the exit status counts them
};

// {"a", "b"} gives "a; b"; an empty list gives the empty string, which leaves the CSV cell of a
// clean row blank.
std::string juntamarcas(const std::vector<std::string>& marcas) {
    std::string r;
    for (const std::string& m : marcas) {
        if (!r.empty()) r += "; ";
        r += m;
    }
    return r;
}

// `texto` and spaces after it to `largura` columns, or before it when `direita`.
std::string ajusta(const std::string& texto, std::size_t largura, bool direita = false) {
    const std::size_t n = larguratexto(texto);
    // The sizes are unsigned, so a text wider than the column must not reach the subtraction.
    // Width 6 and a text of 4 give 2 spaces; a text of 8 gives none and is not cut.
    const std::string brancos(largura > n ? largura - n : 0, ' ');
    return direita ? brancos + texto : texto + brancos;
}

}  // namespace

int corrigelab(const laboratorio& lab, const std::string& aolado, const std::string& nomeaolado,
               const char* nomelab, const std::vector<const char*>& arquivos, bool csv) {
    std::vector<std::string> nomes(arquivos.begin(), arquivos.end());
    std::vector<lido> lidos = learquivos(nomes);
    std::vector<linha> linhas;
    int pior = 0;
    bool labfalhou = false;
    for (std::size_t i = 0; i < arquivos.size(); ++i) {
        linha l;
        l.arquivo = arquivos[i];
        lido& li = lidos[i];
        resultado r;
        // The reason must be set before the next line, whose `estado > 0` test skips the parsing
        // and leaves it to be reported.
        if (li.estado == 0) li.erro = motivo(ENOENT);
        bool certo = li.estado > 0 && leresultado(li.texto, r, li.erro);
        if (certo) {
            // The replay takes a lab of its own, so that every student starts from the same `lab`.
            laboratorio copia = lab;
            std::string erro, deonde;
            certo = refaz(copia, r, aolado, nomeaolado, l.c, erro, deonde);
            if (!certo && !labfalhou) {  // the lab's own fault: said once
                descarrega();
                std::fprintf(stderr, "zuno: %s: %s\n", deonde.empty() ? nomelab : deonde.c_str(),
                             erro.c_str());
                labfalhou = true;
            }
            // Each row concerned still carries this reason and counts as 2, though stderr names
            // the fault once.
            if (!certo) li.erro = traduz("the lab's start cannot be made for this seed");
        } else {
            descarrega();  // after the rows before it, where a terminal shows both streams
            std::fprintf(stderr, "zuno: %s: %s\n", arquivos[i], li.erro.c_str());
        }
        if (certo) {
            l.lido = true;
            l.temaluno = r.temaluno;
            l.aluno = r.aluno;
            l.semente = std::to_string(r.semente);
            l.respondidas = static_cast<int>(r.questoes.size());
            l.estado = l.c.marcas.empty() ? 0 : 1;
            l.situacao = l.c.marcas.empty() ? "conferido" : "alterado: " + juntamarcas(l.c.marcas);
        } else {
            l.estado = 2;
            l.motivo = li.erro;
            l.situacao = "ilegivel: " + li.erro;
        }
        // States 0, 2 and 1 in turn give 2: a later good row never lowers the status.
        pior = std::max(pior, l.estado);
        linhas.push_back(std::move(l));
        // Done after failures too, so that one student's work is not left in the volume for the
        // next.
        iniciavolume();
    }
    const std::string total = std::to_string(lab.total);
    if (csv) {
        printf(
            "arquivo,aluno,semente,pontos,total,respondidas,certas,erradas,puladas,situacao,"
            "marcas\r\n"_f);
        for (const linha& l : linhas) {
            // An unread result leaves its numbers blank, since a 0 would read as a grade.
            auto numero = [&](int n) { return l.lido ? std::to_string(n) : std::string(); };
            // Indexed by `estado`, so the order must stay 0, 1, 2.
            static const char* const ESTADOS[] = {"conferido", "alterado", "ilegivel"};
            linhacsv(campocsv(l.arquivo) + "," + campocsv(l.temaluno ? l.aluno : "") + "," +
                     campocsv(l.semente) + "," + numero(l.c.pontos) + "," + total + "," +
                     numero(l.respondidas) + "," + numero(l.c.certas) + "," + numero(l.c.erradas) +
                     "," + numero(l.c.puladas) + "," + ESTADOS[l.estado] + "," +
                     campocsv(l.estado == 2 ? l.motivo : juntamarcas(l.c.marcas)));
        }
        return pior;
    }
    // The columns as wide as their widest cell.
    std::vector<std::vector<std::string>> celulas;
    // The headings are measured as a row like the others, so no column is narrower than its title.
    celulas.push_back({"arquivo", "aluno", "pontos", "certas", "erradas", "puladas", "situacao"});
    for (const linha& l : linhas) {
        auto numero = [&](int n) { return l.lido ? std::to_string(n) : std::string("-"); };
        celulas.push_back({l.arquivo,
                           !l.lido      ? std::string("-")
                           : l.temaluno ? l.aluno
                                        : "semente " + l.semente,
                           l.lido ? std::to_string(l.c.pontos) + "/" + total : std::string("-"),
                           numero(l.c.certas), numero(l.c.erradas), numero(l.c.puladas),
                           l.situacao});
    }
    std::vector<std::size_t> larguras(7, 0);
    // The last column is neither measured nor padded: nothing follows it to align.
    for (const auto& c : celulas)
        for (std::size_t k = 0; k < 6; ++k) larguras[k] = std::max(larguras[k], larguratexto(c[k]));
    for (const auto& c : celulas) {
        std::string r;
        // From `pontos` on, cells align right: in a column 6 wide, "7/10" gets two spaces before
        // it.
        for (std::size_t k = 0; k < 6; ++k) r += ajusta(c[k], larguras[k], k >= 2) + "  ";
        printf("%s%s\n"_f, r, c[6]);
    }
    return pior;
}

}  // namespace zuno
