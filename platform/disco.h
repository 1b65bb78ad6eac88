// Files of the host that outlive a run: read whole, replaced atomically and durably, and
// locked against a second run. Every function reports a failure as the reason in words
// (strerror's, or one of its own) and changes nothing else it does not say.
#pragma once

#include <cstddef>
#include <string>

namespace zuno {

// Larger files are refused when read: no volume comes near it.
const std::size_t MAX_ARQUIVO = 4 << 20;

// The path that a save must replace: the file a symbolic link names, so that the link stays
// a link; `caminho` itself when it is no link or names nothing yet.
std::string resolvecaminho(const std::string& caminho);

// Reads the whole file at `caminho` into `texto`. Returns 1, or 0 when there is no such file
// (texto empty), or -1 with `erro` set: a directory, no permission, too large, a read error.
int learquivo(const std::string& caminho, std::string& texto, std::string& erro);

// Whether the folder of `caminho` takes the temporary file of a save: one is made there and
// removed at once, so that a folder that cannot be written is found before any work is done.
bool conferepasta(const std::string& caminho, std::string& erro);

// Replaces the file at `caminho` with `texto` so that a crash at any moment leaves either the
// old contents or the new ones, whole: a temporary file in the same folder is written, flushed
// to the disk (fsync), given the old file's permissions (or 0666 less the umask for a new
// file) and renamed over `caminho`, and then the folder is flushed too. On a failure the
// temporary file is removed, `caminho` is as it was, and false comes back.
bool gravaarquivo(const std::string& caminho, const std::string& texto, std::string& erro);

// Whether the save after a command may wait for the moment the program waits for input:
// natively never, every change being saved as its command ends; in the page always, so that a
// pasted block is saved once, when the page's editor has no more keys to answer a read with.
bool adiagravacao();

// Where saves wait (adiagravacao), `salva` is called as the program starts waiting for input,
// with a read under way, and must make the save that waits. Natively nothing calls it.
void antesdeesperar(void (*salva)());

// Takes the advisory lock of `caminho` for the rest of the run, or until soltatrava: a lock
// file beside it, `caminho` + ".lock", held with flock. It is not the file itself that is
// locked, since every save renames a new file over it. Returns false, with `erro` set, when
// another process holds it ("in use by another process") or the lock file cannot be made.
// Stale temporary files of an earlier save that was killed are removed once the lock is held.
bool abretrava(const std::string& caminho, std::string& erro);

// Removes the lock file and lets the lock go. A run that ends otherwise leaves the file behind,
// unlocked: the next run takes it over.
void soltatrava();

}  // namespace zuno
