#include "volume/compara.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/arquivos/disco.h"
#include "platform/console.h"
#include "platform/relogio.h"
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
    if (l.estado == 0) l.erro = std::strerror(ENOENT);
    bool certo = l.estado > 0 && levolume(l.texto, l.erro);
    if (certo) r = copiaentrada(raiz, true);
    else std::fprintf(stderr, "zuno: %s: %s\n", nome, l.erro.c_str());
    iniciavolume();
    return certo;
}

// "carta.txt", "docs" (no dot when there is no extension).
std::string nomecompleto(const copia& e) { return e.ext.empty() ? e.nome : e.nome + "." + e.ext; }

// "11 12" and "1 2" for the chain 1, 2.
std::string escrevecadeia(const std::vector<int16_t>& cadeia, int soma) {
    std::string r;
    for (int16_t g : cadeia) {
        if (!r.empty()) r += ' ';
        r += std::to_string(g + soma);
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

struct comparador {
    bool datas;
    bool difere = false;

    // The lines of two entries of one path that both volumes hold, and of what they hold;
    // `caminho` is the path of a directory's entries ("docs\") or the file's own.
    void comparaentrada(const copia& a, const copia& e, const std::string& caminho,
                        bool diretorio) {
        const char* p = caminho.c_str();
        if (!diretorio && a.tamanho != e.tamanho) {
            printf("%s: tamanho %ld, esperado %ld\n"_f, p, static_cast<long>(a.tamanho),
                   static_cast<long>(e.tamanho));
            difere = true;
        }
        if (a.cadeia != e.cadeia) {
            if (diretorio)
                printf("%s: setor %s (granulo %s), esperado setor %s (granulo %s)\n"_f, p,
                       escrevecadeia(a.cadeia, 10).c_str(), escrevecadeia(a.cadeia, 0).c_str(),
                       escrevecadeia(e.cadeia, 10).c_str(), escrevecadeia(e.cadeia, 0).c_str());
            else
                printf("%s: setores %s (granulos %s), esperado setores %s (granulos %s)\n"_f, p,
                       escrevecadeia(a.cadeia, 10).c_str(), escrevecadeia(a.cadeia, 0).c_str(),
                       escrevecadeia(e.cadeia, 10).c_str(), escrevecadeia(e.cadeia, 0).c_str());
            difere = true;
        }
        // The roots' moments are never set, so they never differ.
        if (datas && escrevemomento(a) != escrevemomento(e)) {
            printf("%s: data %s, esperado %s\n"_f, p, escrevemomento(a).c_str(),
                   escrevemomento(e).c_str());
            difere = true;
        }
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
            if (const copia* a = achacopia(aluno, e)) {
                comparaentrada(*a, e, caminho, diretorios);
            } else {
                printf("falta %s\n"_f, caminho.c_str());
                difere = true;
            }
        }
        for (const copia& a : aluno)
            if (!achacopia(esperado, a)) {
                printf("sobra %s%s%s\n"_f, pasta.c_str(), nomecompleto(a).c_str(), marca);
                difere = true;
            }
    }
};

}  // namespace

int comparavolumes(const char* esperado, const char* aluno, bool datas) {
    // Only read, as a volume to start from is (disco.h): no right to write them asked, and one
    // file under two names read once.
    std::vector<lido> lidos = learquivos({esperado, aluno});
    copia e, a;
    bool certo = copiavolume(esperado, lidos[0], e);
    if (!copiavolume(aluno, lidos[1], a) || !certo) return 2;
    comparador c{datas};
    c.comparaentrada(a, e, "", true);
    return c.difere ? 1 : 0;
}

}  // namespace zuno
