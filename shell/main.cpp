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
#include "shell/aula.h"
#include "shell/completa.h"
#include "shell/nota.h"
#include "shell/opcoes.h"
#include "shell/shell.h"
#include "volume/compara.h"
#include "volume/granulos.h"
#include "volume/guardado.h"
#include "volume/imagem.h"
#include "volume/laboratorio.h"
#include "volume/relato.h"
#include "volume/sorteio.h"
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

// The result file of the lab under way (--result), saved at each change of the record; a save
// that fails says so once for each reason, and is tried again at the next change.
const char* nomeresultado = nullptr;
std::string falharesultado;

void gravaresultado(const std::string& texto) {
    std::string erro;
    if (zuno::gravaresultado(texto, erro) != zuno::gravacao::FALHOU) {
        falharesultado.clear();
        return;
    }
    if (erro == falharesultado) return;
    falharesultado = erro;
    zuno::descarrega();
    std::fprintf(stderr, zuno::traduz("zuno: %s: not saved: %s\n"), nomeresultado, erro.c_str());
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

    // A lab is read and checked before anything else, and graded, or drawn for its student. A
    // grade that cannot read its lab says so as --compare does of its expected volume: 2, for 1
    // is a result changed.
    zuno::laboratorio lab;
    std::string aolado, nomeaolado;
    if (o.lab && !zuno::abrelab(o.lab, lab, aolado, nomeaolado, o.nota)) return o.nota ? 2 : 1;
    if (o.nota) {  // a teacher's look at a class's results: no session
        int status = zuno::corrigelab(lab, aolado, nomeaolado, o.lab, o.comparados, o.csv);
        zuno::fechatela();
        return status;
    }
    const uint64_t semente = o.temsemente ? o.semente : o.aluno ? zuno::sementedonome(o.aluno) : 0;
    zuno::sorteialab(lab, semente);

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
        if (zuno::parecelaboratorio(inicio)) {
            std::fprintf(stderr,
                         zuno::traduz("zuno: %s: a lab file, not a script: give it as "
                                      "--lab=%s\n"),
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
    // The lab's files are only read: the kept volume is neither of them.
    for (const char* lido : {o.lab, nomeaolado.empty() ? nullptr : nomeaolado.c_str()}) {
        if (o.volume && lido && zuno::mesmoarquivo(o.volume, lido)) {
            std::fprintf(stderr, zuno::traduz("zuno: %s: the file of %s too\n"), o.volume,
                         lido == o.lab ? "--lab" : "--lab's volume");
            return 1;
        }
    }
    // A lab's result: none of the run's other files, and of this lab and this student when it
    // exists, to go on with.
    zuno::resultado anterior;
    bool continua = false;
    if (o.resultado) {
        const char* const outros[][2] = {
            {o.volume, "--volume"},
            {o.lab, "--lab"},
            {o.registro, "--log"},
            {o.roteiro, "SCRIPT"},
            {nomeaolado.empty() ? nullptr : nomeaolado.c_str(), "--lab's volume"}};
        for (const auto& outro : outros) {
            if (outro[0] && zuno::mesmoarquivo(o.resultado, outro[0])) {
                std::fprintf(stderr, zuno::traduz("zuno: %s: the file of %s too\n"), o.resultado,
                             outro[1]);
                return 1;
            }
        }
        std::string texto;
        const int r = zuno::abreresultado(o.resultado, texto, erro);
        bool certo = r == 0 || (r > 0 && zuno::leresultado(texto, anterior, erro));
        if (certo && r > 0 && anterior.hash != lab.hash) {
            erro = zuno::traduz("the result of another lab");
            certo = false;
        }
        const bool outro =
            anterior.temaluno != (o.aluno != nullptr) ||
            (o.aluno ? zuno::nomedoaluno(anterior.aluno) != zuno::nomedoaluno(o.aluno)
                     : anterior.semente != o.semente);
        if (certo && r > 0 && outro) {
            erro = zuno::formata(
                zuno::traduz("the result of another student: %s"),
                zuno::quem(anterior.temaluno, anterior.aluno, anterior.semente).c_str());
            certo = false;
        }
        if (!certo) {
            zuno::fecharesultado();
            return recusa(o.resultado);
        }
        continua = r > 0;
    }
    // The lab's start, or the work that its result records, replayed on it; a kept volume that
    // exists must be that work.
    const auto comecalab = [&](bool existe) {
        std::string falha, deonde;
        const std::string guardado = existe ? zuno::escrevevolume() : std::string();
        const std::string impressao = existe ? zuno::impressaodovolume() : std::string();
        // Whatever it holds, no result of this lab says how it came to hold it.
        if (existe && !continua) {
            std::fprintf(stderr,
                         zuno::traduz("zuno: %s: exists already, and no result of this lab "
                                      "records its work: give a new --volume=FILE to start the "
                                      "lab, or the --result=FILE that records this one's work\n"),
                         o.volume);
            return false;
        }
        if (!continua) {
            if (zuno::montalab(lab, aolado, nomeaolado, std::nullopt, falha, deonde)) return true;
            std::fprintf(stderr, "zuno: %s: %s\n", deonde.empty() ? o.lab : deonde.c_str(),
                         falha.c_str());
            return false;
        }
        zuno::laboratorio copia = lab;
        zuno::conferencia c;
        if (!zuno::refaz(copia, anterior, aolado, nomeaolado, c, falha, deonde)) {
            std::fprintf(stderr, "zuno: %s: %s\n", deonde.empty() ? o.lab : deonde.c_str(),
                         falha.c_str());
            return false;
        }
        if (!c.marcas.empty()) {
            std::fprintf(stderr, zuno::traduz("zuno: %s: does not agree with the lab: %s\n"),
                         o.resultado, zuno::linhasdefora(c.marcas[0]).c_str());
            return false;
        }
        if (existe && zuno::impressaodovolume() != impressao) {
            std::fprintf(stderr, zuno::traduz("zuno: %s: does not hold the work that %s records\n"),
                         o.volume, o.resultado);
            return false;
        }
        if (existe) {
            zuno::levolume(guardado, falha);           // as kept, its moments its own
            zuno::limitesutf8 = anterior.limitesutf8;  // and its names' rule the record's
        }
        return true;
    };
    const auto recusalab = [&]() {
        zuno::fecharesultado();
        return 1;
    };
    zuno::volumeguardado guarda(o.volume);
    if (o.volume && o.lab && !guarda.abre(comecalab)) return recusalab();
    if (o.volume && !o.lab && !guarda.abre(o.origem)) return 1;
    if (!o.volume && o.origem && !zuno::volumeguardado::leorigem(o.origem)) return 1;
    if (!o.volume && o.lab) {
        zuno::iniciavolume();
        if (!comecalab(false)) return recusalab();
    }
    if (o.volume && !guarda.comeca()) return recusalab();
    if (o.relogiofixo) zuno::fixarelogio(o.data, o.hora);
    const int registro = o.registro ? zuno::criaregistro(abertura(), erro) : -1;
    if (o.registro && registro < 0) {
        guarda.desfaz();
        zuno::fecharesultado();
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
                zuno::mostravel(o.origem ? o.origem : o.lab) + ".";
    std::optional<zuno::aula> aula;
    if (o.lab) {
        aula.emplace(lab, o.aluno, semente);
        if (continua) aula->continua(anterior);
        nomeresultado = o.resultado;
        if (o.resultado) aula->gravacom(gravaresultado);
        // A lab started anew has its result at once, beside the volume made for it: the next
        // day's same command line goes on from the two, whatever this one answers.
        if (o.resultado && !continua &&
            zuno::gravaresultado(zuno::escreveresultado(aula->registro()), erro) ==
                zuno::gravacao::FALHOU) {
            guarda.desfaz();
            zuno::fecharesultado();
            return recusa(o.resultado);
        }
    }
    const zuno::sessao como{aviso, o.estrito ? (o.roteiro ? o.roteiro : "-") : nullptr,
                            aula ? &*aula : nullptr};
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
    const bool parado = o.volume || o.origem || o.lab
                            ? zuno::rodasessao(entrada, entradaterminal, aposcomando, como)
                            : zuno::rodashell(entrada, entradaterminal, aposcomando, como);
    bool guardado = guarda.fecha();
    zuno::fecharesultado();
    if (!o.volume && o.origem && zuno::versaovolume != trocasantes)
        std::fprintf(stderr,
                     zuno::traduz("zuno: %s: only looked at: this session's changes are not "
                                  "saved (keep them with --volume=FILE)\n"),
                     o.origem);
    zuno::fechatela();
    zuno::terminacomsinal();
    return !guardado ? 1 : parado ? 3 : 0;
}
