// The host's files that zuno reads or writes whole: the kept volume and the log of a session
// (disco.h), the history of command lines (historico.h) and the volumes it only reads (--from,
// --compare). Each is opened, locked, read, written, replaced and appended to here, and
// nowhere else; the callers decide only which file, when, and what a refusal says.
//
// The promise, for every file through here:
//   - A name is opened by the kernel, which follows its symbolic links as it always does, the
//     protection of links in sticky folders (fs.protected_symlinks) included. A link that leads
//     to nothing is refused ("dangling symbolic link"), never made into a file. Where the
//     file's own name is needed (to put a new file beside it), the kernel is asked which file is
//     open, never a name worked out from the link's text.
//   - Nothing but a regular file is taken: a directory is "Is a directory", anything else "not
//     a regular file", found without waiting on it (a FIFO with no one at its other end).
//   - A file is read through one descriptor, whole: a file replaced meanwhile (substitui) is
//     read as it was before or as it is after, never half of each.
//   - substitui leaves under the name, after a crash, a kill, a signal or a full disk at any
//     moment, either the old contents or the new ones, whole: the new text goes into a
//     temporary file beside it (".NAME.zuno-" and six characters, made with O_EXCL, so no
//     other file is ever written), which is flushed to the disk, renamed over the name, and the
//     folder flushed after. A failure removes the temporary file and leaves the old one. The
//     temporary file of a save that was killed midway is removed by limpatemps.
//   - juntalinha appends a line whole, in one write under an exclusive lock, after every other
//     run's lines; a write that fails halfway is taken back.
//   - Locks are flocks of the file itself: no lock file is made, and every name of a file (hard
//     links, symbolic links) shares its one lock. A lock taken on a file that has meanwhile been
//     replaced at its name is let go and taken again on the file now there.
//   - No file but the one named and its temporary files is ever made, changed or removed, and a
//     failure is reported as its reason in words (strerror's, or one of those above).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zuno {

// An open file of the host; closed (and its lock let go) with the object.
struct arquivo {
    int fd = -1;
    struct stat st {};  // as fstat found it when opened or locked

    arquivo() = default;
    arquivo(const arquivo&) = delete;
    arquivo& operator=(const arquivo&) = delete;
    arquivo(arquivo&& o) noexcept { *this = static_cast<arquivo&&>(o); }
    arquivo& operator=(arquivo&& o) noexcept;
    ~arquivo() { fecha(); }

    void fecha();
    bool aberto() const { return fd >= 0; }
};

// Opens the file at `caminho` with the access `como` (O_RDONLY, O_WRONLY or O_RDWR, with
// O_APPEND where wanted), never making it and never waiting on it. Returns 1, 0 when there is
// nothing at the name, or -1 with `erro`: "Is a directory", "not a regular file", "dangling
// symbolic link", or the reason the kernel gives ("Permission denied", ...).
int abre(const std::string& caminho, int como, arquivo& a, std::string& erro);

// abre, then an flock `trava` (LOCK_SH or LOCK_EX) of the file, waited for when `espera`,
// otherwise refused at once as "in use by another process"; then the name is checked to lead
// still to the file locked, and a file replaced meanwhile is let go and the new one taken.
int abretrava(const std::string& caminho, int como, int trava, bool espera, arquivo& a,
              std::string& erro);

// Makes the file `caminho`, which must not exist ("made meanwhile by another process"
// otherwise; a link at the name, even one to nothing, is never followed), with the mode
// `modo` less the umask, open to be written and locked LOCK_EX. Returns 1, 0 when something is
// at the name already, or -1 with `erro`.
int cria(const std::string& caminho, mode_t modo, arquivo& a, std::string& erro);

// Reads the whole of `a` from its start into `texto`; more than `maximo` bytes are refused as
// "larger than N MiB" (maximo a whole number of MiB).
bool le(const arquivo& a, std::string& texto, std::size_t maximo, std::string& erro);

// Writes all of `texto` at `a`'s position; a regular file takes less only when the next write
// fails, and that failure is the reason reported.
bool escreve(const arquivo& a, std::string_view texto, std::string& erro);

enum class gravacao {
    FEITA,     // the file holds the text, durably
    SEMPASTA,  // the file holds the text, but its folder could not be flushed (erro says why)
    FALHOU,    // the file is as it was (erro says why)
};

// Replaces the file at `destino` with `texto`, as promised above. `antigo` is the file there
// now, whose mode, owner and group the new one gets (an owner only as root, a group where the
// process belongs to it, and no group rights when the group cannot be kept); null when
// nothing must be there, and then the name is taken only while nothing has it ("made meanwhile
// by another process"). On FEITA and SEMPASTA `novo` is the new file, open and locked LOCK_EX
// from before it took the name: at every moment the file at the name is locked.
gravacao substitui(const std::string& destino, const arquivo* antigo, std::string_view texto,
                   arquivo& novo, std::string& erro);

// The name of the open file `a`, as the kernel knows it, into `nome`; false with `erro` when
// the kernel cannot tell (no /proc) and `caminho`, the name it was opened by, is a link.
// Otherwise `caminho` itself is its name.
bool nomede(const arquivo& a, const std::string& caminho, std::string& nome, std::string& erro);

// Whether `a` and `b`, as fstat or stat found them, are one file.
bool mesmoarquivo(const struct stat& a, const struct stat& b);

// Whether the name `caminho` leads, now, to the file `a` (links followed by the kernel).
bool nolugar(const std::string& caminho, const arquivo& a);

// Whether `a` and `b` name one file however they are spelled, present or not: one file by
// any names when it exists, otherwise the same name in the same folder.
bool mesmonome(const std::string& a, const std::string& b);

// Whether `a` and `b` are one name in one folder however spelled ("v.json", "./v.json",
// "d/../v.json"), neither of them a symbolic link: one entry, whatever file it holds from one
// moment to the next.
bool mesmaentrada(const std::string& a, const std::string& b);

// Whether `a` is a mount point (a file bind-mounted over another, as a container's volume
// option makes): it can be written but never replaced by a rename.
bool pontodemontagem(const arquivo& a);

// Appends `linha` and a line end to the file at `caminho` (after a line end first, when its
// last line has none), in one write under LOCK_EX; a missing file is made with the mode
// `modo`. False with the file as it was.
bool juntalinha(const std::string& caminho, std::string_view linha, mode_t modo, std::string& erro);

// Called, when set, between abretrava's open of a file and its lock: a test's stand-in for
// another run that replaces the file at that very moment.
extern void (*antesdetravar)();

// Removes the temporary files that saves of `destino` killed midway left: those of its name
// that are regular files of this user and that no save holds locked.
void limpatemps(const std::string& destino);

// Whether the folder of `destino` takes a temporary file: one is made there and removed.
bool conferepasta(const std::string& destino, std::string& erro);

}  // namespace zuno
