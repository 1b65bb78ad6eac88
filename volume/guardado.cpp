/*
 * Keeps the volume in memory and its file in step. The calls go in order: `abre` reads the file or
 * prepares a start, `comeca` makes a new file if one is due and registers the save hook, and
 * `fecha` saves what is left and lets the file go. In between, the hook reaches `salva` through
 * `vigiado`. `versaovolume` is compared with `tentada`, the last version tried, and `feita`, the
 * last one written, to decide whether a save is due.
 */
#include "volume/guardado.h"

#include <cerrno>
#include <cstdio>

#include "platform/saida/idioma.h"
#include "volume/granulos.h"
#include "volume/imagem.h"
#include "volume/volume.h"

namespace zuno {

namespace {

// The volume that the platform's moments save: one a run, and the moments take no closure.
volumeguardado* vigiado = nullptr;

void salvavigiado() {
    if (vigiado) vigiado->salva();
}

}  // namespace

volumeguardado::volumeguardado(const char* n, gravador g) : nome(n), gravar(g) {}

volumeguardado::~volumeguardado() { solta(); }

// An object that is not the watched one leaves the hook alone, so its destruction cannot stop
// another's saves. A second call does nothing, as when the destructor follows `fecha`.
void volumeguardado::solta() {
    if (vigiado != this) return;
    pontodegravacao(nullptr);
    vigiado = nullptr;
}

bool volumeguardado::leorigem(const char* origem) {
    lido l = learquivo(origem);
    iniciavolume();
    // An absent file is an error here, while `abre0` takes it as an empty volume.
    if (l.estado == 0) l.erro = motivo(ENOENT);
    if (l.estado > 0 && levolume(l.texto, l.erro)) return true;
    std::fprintf(stderr, "zuno: %s: %s\n", origem, l.erro.c_str());
    return false;
}

bool volumeguardado::abre(const char* origem) {
    if (origem && mesmoarquivo(nome, origem)) {
        std::fprintf(stderr, traduz("zuno: %s: --from and --volume name the same file\n"), nome);
        return false;
    }
    if (!origem) return abre0([](bool) { return true; }, false);
    return abre0([origem](bool existe) { return existe || leorigem(origem); }, true);
}

bool volumeguardado::abre(const std::function<bool(bool existe)>& inicio) {
    return abre0(inicio, true);
}

// `lido` is negative when the file cannot be opened, 0 when it does not exist and positive when it
// was read.
bool volumeguardado::abre0(const std::function<bool(bool existe)>& inicio, bool fazernovo) {
    std::string texto, erro;
    int lido = abrearquivo(nome, texto, erro);
    iniciavolume();
    bool certo = lido >= 0 && (lido == 0 || levolume(texto, erro));
    if (!certo) {
        if (lido > 0) fechaarquivo();
        std::fprintf(stderr, "zuno: %s: %s\n", nome, erro.c_str());
        return false;
    }
    // Only a start made for it makes FILE at once: an empty one waits for the first change.
    fazer = lido == 0 && fazernovo;
    if (!inicio(lido > 0)) {
        fechaarquivo();
        fazer = false;
        return false;
    }
    // Taken after `inicio`, so changes it made to build the start do not count as unsaved;
    // `comeca` writes them through `fazer`.
    tentada = feita = versaovolume;
    aberto = true;
    return true;
}

bool volumeguardado::comeca() {
    std::string erro;
    // Only FALHOU refuses the run. The hook is registered after this, so a failed start leaves
    // none behind.
    if (fazer && gravar(escrevevolume(), erro) == gravacao::FALHOU) {
        fechaarquivo();
        aberto = false;
        std::fprintf(stderr, traduz("zuno: %s: cannot be made: %s\n"), nome, erro.c_str());
        return false;
    }
    feito = fazer;
    fazer = false;
    vigiado = this;
    pontodegravacao(salvavigiado);
    return true;
}

void volumeguardado::desfaz() {
    // The hook goes first, so no later moment can save to a file that is removed or let go.
    solta();
    if (feito) desfazarquivo();
    else fechaarquivo();
    aberto = false;
}

bool volumeguardado::grava() {
    // Must be worked out before `tentada` is overwritten. If version 5 was saved and 6 failed,
    // `tentada` is 6 and `feita` 5, so another try at 6 is the same state.
    const bool mesma = tentada == versaovolume && tentada != feita;  // tried already, and it failed
    tentada = versaovolume;
    std::string erro;
    switch (gravar(escrevevolume(), erro)) {
    case gravacao::FEITA: break;
    // Counts as saved: `feita` still advances below, and the warning is given once per object.
    case gravacao::SEMPASTA:
        if (!avisadapasta)
            std::fprintf(stderr,
                         traduz("zuno: %s: saved, but its folder could not be synced: %s\n"), nome,
                         erro.c_str());
        avisadapasta = true;
        break;
    case gravacao::FALHOU:
        // The same state failing for the same reason once more is not told twice.
        if (!mesma || erro != falha)
            std::fprintf(stderr, traduz("zuno: %s: not saved: %s\n"), nome, erro.c_str());
        falha = erro;
        return false;
    }
    feita = tentada;
    falha.clear();
    return true;
}

void volumeguardado::salva() {
    // Compared with `tentada`, not `feita`, so a failed save waits for the next change.
    if (aberto && versaovolume != tentada) grava();
}

bool volumeguardado::fecha() {
    if (!aberto) return true;
    solta();
    // Compared with `feita`, so a failed save gets a last try. A lost file is written again even
    // when the version has not moved.
    bool certo = (versaovolume == feita && !arquivoperdido()) || grava();
    aberto = false;
    fechaarquivo();
    return certo;
}

}  // namespace zuno
