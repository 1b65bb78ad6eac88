// A lab: the file a teacher writes ("format": "zuno-lab"), which names a starting volume and a
// list of questions on it, and the file of one student's answers ("format": "zuno-lab-result").
// Both are JSON text, read with the checks of the volume file (imagem.h: conferejson), and a
// fault of either is one line that says where it lies: "at line 14, column 15:
// questoes[2].tipo: \"cadeias\" is no kind of question (cadeia, aloca, ...)".
//
//   {
//     "format": "zuno-lab", "version": 1,
//     "titulo": "Alocacao encadeada",
//     "volume": "aula.json",                          (or a volume file's object, or none)
//     "preparo": ["criad trab", {"linha": "criaa trab\\relat.txt", "tamanho": [900, 2500]}],
//     "questoes": [
//       {"tipo": "cadeia", "arquivo": "trab\\relat.txt", "em": "setores", "pontos": 2,
//        "comando": "verset trab\\relat.txt"},
//       {"tipo": "aloca", "arquivo": "trab\\novo.txt", "tamanho": [600, 1800]},
//       {"tipo": "livres", "depois": "deletaa trab\\relat.txt"},
//       {"tipo": "desperdicio", "arquivo": "trab\\novo.txt"},
//       {"tipo": "pedacos", "arquivo": "trab\\novo.txt"},
//       {"tipo": "cabe", "tamanho": [20000, 90000]}
//     ]
//   }
//
// Here only the file's shape is read: what a command line or a path may hold is the shell's to
// say (shell/aula.h), which checks them before the lab runs. Plain functions over strings and
// records; the files themselves are the platform's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zuno {

// A number of the lab: written as a number, or as [a, b], a range from which each student's is
// drawn (sorteio.h); `valor` is the number in use once the lab is drawn (sorteialab).
struct faixa {
    int64_t minimo = 0, maximo = 0;
    bool sorteada = false;  // written as a range
    int64_t valor = 0;
};

// A command line that the lab runs, as a student would type it, with the size that answers
// criaa's question.
struct comandolab {
    std::string linha;
    bool comtamanho = false;
    faixa tamanho;
    std::string campo;  // where it stands in the file, "questoes[2].comando", for messages
    std::string onde;   // "at line 9, column 18"
};

enum class tipoquestao { CADEIA, ALOCA, LIVRES, DESPERDICIO, PEDACOS, CABE };

// The kinds' words in the file, in the order of tipoquestao: "cadeia", "aloca", ...
extern const char* const TIPOS[6];

struct questao {
    tipoquestao tipo = tipoquestao::LIVRES;
    std::string arquivo;   // the file's path as typed ("trab\\relat.txt"): cadeia, aloca,
                           // desperdicio and pedacos
    faixa tamanho;         // aloca, cabe: the bytes
    bool setores = false;  // "em": "setores": the granules told as sectors (cadeia, aloca)
    int pontos = 1;
    bool temdepois = false;  // livres: the count after this command, which runs once answered
    comandolab depois;
    bool temcomando = false;  // runs once the question is answered or skipped
    comandolab comando;
    std::string campo;        // "questoes[2]"
    std::string ondearquivo;  // where "arquivo" stands, "at line 7, column 40"
};

struct laboratorio {
    std::string titulo;
    uint64_t hash = 0;  // fnv1a64 of the file's bytes (sorteio.h): its identity in a result
    enum { VAZIO, PROPRIO, AOLADO } volume = VAZIO;
    // PROPRIO: the lab's text with every byte outside its "volume" blanked, line ends kept, so
    // that levolume reads the volume there and names its faults by the lab's lines and columns.
    std::string textovolume;
    std::string arquivovolume;  // AOLADO: a plain file name, in the lab's folder
    std::string ondevolume;     // where "volume" stands
    std::vector<comandolab> preparo;
    std::vector<questao> questoes;
    int total = 0;  // the points of every question
};

// The most of each list, and the longest title, that a lab file may hold.
const int MAX_QUESTOES = 200;
const int MAX_PREPARO = 1000;
const int MAX_PONTOS = 1000;
const int MAX_TITULO = 200;

// Reads the text of a lab file into `lab`. False with `erro`, one line in the language in use:
// not JSON, another format or version, a field missing, unknown or of the wrong type, a kind
// that is none of TIPOS or a field that its kind does not take, a number out of its range
// (sizes 1 to 2147483647, points 0 to MAX_PONTOS) or a range whose first number is above its
// second, a list too long, a text with a control character, a volume's name that is not a
// plain name in the lab's folder (no "/", not "." or ".."). Its numbers stand undrawn.
bool lelaboratorio(const std::string& texto, laboratorio& lab, std::string& erro);

// Draws the lab's numbers for the seed `semente`: each range in the order it stands in the
// file (the setup's in order, then each question's: its "tamanho", its "depois", its
// "comando") takes the next number of the seed's sequence; a fixed number takes none.
void sorteialab(laboratorio& lab, uint64_t semente);

// A change that a student made between two questions, as it is replayed: the command line as
// typed and, for criaa, the size answered.
struct passoaluno {
    std::string linha;
    int32_t tamanho = 0;  // criaa's; 0 otherwise
};

// What became of one question.
struct registroquestao {
    int numero = 0;                  // from 1
    std::string tipo;                // of TIPOS
    std::string pergunta;            // as it was put
    std::vector<passoaluno> passos;  // the student's changes before it was answered
    std::string resposta;            // the answer as it was read ("1 2 6 7"); empty if skipped
    std::string esperada;            // the answer expected ("1 2 6 7", "nenhum", "300", "sim")
    std::string veredito;            // "certo", "errado" or "pulada"
    int pontos = 0;                  // earned
    int valendo = 0;                 // the question's
};

// A student's record of a lab, the result file: written as the lab goes, read to go on with it
// and to grade it.
struct resultado {
    std::string titulo;
    uint64_t hash = 0;      // the lab's
    bool temaluno = false;  // a name picked the seed; otherwise --seed did
    std::string aluno;
    uint64_t semente = 0;
    bool limitesutf8 = false;  // the names' rule of the session (volume.h), replayed by it
    std::vector<registroquestao> questoes;  // in the order answered, from question 1
    std::vector<passoaluno> pendentes;      // changes made since the last answer
    int pontos = 0;                         // earned, all told
    int total = 0;                          // the lab's
};

// The result as its file holds it, ending in a line end:
//   {
//     "format": "zuno-lab-result", "version": 1,
//     "laboratorio": {"titulo": "...", "hash": "fnv1a64:1f2e3d4c5b6a7988"},
//     "aluno": "ana", "semente": "12345", "limits": "utf-8",
//     "questoes": [
//       {"numero": 1, "tipo": "cadeia", "pergunta": "...", "passos": [{"linha": "criad x"}],
//        "resposta": "11 12", "esperada": "11 12", "veredito": "certo", "pontos": 2,
//        "valendo": 2}
//     ],
//     "pendentes": [{"linha": "criaa y", "tamanho": 700}],
//     "pontos": 2, "total": 10
//   }
// "aluno" is null when --seed picked the numbers; the seed is a string of decimal digits, which
// every JSON reader keeps whole; "limits" is the rule the names were measured by, as the volume
// file's ("utf-8" or "bytes"). A line that is not valid UTF-8 is written "linhahex", its
// bytes in hexadecimal, in place of "linha".
std::string escreveresultado(const resultado& r);

// Reads a result file's text. False with `erro` in one line, as lelaboratorio's; among its
// faults an "aluno" that alunovalido refuses.
bool leresultado(const std::string& texto, resultado& r, std::string& erro);

// Whether `inicio`, a file's first bytes, begins as a lab file does: one given as a script.
bool parecelaboratorio(const std::string& inicio);

// The most characters of a student's name: it heads the lab and names a row of the grades.
const std::size_t MAX_ALUNO = 64;

// Whether `s` is valid UTF-8 without a control character (C0, DEL, U+0080 to U+009F): a text
// that a terminal shows as it is, and JSON holds.
bool textolimpo(const std::string& s);

// A student's name, as --student takes it and a result file must hold it: textolimpo, not
// blank, of at most MAX_ALUNO characters.
bool alunovalido(const std::string& nome);

}  // namespace zuno
