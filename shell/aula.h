// A lab at the keyboard (--lab=FILE): the shell runs on the lab's volume and puts the lab's
// questions to the student between commands, in the shell's own words; and the same lab replayed
// from a student's record of it, to go on with it or to grade it (shell/nota.h).
//
// A question is put when it comes up: after the intro for the first, after the verdict and the
// command of the one before for the others. Its answer is asked at once; an empty answer leaves
// it pending and gives the prompt back, where any command may run, and the word `questao` puts
// it again. It is asked at a word, not after every command, so that the student's own commands
// (a verset, a mapa, to work the answer out) read as they do without a lab, and the log with
// them. Its expected answer is worked out at the moment its answer is asked, from the volume as
// the student's commands left it (volume/juiz.h). Once answered, or skipped with `pula`, the
// verdict is one line, and the question's command runs as if typed, so that the student sees it.
//
//   Questao 2 de 6 (2 pontos): Quais granulos criaa trab\novo.txt vai tomar para 1300 bytes,
//   em ordem?
//   Digite os granulos, separados por espacos: 3 4
//   Errado. Resposta: 3 4 7 (1300 bytes pedem 3 granulos, os livres mais baixos em ordem
//   crescente).
//   #criaa trab\novo.txt
//   Digite o tamanho do arquivo: 1300
//
// A record of all of it (resultado, volume/laboratorio.h) keeps every change the student makes
// with its command line, so that the lab can be replayed exactly: the lab's start drawn from the
// seed, then, question after question, the student's changes, the answer expected, and the
// question's commands. Every command that the program runs for itself goes through the one
// command table, on the live volume or on a copy, its words read and never shown (console.h:
// desvia).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/entrada/leitor.h"
#include "shell/shell.h"
#include "volume/juiz.h"
#include "volume/laboratorio.h"

namespace zuno {

const std::size_t MAX_RESPOSTA = 2048;  // characters of an answer

// The lab's own words, commands while it runs.
inline constexpr const char* PALAVRASDAULA[] = {"questao", "pula"};

// The shell's checks of what a lab runs, before it runs: every command line of its setup is a
// command that changes the volume (criad, criaa, deletad, deletaa), of a question's "depois"
// too, and its "comando" that or a view (verd, verset, mapa, arvore); criaa comes with its size
// and no other command with one; each line and each "arquivo" (as verset would take it) fits
// the line's and the path's limits, the names measured by the rule of the live volume
// (volume.h: limitesutf8). No other word runs: shutdown, clear or a lab's word would
// end or hide the student's session. False with `erro`: "at line 9, column 18:
// questoes[2].comando: shutdown: not a command a lab runs".
bool conferelab(const laboratorio& lab, std::string& erro);

// Reads the lab file `nome` into `lab`, checked as lelaboratorio and conferelab check it, and
// the volume file beside it that it names (disco.h: leaolado) into `aolado`, by the name
// `nomeaolado`. What it names is measured by characters when `utf8`, its volume's "limits" or
// the run's rule says so (a grade takes `utf8`: its results may be of either rule). False after
// one line on stderr: "zuno: lab.json: at line 9, column 18: ...", or the volume file's own
// ("zuno: aulas/aula.json: No such file or directory").
bool abrelab(const char* nome, laboratorio& lab, std::string& aolado, std::string& nomeaolado,
             bool utf8 = false);

// The lab's start, in the live volume: the volume the lab names (its own, or `aolado`, the text
// of the file beside it that `nomeaolado` names), then its setup, run quietly, its names measured
// by `limites` (volume.h: limitesutf8), or without it by characters when the run's rule or the
// lab's volume's "limits" says so, as abrelab checks it. False with `erro`
// in one line, the volume as the failure left it: the volume file's fault (levolume's words),
// or a setup command refused ("at line 5, column 7: preparo[1]: criaa trab\relat.txt: refused:
// Arquivo ja existe"); `deondevem` then names the file at fault.
bool montalab(const laboratorio& lab, const std::string& aolado, const std::string& nomeaolado,
              std::optional<bool> limites, std::string& erro, std::string& deondevem);

// The answer that `q` expects of the live volume now, and why (juiz.h: esperada): its file
// found as verset finds it, the command whose effect it asks for tried on a copy of the volume,
// which is then put back exactly as it was.
resposta calcula(const questao& q, std::string& porque);

// What a replay of a record found, question by question.
struct conferencia {
    std::vector<std::string> marcas;  // each thing that does not agree, in the shell's words:
                                      // "questao 2: veredito certo, recalculado errado"
    int pontos = 0;                   // earned, as worked out again
    int certas = 0, erradas = 0, puladas = 0;
};

// Replays the record `r` on the live volume, from montalab's start of `lab` drawn for r's seed
// (`lab` itself is drawn so), its names measured by the rule that `r` records, whatever the
// run's: each question's changes, its answer worked out again and judged
// again, its commands; then the changes made since the last answer. Every field of `r` that
// does not come out so is marked, and so is a change that changes nothing now, a question out
// of order, a seed that is not the student's name's. False when the lab's own start fails
// (`erro`, `deondevem` as montalab's).
bool refaz(laboratorio& lab, const resultado& r, const std::string& aolado,
           const std::string& nomeaolado, conferencia& c, std::string& erro,
           std::string& deondevem);

// "ana (semente 4234...)" or "semente 42": who a record is.
std::string quem(bool temaluno, const std::string& aluno, uint64_t semente);

// The live volume as a lab's replay must leave it: every entry's name, extension, size and
// granules, in the order of its list; no date, no time (a replay makes its entries now).
std::string impressaodovolume();

// The lab under way in a session.
class aula {
public:
    // `lab` read, checked and drawn; `nome` the student's, or null when --seed picked the seed.
    // The live volume is the lab's start: its names' rule is the record's.
    aula(const laboratorio& lab, const char* nome, uint64_t semente);

    // Goes on from `r`, whose replay (refaz) has just left the live volume as it records: its
    // answers are kept, and the lab goes on at the question after the last one answered.
    void continua(const resultado& r);

    // Each change of the record is handed to `grava`, the result file's save, as its text.
    void gravacom(void (*salva)(const std::string& texto)) { gravar = salva; }

    // The record as it stands.
    const resultado& registro() const { return feito; }

    // The loop's moments (shell.cpp):
    void comeca();  // the intro, under the welcome line
    // Before a prompt: puts a question that is due, reads its answer from `entrada`, says the
    // verdict and runs the question's commands, each followed by `aposcomando` as a typed line
    // is; or skips a question that `pula` asked for.
    void antesdoprompt(leitor& entrada, const aposlinha& aposcomando);
    // `comando` is a lab's word: it is taken (true), to act before the next prompt.
    bool palavra(std::string_view comando);
    // A line has run: a change that it made joins the record.
    void aposcomando(std::string_view linha);

private:
    bool poe(leitor& entrada, const aposlinha& aposcomando);
    void encerra(const questao& q, const resposta& certa, const std::string& porque,
                 const resposta* dada, const aposlinha& aposcomando);
    void grava();
    void roda(const comandolab& c, const aposlinha& aposcomando);

    laboratorio lab;
    resultado feito;
    std::size_t atual = 0;     // the question under way; lab.questoes.size() once all are done
    bool devida = true;        // it is to be put before the next prompt
    bool pular = false;        // pula asked to skip it
    bool fimdito = false;      // the end has been said
    uint32_t versaovista = 0;  // versaovolume after the last line, the lab's or the student's
    bool retomada = false;     // it goes on from a record (continua)
    std::string emuso;         // the line of the lab's command that runs, which the parsed line
                               // views
    void (*gravar)(const std::string&) = nullptr;
};

}  // namespace zuno
