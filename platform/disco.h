// The one file of the host that outlives a run, the kept volume: opened and locked at the start,
// replaced atomically and durably at each save, let go at the end. Every function reports a
// failure as the reason in words (strerror's, or one of its own) and changes nothing else it
// does not say.
//
// The lock is an flock of the file itself: no lock file is made beside it, so no file of anyone
// else's is ever made, followed or removed, and two names of one file (hard links, symbolic
// links) share the one lock. Since a save renames a new file over the old one, the new file is
// locked before it takes the name, and the old one let go after: at every moment the file at
// the name is locked by the run that saves it.
#pragma once

#include <cstddef>
#include <string>

namespace zuno {

// Larger files are refused when read: no volume comes near it.
const std::size_t MAX_ARQUIVO = 4 << 20;

// The path that a save must replace: the symbolic links at `caminho` followed to the file they
// name, so that a link stays a link, a dangling one too (its target is made by the first
// save); `caminho` itself when it is no link.
std::string resolvecaminho(const std::string& caminho);

// Opens the file at `caminho` (resolved) to be kept for the rest of the run: reads it into
// `texto` and holds its lock until fechaarquivo. Returns 1, or 0 when there is no such file
// (texto empty; the first save makes it), or -1 with `erro` set:
//   "cannot write in its folder: ..."    a save could not make its temporary file there
//   "Is a directory", "not a regular file" (a FIFO or a device, refused without waiting on it)
//   "read-only file"                     no one may write it (mode 0444): zuno will not either
//   "cannot write it: ..."               its user may not write it
//   "owned by another user: ..."         a save would make it the saver's
//   "has 2 names (hard links): ..."      a save, a new file under one name, would split them
//   "in use by another process"          another run holds it
//   the reason it cannot be read, or "larger than 4 MiB, no volume is".
// Stale temporary files of an earlier save that was killed are removed (those of this user that
// no save holds locked).
int abrearquivo(const std::string& caminho, std::string& texto, std::string& erro);

// Reads the file at `caminho` (links followed) into `texto`, holding nothing and changing
// nothing: a volume to start from or to compare. Returns 1, or 0 when there is no such file, or
// -1 with `erro` set: "Is a directory", "not a regular file" (refused without waiting on it),
// the reason it cannot be read, or "larger than 4 MiB, no volume is".
int learquivo(const std::string& caminho, std::string& texto, std::string& erro);

// Opens the file at `caminho` for a log of the session, emptied: a regular file, or a new one
// (mode 0666 less the umask). Refused, changing nothing, with `erro` set: one of `outros`
// (the volume's files; null entries are skipped) by any name ("names the volume's file"), the
// input `entrada` ("names the input file"), a directory, "not a regular file" (a FIFO is not
// waited on), or the reason it cannot be opened. Returns the descriptor, or -1.
int criaregistro(const std::string& caminho, int entrada, const char* const* outros, int n,
                 std::string& erro);

// Whether `a` and `b` both exist and are one file (by any names).
bool mesmoarquivo(const std::string& a, const std::string& b);

// Whether the file held since abrearquivo or the last save has been removed from its name
// meanwhile: the volume is then in no file, though it has not changed.
bool arquivoperdido(const std::string& caminho);

enum class gravacao {
    FEITA,     // the file holds `texto`, durably
    SEMPASTA,  // the file holds `texto`, but its folder could not be flushed (erro says why)
    FALHOU,    // the file is as it was (erro says why)
};

// Replaces the file at `caminho`, opened with abrearquivo, with `texto` so that a crash at any
// moment leaves either the old contents or the new ones, whole: a temporary file in the same
// folder is written, given the old file's mode, owner and group (where the process may), flushed
// to the disk (fsync) and locked, renamed over `caminho`, and then the folder is flushed too. A
// file that did not exist when it was opened, or has been removed since, is made only if it
// still does not exist ("made meanwhile by another process" otherwise); another file put at
// the name meanwhile is not replaced ("replaced meanwhile by another process"). On a failure
// the temporary file is removed.
gravacao gravaarquivo(const std::string& caminho, const std::string& texto, std::string& erro);

// Lets the lock go. Nothing is removed.
void fechaarquivo();

// Called, when set, between abrearquivo's open of the file and its lock: a test's stand-in for
// another run that saves at that very moment.
extern void (*antesdetravar)();

// `salva` is called at every moment a kept file must hold the volume: natively as the output
// stream is about to write out what it holds, which it does before every read of input too;
// in the page as its editor starts waiting for keys. Null: no more calls.
void pontodegravacao(void (*salva)());

}  // namespace zuno
