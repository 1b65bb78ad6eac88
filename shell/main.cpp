#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/arquivos/disco.h"
#include "platform/entrada/leitor.h"
#include "platform/saida/console.h"
#include "platform/saida/idioma.h"
#include "platform/sistema/relogio.h"
#include "platform/sistema/sinais.h"
#include "shell/completa.h"
#include "shell/opcoes.h"
#include "shell/shell.h"
#include "volume/compara.h"
#include "volume/granulos.h"
#include "volume/guardado.h"
#include "volume/imagem.h"
#include "volume/relato.h"
#include "volume/volume.h"

namespace {

// The line editor's history file, as the environment names it.
zuno::historico historicodoambiente() {
    return zuno::escolhehistorico(std::getenv("ZUNO_HISTFILE"), std::getenv("XDG_STATE_HOME"),
                                  std::getenv("HOME"));
}

// "=== zuno: sessao de 1999-03-05 09:07:00 ===": the line that opens a session in its log, at
// the moment the clock gives (--clock's, when fixed).
std::string abertura() {
    zuno::date d;
    zuno::time t;
    zuno::getmomento(&d, &t);
    char b[64];
    std::snprintf(b, sizeof b, "%s%04d-%02d-%02d %02d:%02d:%02d ===\n", zuno::ABERTURA, d.da_year,
                  d.da_mon, d.da_day, t.ti_hour, t.ti_min, t.ti_sec);
    return b;
}

// Stdin is a terminal: a person's keyboard. Typed at a terminal, Ctrl-C abandons a line
// whatever stdout is (zuno | tee log); the line editor needs stdout a terminal too.
void preparateclado(zuno::leitor& entrada) {
    if (isatty(1)) entrada.usateclado(zuno::completa, historicodoambiente());
    else entrada.usainterrupcao();
}

}  // namespace

int main(int argc, char* argv[]) {
    std::setlocale(LC_CTYPE, "");
    zuno::usaidioma(zuno::escolheidioma(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                        std::getenv("LC_MESSAGES"), std::getenv("LANG")));
    zuno::opcoes o;
    if (int status = zuno::leopcoes(argc, argv, o)) return status;
    // The stream's rendering is decided before any file is read, so that a line about a file
    // shows what it echoes of it as the terminal would (platform/saida/texto.h: controleem).
    zuno::abretela(zuno::escolhemodo(isatty(1), std::getenv("NO_COLOR"), nl_langinfo(CODESET),
                                     std::getenv("TERM")));
    if (o.ajuda || o.versao) {
        if (o.ajuda) zuno::mostrauso();
        else zuno::mostraversao();
        zuno::fechatela();
        return 0;
    }

    if (o.esperado) {  // a teacher's look at two volumes: no session
        int status = zuno::comparavolumes(o.esperado, o.comparados, {o.datas, o.csv});
        zuno::fechatela();
        return status;
    }

    int fd = 0;
    if (o.roteiro && std::strcmp(o.roteiro, "-") != 0) {
        fd = zuno::abreentrada(o.roteiro);
        if (fd < 0) {
            std::fprintf(stderr, zuno::traduz("zuno: cannot open '%s': %s\n"), o.roteiro,
                         zuno::motivo(errno));
            return 1;
        }
    }
    // A volume given where a script goes, its --volume forgotten: run as commands, its lines
    // would only be refused, one by one.
    if (fd != 0) {
        std::string inicio(256, '\0');
        ssize_t n = ::pread(fd, &inicio[0], inicio.size(), 0);
        inicio.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        if (zuno::pareceimagem(inicio)) {
            std::fprintf(stderr,
                         zuno::traduz("zuno: %s: a volume file, not a script: give it as "
                                      "--volume=%s\n"),
                         o.roteiro, o.roteiro);
            return 1;
        }
    }
    // As cat refuses it: every message would be read back as a command, without end.
    if (zuno::entradaehsaida(fd)) {
        std::fprintf(stderr, zuno::traduz("zuno: %s: input file is output file\n"),
                     fd == 0 ? "-" : o.roteiro);
        return 1;
    }
    if (o.interativo && fd != 0 && zuno::entradaehsaida(0)) {
        std::fprintf(stderr, zuno::traduz("zuno: %s: input file is output file\n"), "-");
        return 1;
    }
    // Every file of the run is accepted before any is written, so that a run refused for one
    // of them changes none: the log is checked, the volume locked and read, the lab's start put
    // in the volume's file, and only then is the log made or emptied (the volume's file, made
    // just now, goes again when that fails).
    std::string erro;
    const auto recusa = [&](const char* nome) {
        std::fprintf(stderr, "zuno: %s: %s\n", nome, erro.c_str());
        return 1;
    };
    std::vector<int> entradas{fd};
    if (o.interativo && fd != 0) entradas.push_back(0);
    if (o.registro &&
        !zuno::aceitaregistro(o.registro, entradas, {o.volume, o.origem},
                              historicodoambiente().arquivo, zuno::pareceimagem, erro))
        return recusa(o.registro);
    zuno::volumeguardado guarda(o.volume);
    if (o.volume && !guarda.abre(o.origem)) return 1;
    if (!o.volume && o.origem && !zuno::volumeguardado::leorigem(o.origem)) return 1;
    if (o.volume && !guarda.comeca()) return 1;
    if (o.relogiofixo) zuno::fixarelogio(o.data, o.hora);
    const int registro = o.registro ? zuno::criaregistro(abertura(), erro) : -1;
    if (o.registro && registro < 0) {
        guarda.desfaz();
        return recusa(o.registro);
    }
    const uint32_t trocasantes = zuno::versaovolume;
    if (registro >= 0) zuno::abreregistro(registro, o.registro);
    zuno::leitor entrada(fd);
    bool entradaterminal = isatty(fd);
    // Ctrl-C at the keyboard abandons a line; elsewhere it ends the run, as SIGTERM does, after
    // the last whole command, with the volume saved.
    zuno::pegasinaisdefim(!(fd == 0 && entradaterminal));
    // The line editor reads stdin; a terminal shows what is typed by itself, so no echo there.
    if (fd == 0 && entradaterminal) preparateclado(entrada);
    entrada.ecoa(o.eco && !entradaterminal);
    entrada.registralinhas(registro >= 0);
    if (o.interativo && fd != 0) {  // -i: the script, then stdin as if it came alone
        entradaterminal = isatty(0);
        entrada.continuacom(0, entradaterminal && isatty(1),
                            entradaterminal ? preparateclado : nullptr, o.eco && !entradaterminal);
    }
    // A lab started anew at the keyboard says so, so that a name mistyped on a later day (the
    // work kept in ana.json, the command line naming Ana.json) is seen at once.
    std::string aviso;
    if (guarda.novo() && entradaterminal)
        aviso = "Dica: " + zuno::mostravel(o.volume) + " e um volume novo, feito de " +
                zuno::mostravel(o.origem) + ".";
    const zuno::sessao como{aviso, o.estrito ? (o.roteiro ? o.roteiro : "-") : nullptr};
    // Each command that changes the volume is a step: its report goes into the log with
    // --steps, and to the page's picture.
    std::optional<zuno::relator> relatos;
    zuno::aposlinha aposcomando;
    uint32_t versao = zuno::versaovolume;
    if (o.passos || zuno::passosnapagina()) {
        relatos.emplace();
        aposcomando = [&](std::string_view linha) {
            if (zuno::versaovolume == versao) return relatos->esquece();
            versao = zuno::versaovolume;
            const zuno::relato r = relatos->relata(linha);
            if (o.passos) zuno::registralinha(zuno::relatolinha(r));
            zuno::mostrapasso(zuno::relatojson(r));
        };
    }
    const bool parado = o.volume || o.origem
                            ? zuno::rodasessao(entrada, entradaterminal, aposcomando, como)
                            : zuno::rodashell(entrada, entradaterminal, aposcomando, como);
    bool guardado = guarda.fecha();
    if (!o.volume && o.origem && zuno::versaovolume != trocasantes)
        std::fprintf(stderr,
                     zuno::traduz("zuno: %s: only looked at: this session's changes are not "
                                  "saved (keep them with --volume=FILE)\n"),
                     o.origem);
    zuno::fechatela();
    zuno::terminacomsinal();
    return !guardado ? 1 : parado ? 3 : 0;
}
