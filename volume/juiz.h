// The judge of a lab's questions (laboratorio.h): the answer each question expects, worked out
// from the volume as it stands at the moment it is asked, a student's answer read as the
// question takes it, and the verdict in one line. The one judge, for the session at the keyboard,
// for the grading that replays it and for the page: nothing else decides an answer.
//
// A question's words are the system's, ASCII Portuguese:
//   Quais setores a cadeia de trab\relat.txt ocupa, em ordem?
//   Digite os setores, separados por espacos: 11 12 16 17
//   Certo! Resposta: 11 12 16 17 (a cadeia de trab\relat.txt: 1 -> 2 -> 6 -> 7 -> fim;
//   setor = granulo + 10). +2 pontos
// (the verdict is one line, cut in two here).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "volume/laboratorio.h"
#include "volume/volume.h"

namespace zuno {

// What a command did when it was tried on a copy of the volume, for a question whose answer is
// what that command will do (aloca: its criaa; livres: its "depois"). The shell tries it.
struct ensaio {
    bool recusado = false;
    std::string mensagem;             // what a refused command printed, its first line
    std::vector<int16_t> tomados;     // granules taken, in the order of their chain
    std::vector<int16_t> devolvidos;  // granules given back
    int livresdepois = 0;             // glivres after it
};

// An answer: the one expected, or one given.
struct resposta {
    enum { LISTA, NUMERO, SIMNAO } forma = NUMERO;
    bool nenhum = false;     // "nenhum": no such file, a command refused; a LISTA is then empty
    std::vector<int> lista;  // granules or sectors, as the question asks
    int64_t numero = 0;
    bool sim = false;
};

// The words of a question, with its numbers as drawn: "Quantos granulos estao livres?"
std::string pergunta(const questao& q);

// What the question asks to be typed: "Digite os granulos, separados por espacos: ".
std::string pedido(const questao& q);

// The command line that a question's own command runs, and the size that answers criaa's
// question (0 for another command): "criaa trab\novo.txt" and 1234.
std::string linhade(const comandolab& c);

// The command whose effect a question asks for, tried on a copy before it is asked and run
// once it is answered: aloca's criaa ("criaa " and its file, its size), livres's "depois".
// False when the question has none.
bool ensaiode(const questao& q, comandolab& c);

// The answer that `q` expects of the volume as it stands: `arquivo` is the entry at the
// question's path as verset finds it (null when there is none), `e` what ensaiode's command did
// on a copy (for aloca and for livres with "depois"). `porque` gets why, in words:
//   cadeia       the chain from the table: "a cadeia de trab\relat.txt: 1 -> 2 -> 6 -> fim"
//   aloca        the granules criaa took, or "nenhum" when it is refused
//   livres       glivres, or glivres after the command
//   desperdicio  contagran(tamanho) * 512 - tamanho
//   pedacos      the runs of consecutive granules of the chain ("granulos 1-2, 6")
//   cabe         cabegran(tamanho) (granulos.h)
// A file that does not exist is "nenhum".
resposta esperada(const questao& q, const dados* arquivo, const ensaio* e, std::string& porque);

// Reads a student's answer as `q` takes it, tolerant of spacing and of commas and ";" or "->"
// between numbers: "1, 2, 6, 7", "1 -> 2 -> 6 -> 7 -> fim", " 300 ", "Sim", "n", "nenhum".
// False when it cannot be one, with `motivo` saying what to type.
bool analisaresposta(const questao& q, std::string_view texto, resposta& r, std::string& motivo);

// Whether `dada` is the answer `certa`.
bool confere(const resposta& certa, const resposta& dada);

// The verdict on `dada` and the points it earns: "certo" and the question's points, "errado"
// and 0, or for a question skipped (`dada` null) "pulada" and 0. The one rule of the session,
// its replay and the verdict's line.
const char* julga(const questao& q, const resposta& certa, const resposta* dada, int& ganhos);

// An answer as the result file and the verdict write it: "1 2 6 7", "nenhum", "300", "sim".
std::string textoresposta(const resposta& r);

// The verdict in one line, without its line end: "Certo! Resposta: ... (why). +2 pontos",
// "Errado. Resposta: ... (why).", or for a question skipped (`dada` null) "Pulada. ...". A
// list of granules given where sectors are asked, or the other way round, is said so.
std::string veredito(const questao& q, const resposta& certa, const std::string& porque,
                     const resposta* dada);

// "1 ponto", "2 pontos"
std::string pontos(int n);

}  // namespace zuno
