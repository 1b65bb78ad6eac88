// The files of one run: the kept volume, opened and locked at the start, replaced at each save
// and let go at the end; the log of the session; and the volume files that are only read (a
// lab's start, the two sides of a comparison). Natively each goes through the one file layer
// (arquivo.h), whose promise holds for all of them; in the page (disco_web.cpp) the volume is
// the page's own and the log goes to the page.
//
// Every function reports a failure as the reason in words and changes nothing it does not say.
// The kept volume's lock is an flock of the file itself. Since a save renames a new file over
// the old one, the new file is locked before it takes the name and the old one let go after:
// at every moment the file at the name is locked by the run that keeps it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/arquivos/arquivo.h"

namespace zuno {

// Larger files are refused when read: no volume comes near it.
const std::size_t MAX_ARQUIVO = 4 << 20;

// Opens the file at `nome` to be kept for the rest of the run: reads it into `texto` and holds
// its lock until fechaarquivo; every save then replaces the file that the name led to when it
// was opened (a symbolic link stays a link). Returns 1, or 0 when there is no such file (texto
// empty; the first save makes it at `nome`), or -1 with `erro` set:
//   "in use by another process"          another run holds it
//   "cannot write in its folder: ..."    a save could not make its temporary file there
//   "Is a directory", "not a regular file" (a FIFO or a device, refused without waiting on it)
//   "dangling symbolic link"             a link to nothing: no file is made through it
//   "read-only file"                     no one may write it (mode 0444): zuno will not either
//   "cannot write it: ..."               its user may not write it
//   "owned by another user: ..."         a save would make it the saver's
//   "a mount point: ..."                 a file mounted over another: no save could replace it
//   "has 2 names (hard links): ..."      a save, a new file under one name, would split them
//   the reason it cannot be read, or "larger than 4 MiB, no volume is".
// Stale temporary files of an earlier save that was killed are removed (those of this user that
// no save holds locked).
int abrearquivo(const std::string& nome, std::string& texto, std::string& erro);

// A volume file read, held by nothing: 1 read into `texto`, 0 no such file, -1 `erro` set.
struct lido {
    int estado = 0;
    std::string texto, erro;
};

// Reads the volume files at `nomes`, changing nothing and asking no right to write them, each
// under a shared lock where it can be taken at once (a run that keeps the file holds it, and
// then it is read as its last save left it). Names of one file, however spelled, are read once
// and get the same text, even when a save replaces it at its name meanwhile. A refusal is one of
// "Is a directory", "not a regular file", "dangling symbolic link", the reason it cannot be
// read, or "larger than 4 MiB, no volume is".
std::vector<lido> learquivos(const std::vector<std::string>& nomes);

// learquivos of one name.
lido learquivo(const std::string& nome);

// Whether `a` and `b` name one file however they are spelled, present or not.
bool mesmoarquivo(const std::string& a, const std::string& b);

// Whether the file held since abrearquivo or the last save has been removed from its name
// meanwhile: the volume is then in no file, though it has not changed.
bool arquivoperdido();

// Replaces the file opened with abrearquivo with `texto` so that a crash at any moment leaves
// either the old contents or the new ones, whole (arquivo.h: substitui). A file that did not
// exist when it was opened, or has been removed since, is made only if it still does not exist
// ("made meanwhile by another process" otherwise); another file put at the name meanwhile is
// not replaced ("replaced meanwhile by another process").
gravacao gravaarquivo(const std::string& texto, std::string& erro);

// Lets the lock go. Nothing is removed.
void fechaarquivo();

// Removes the file that the first save made, while its name still leads to it, and lets it go:
// a run refused after the lab's start was put in FILE leaves no file behind.
void desfazarquivo();

// A lab's result file (--result=FILE), kept for the run as the volume is: abreresultado opens
// it and holds its lock until fecharesultado, reading it into `texto` (1), or finds nothing at
// the name and checks that its folder takes it (0), or refuses it as abrearquivo refuses a
// volume (-1, `erro` set); gravaresultado replaces it with `texto` as gravaarquivo does, making
// it the first time when there was none.
int abreresultado(const std::string& nome, std::string& texto, std::string& erro);
gravacao gravaresultado(const std::string& texto, std::string& erro);
void fecharesultado();

// The file `nome` in the folder of the file `vizinho` (a lab's volume, which the lab names
// beside it), read as learquivo reads one. `nome` is a plain name, no "/" in it; a symbolic
// link there is refused ("a symbolic link, which may lead out of the lab's folder"), so that
// nothing the lab names is read from outside its folder. `caminho` is the name it was read by.
lido leaolado(const std::string& vizinho, const std::string& nome, std::string& caminho);

// The log of sessions (--log=FILE), which only ever grows: each session is added at its end,
// opened by a line that begins ABERTURA, so that one file holds every day of a lab. It is taken
// in two steps so that a run refused for any of its files changes none of them. aceitaregistro
// checks the file before anything is opened to be written, and from then on holds an existing
// one locked, as it is; criaregistro, once every other file of the run has been accepted,
// makes the file or goes to its end.
//
// Refused with `erro` set: one of `volumes` (null entries skipped) however spelled, present or
// not ("names the volume's file"), the line editor's `historico` ("names the history file"),
// the file of one of the inputs `entradas` ("names the input file") or of standard output
// ("names the output file"), a file whose first bytes `evolume` takes for a volume ("a volume
// file, not a log"), a file that holds anything but sessions ("holds something other than
// sessions of zuno: ..."), or that cannot be read to see it, one another run holds ("in use by
// another process"), "read-only file", "Is a directory", "not a regular file" (a FIFO, a
// socket, a device), "dangling symbolic link", or the reason it cannot be opened or made.
bool aceitaregistro(const std::string& caminho, const std::vector<int>& entradas,
                    const std::vector<const char*>& volumes, const std::string& historico,
                    bool (*evolume)(const std::string& inicio), std::string& erro);

// The file accepted, made (mode 0666 less the umask) or with the sessions it holds, and then
// `abertura` (the session's opening line, its line end included) written at its end, after a
// line end when the last session had none: the descriptor that writes on at its end, or -1
// with `erro` set.
int criaregistro(const std::string& abertura, std::string& erro);

// How the opening line of every session in a log begins; the moment the session began follows,
// "1999-03-05 09:07:00 ===".
inline constexpr char ABERTURA[] = "=== zuno: sessao de ";

// `salva` is called at every moment a kept file must hold the volume: natively as the output
// stream is about to write out what it holds, which it does before every read of input too;
// in the page as its editor starts waiting for keys. Null: no more calls.
void pontodegravacao(void (*salva)());

// The page's picture is told each step's report (volume/relato.h: relatojson) as the program
// makes it, and draws its steps from them; natively no one is (passosnapagina is false).
bool passosnapagina();
void mostrapasso(const std::string& relato);

}  // namespace zuno
