// Two volume files compared, for a teacher who holds the expected volume and grades a
// student's: what differs, one line each, in the shell's own terms.
//
// Each file is read and validated exactly as a kept volume is (imagem.h's levolume), then
// copied out of the live globals into a tree of its own, so that the two can stand side by
// side; the live volume is left empty, as iniciavolume makes it, whatever happens.
//
// An entry is known by its list (directory or file) and its exact name and extension bytes.
// A path is written as it is typed, "docs\carta.txt", and a directory's with the backslash
// that Tab puts after one, "docs\", so that a directory and a file of one name never read
// alike. Granules are shown as verset's sectors (granule + 10) and then as granule numbers:
//
//   falta docs\carta.txt                 in the expected volume, not in the student's
//   sobra docs\rascunho.txt              in the student's, not in the expected one
//   falta docs\sub\                      the whole directory, with whatever it holds: one line
//   docs\carta.txt: tamanho 600, esperado 700
//   docs\carta.txt: setores 11 12 (granulos 1 2), esperado setores 11 13 (granulos 1 3)
//   docs\: setor 14 (granulo 4), esperado setor 10 (granulo 0)
//   docs\carta.txt: data 5/3/1999 09:07:00.25, esperado 5/3/1999 09:07:00.00   (only `datas`)
//
// The order is the expected volume's tree, each list newest first as the file holds it and
// verd shows it: a directory's own lines, then for each subdirectory its lines and its
// subtree's, then the student's extra subdirectories, then the files, then the extra files,
// these in the student's order. The order of a list itself is not compared: the dates (with
// `datas`) and the granules already show an order of creation that differs.
// Several students' files are compared each in turn with the one expected volume, for a class:
// each file's lines in a block headed by its name ("==> ana.json <=="), "igual ao esperado"
// under a file that agrees and "nao pode ser lido" under one that cannot be used; or, as a
// report a spreadsheet opens (`csv`), one RFC 4180 row per file under a header:
//
//   arquivo,resultado,falta,sobra,tamanho,setores,data,linhas
//   "ana.json",difere,1,0,1,0,0,"falta docs\carta.txt
//   notas.txt: tamanho 700, esperado 100"
//   "bia.json",igual,0,0,0,0,0,""
//   "caio.json",ilegivel,0,0,0,0,0,"Is a directory"
//
// the counts being of each kind of line (setores counts a directory's setor too), the lines
// themselves joined in the last field, each row ended by CR LF.
#pragma once

#include <string>
#include <vector>

namespace zuno {

struct comparacao {
    bool datas = false;  // the date and time of each entry that both hold are compared too
    bool csv = false;    // the report, one row per file
};

// Compares the volume file `esperado` with each of `alunos`; writes the differences on
// standard output through the console's printf (platform/saida/console.h, the program's one output
// stream): one file alone as above, with nothing written when it agrees; several in blocks, or
// as the report. Returns the worst of the files: 0 when every one agrees, 1 when one differs,
// 2 when one cannot be used. A file that cannot be used has one line on stderr, as --volume
// refuses it ("zuno: aluno.json: Is a directory", "zuno: aluno.json: at line 9, column 20:
// carta.txt: size: ..."); when it is `esperado`, nothing is written on stdout and each of `alunos`
// that cannot be used says so too. A file is only read, once however many names give it: it may be
// read-only, locked or anyone's.
// A field of a report as RFC 4180 writes it: in double quotes, a quote doubled. A text that a
// spreadsheet would take for a formula (=, +, -, @ first: names are the students' own) is
// opened by a ' that keeps it text.
std::string campocsv(const std::string& texto);

// A row of a report, its fields joined already: written with the line ends inside a field as
// the stream's own, and ended by CR LF.
void linhacsv(const std::string& linha);

int comparavolumes(const char* esperado, const std::vector<const char*>& alunos,
                   const comparacao& como);

}  // namespace zuno
