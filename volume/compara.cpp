#include "volume/compara.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/arquivos/disco.h"
#include "platform/saida/console.h"
#include "platform/saida/idioma.h"
#include "platform/sistema/relogio.h"
#include "volume/granulos.h"
#include "volume/imagem.h"
#include "volume/volume.h"

namespace zuno {

namespace {

// One entry of a volume, copied out of the live tree with what the comparison looks at.
struct copia {
    std::string nome, ext;
    date d;
    time t;
    int32_t tamanho;              // a file's; 0 in a directory
    std::vector<int16_t> cadeia;  // a file's chain in order, or a directory's one granule
    std::vector<copia> dirs;      // newest first, as the lists run
    std::vector<copia> arqs;
};

copia copiaentrada(const dados* e, bool diretorio) {
    copia c{e->nome, e->ext, e->d, e->t, diretorio ? 0 : e->tamanho, {}, {}, {}};
    if (e != raiz) {
        c.cadeia.push_back(e->granulo);
        if (!diretorio)
            for (int16_t g = granulos[e->granulo]; g != GRAN_FIM; g = granulos[g])
                c.cadeia.push_back(g);
    }
    for (const apoio* no = e->dir; no; no = no->prox)
        c.dirs.push_back(copiaentrada(no->pont, true));
    for (const apoio* no = e->arq; no; no = no->prox)
        c.arqs.push_back(copiaentrada(no->pont, false));
    return c;
}

// The volume of the file `nome`, read as `l`, as a copy of its root, or false after its line on
// stderr.
bool copiavolume(const char* nome, lido& l, copia& r) {
    if (l.estado == 0) l.erro = motivo(ENOENT);
    bool certo = l.estado > 0 && levolume(l.texto, l.erro);
    if (certo) {
        r = copiaentrada(raiz, true);
    } else {
        descarrega();  // after the blocks before it, where a terminal shows both streams
        std::fprintf(stderr, "zuno: %s: %s\n", nome, l.erro.c_str());
    }
    iniciavolume();
    return certo;
}

// "carta.txt", "docs" (no dot when there is no extension).
std::string nomecompleto(const copia& e) { return nomedigitado(e.nome, e.ext); }

// "11 12" as sectors, "1 2" as granules, for the chain 1, 2.
std::string escrevecadeia(const std::vector<int16_t>& cadeia, bool setores) {
    std::string r;
    for (int16_t g : cadeia) {
        if (!r.empty()) r += ' ';
        r += std::to_string(setores ? setordogranulo(g) : g);
    }
    return r;
}

// "5/3/1999 09:07:00.25": verd's date and time, and the seconds and hundredths it leaves out.
std::string escrevemomento(const copia& e) {
    char b[48];
    std::snprintf(b, sizeof b, "%d/%d/%d %02d:%02d:%02d.%02d", e.d.da_day, e.d.da_mon, e.d.da_year,
                  e.t.ti_hour, e.t.ti_min, e.t.ti_sec, e.t.ti_hund);
    return b;
}

const copia* achacopia(const std::vector<copia>& lista, const copia& e) {
    for (const copia& c : lista)
        if (c.nome == e.nome && c.ext == e.ext) return &c;
    return nullptr;
}

// The kinds of difference, in the order of the report's columns.
enum tipo { FALTA, SOBRA, TAMANHO, SETORES, DATA, TIPOS };

struct diferenca {
    tipo t;
    std::string texto;  // the line, without its line end
};

struct comparador {
    bool datas;
    std::vector<diferenca> linhas;

    void diz(tipo t, std::string texto) { linhas.push_back({t, std::move(texto)}); }

    // The lines of two entries of one path that both volumes hold, and of what they hold;
    // `caminho` is the path of a directory's entries ("docs\") or the file's own.
    void comparaentrada(const copia& a, const copia& e, const std::string& caminho,
                        bool diretorio) {
        if (!diretorio && a.tamanho != e.tamanho)
            diz(TAMANHO, caminho + ": tamanho " + std::to_string(a.tamanho) + ", esperado " +
                             std::to_string(e.tamanho));
        if (a.cadeia != e.cadeia) {
            const std::string s = diretorio ? "setor " : "setores ";
            const std::string g = diretorio ? " (granulo " : " (granulos ";
            diz(SETORES, caminho + ": " + s + escrevecadeia(a.cadeia, true) + g +
                             escrevecadeia(a.cadeia, false) + "), esperado " + s +
                             escrevecadeia(e.cadeia, true) + g + escrevecadeia(e.cadeia, false) +
                             ")");
        }
        // The roots' moments are never set, so they never differ.
        if (datas && escrevemomento(a) != escrevemomento(e))
            diz(DATA, caminho + ": data " + escrevemomento(a) + ", esperado " + escrevemomento(e));
        if (!diretorio) return;
        comparalista(a.dirs, e.dirs, caminho, true);
        comparalista(a.arqs, e.arqs, caminho, false);
    }

    // One list of a directory whose entries' paths begin with `pasta`: the expected entries in
    // their order, then the student's extra ones in theirs.
    void comparalista(const std::vector<copia>& aluno, const std::vector<copia>& esperado,
                      const std::string& pasta, bool diretorios) {
        const char* marca = diretorios ? "\\" : "";
        for (const copia& e : esperado) {
            const std::string caminho = pasta + nomecompleto(e) + marca;
            if (const copia* a = achacopia(aluno, e)) comparaentrada(*a, e, caminho, diretorios);
            else diz(FALTA, "falta " + caminho);
        }
        for (const copia& a : aluno)
            if (!achacopia(esperado, a)) diz(SOBRA, "sobra " + pasta + nomecompleto(a) + marca);
    }
};

// One row of the report, ended by CR LF. `erro` is the reason a file could not be read.
void linhadoarquivo(const char* nome, int resultado, const comparador& c, const std::string& erro) {
    static const char* const RESULTADOS[] = {"igual", "difere", "ilegivel"};
    int conta[TIPOS] = {};
    std::string juntas = erro;
    for (const diferenca& d : c.linhas) {
        ++conta[d.t];
        if (!juntas.empty()) juntas += '\n';
        juntas += d.texto;
    }
    std::string r = campocsv(nome);
    r += ',';
    r += RESULTADOS[resultado];
    for (int n : conta) {
        r += ',';
        r += std::to_string(n);
    }
    r += ',';
    r += campocsv(juntas);
    linhacsv(r);
}

}  // namespace

std::string campocsv(const std::string& texto) {
    std::string r = "\"";
    if (!texto.empty() && std::strchr("=+-@\t\r", texto[0])) r += '\'';
    for (char c : texto) r += c == '"' ? std::string("\"\"") : std::string(1, c);
    return r + "\"";
}

void linhacsv(const std::string& r) {
    // The line ends are the format's, so that on a terminal too they end lines; a control
    // character of a name shows there as any other does.
    for (std::size_t p = 0, fim; p <= r.size(); p = fim + 1) {
        fim = std::min(r.find('\n', p), r.size());
        printf("%s"_f, r.substr(p, fim - p).c_str());
        if (fim < r.size()) printf("\n"_f);
    }
    printf("\r\n"_f);
}

int comparavolumes(const char* esperado, const std::vector<const char*>& alunos,
                   const comparacao& como) {
    // Only read, as a volume to start from is (disco.h): no right to write them asked, and one
    // file under two names read once.
    std::vector<std::string> nomes{esperado};
    nomes.insert(nomes.end(), alunos.begin(), alunos.end());
    std::vector<lido> lidos = learquivos(nomes);
    copia e;
    if (!copiavolume(esperado, lidos[0], e)) {
        // No report without the expected volume: each file that cannot be read says so too.
        for (std::size_t i = 0; i < alunos.size(); ++i) {
            copia a;
            copiavolume(alunos[i], lidos[i + 1], a);
        }
        return 2;
    }
    const bool blocos = !como.csv && alunos.size() > 1;
    if (como.csv) printf("arquivo,resultado,falta,sobra,tamanho,setores,data,linhas\r\n"_f);
    int pior = 0;
    for (std::size_t i = 0; i < alunos.size(); ++i) {
        copia a;
        comparador c{como.datas, {}};
        int resultado = 2;
        std::string erro;
        if (blocos && i) printf("\n"_f);
        if (blocos) printf("==> %s <==\n"_f, alunos[i]);
        if (copiavolume(alunos[i], lidos[i + 1], a)) {
            c.comparaentrada(a, e, "", true);
            resultado = c.linhas.empty() ? 0 : 1;
        } else {
            erro = lidos[i + 1].erro;
        }
        pior = std::max(pior, resultado);
        if (como.csv) {
            linhadoarquivo(alunos[i], resultado, c, erro);
            continue;
        }
        for (const diferenca& d : c.linhas) printf("%s\n"_f, d.texto.c_str());
        if (blocos && resultado == 0) printf("igual ao esperado\n"_f);
        if (blocos && resultado == 2) printf("nao pode ser lido\n"_f);
    }
    return pior;
}

}  // namespace zuno
