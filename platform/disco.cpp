#include "platform/disco.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/console.h"

namespace zuno {

namespace {

std::string motivo(int erro) { return std::strerror(erro); }

// "docs/v.json": "docs" and "v.json"; "v.json": "." and "v.json"; "/v.json": "/" and "v.json".
void partes(const std::string& caminho, std::string& pasta, std::string& base) {
    std::size_t barra = caminho.rfind('/');
    if (barra == std::string::npos) {
        pasta.assign(1, '.');
        base = caminho;
    } else {
        pasta = caminho.substr(0, barra == 0 ? 1 : barra);
        base = caminho.substr(barra + 1);
    }
}

// The temporary files of saves of `caminho` are ".NAME.zuno-" and six characters of mkstemp.
std::string prefixotemp(const std::string& base) { return "." + base + ".zuno-"; }

// A temporary file is locked from the moment it is made, so that a run removing the stale ones
// (limpatemps) never takes one that a save is writing.
int abretemp(const std::string& caminho, std::string& nome) {
    std::string pasta, base;
    partes(caminho, pasta, base);
    std::string modelo = pasta + "/" + prefixotemp(base) + "XXXXXX";
    std::vector<char> b(modelo.begin(), modelo.end());
    b.push_back('\0');
    int fd = ::mkostemp(b.data(), O_CLOEXEC);
    if (fd >= 0) {
        nome = b.data();
        (void)::flock(fd, LOCK_EX | LOCK_NB);  // a new file: nobody else holds it
    }
    return fd;
}

bool escrevetudo(int fd, const std::string& texto) {
    for (std::size_t feito = 0; feito < texto.size();) {
        ssize_t n = ::write(fd, texto.data() + feito, texto.size() - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        feito += static_cast<std::size_t>(n);
    }
    return true;
}

bool lefd(int fd, std::string& texto, std::string& erro) {
    char bloco[65536];
    for (;;) {
        ssize_t n = ::read(fd, bloco, sizeof bloco);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            erro = motivo(errno);
            return false;
        }
        if (n == 0) return true;
        texto.append(bloco, static_cast<std::size_t>(n));
        if (texto.size() > MAX_ARQUIVO) {
            erro = "larger than " + std::to_string(MAX_ARQUIVO >> 20) + " MiB, no volume is";
            return false;
        }
    }
}

// A folder is flushed through a descriptor that reads it: one that may be written but not
// read (mode 0733) takes the rename but cannot be flushed.
bool sincronizapasta(const std::string& caminho) {
    std::string pasta, base;
    partes(caminho, pasta, base);
    int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool certo = ::fsync(fd) == 0;
    int e = errno;
    ::close(fd);
    errno = e;
    return certo;
}

// The kept file, open and locked; -1 while it does not exist yet.
int fdtrava = -1;

// Removes the temporary files that saves of `caminho` killed midway left: those of its name
// that are regular files of this user and that no save holds locked.
void limpatemps(const std::string& caminho) {
    std::string pasta, base;
    partes(caminho, pasta, base);
    const std::string prefixo = prefixotemp(base);
    DIR* d = ::opendir(pasta.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        std::string nome = e->d_name;
        if (nome.size() != prefixo.size() + 6 || nome.compare(0, prefixo.size(), prefixo) != 0)
            continue;
        int fd = ::openat(dirfd(d), nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirfd(d), nome.c_str(), 0);
        ::close(fd);
    }
    ::closedir(d);
}

// Whether the folder of `caminho` takes the temporary file of a save: one is made there and
// removed at once, so that a folder that cannot be written is found before any work is done.
bool conferepasta(const std::string& caminho, std::string& erro) {
    std::string nome;
    int fd = abretemp(caminho, nome);
    if (fd < 0) {
        erro = "cannot write in its folder: " + motivo(errno);
        return false;
    }
    ::close(fd);
    ::unlink(nome.c_str());
    return true;
}

// Why a file of this kind is no volume, nor a log: empty for a regular file.
std::string tipoerrado(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return motivo(EISDIR);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    return "";
}

// Why the run may not keep the file open at `fd`, or empty.
std::string recusa(const std::string& caminho, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return tipoerrado(st);
    if ((st.st_mode & 0222) == 0) return "read-only file";
    if (::faccessat(AT_FDCWD, caminho.c_str(), W_OK, AT_EACCESS) != 0)
        return "cannot write it: " + motivo(errno);
    uid_t eu = ::geteuid();
    if (eu != 0 && st.st_uid != eu)
        return "owned by another user (uid " + std::to_string(st.st_uid) +
               "): a save would make it yours";
    return "";
}

// Gives the file being written the mode, owner and group of the kept one: an owner only as
// root (who alone may give one away), a group where the process belongs to it. A group that
// cannot be kept gets no rights: they were given to the other group, not to the process's.
bool copiadono(int fd, bool existe, const struct stat& st) {
    mode_t modo;
    if (existe) {
        modo = st.st_mode & 07777;
        uid_t dono = ::geteuid() == 0 ? st.st_uid : static_cast<uid_t>(-1);
        if (::fchown(fd, dono, st.st_gid) != 0) modo &= ~static_cast<mode_t>(S_ISGID | 0070);
    } else {
        mode_t mascara = ::umask(0);
        ::umask(mascara);
        modo = 0666 & ~mascara;
    }
    return ::fchmod(fd, modo) == 0;
}

// Gives the name `caminho` to the file at `temp` only while nothing has it: atomically where
// the file system can (renameat2), through a hard link where it cannot.
int renomeiasemtrocar(const std::string& temp, const std::string& caminho) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, caminho.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    if (::link(temp.c_str(), caminho.c_str()) != 0) return -1;
    ::unlink(temp.c_str());
    return 0;
}

}  // namespace

void (*antesdetravar)() = nullptr;

std::string resolvecaminho(const std::string& caminho) {
    std::string r = caminho;
    for (int saltos = 0; saltos < 40; ++saltos) {
        struct stat st;
        if (::lstat(r.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return r;
        std::vector<char> alvo(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
        ssize_t n = ::readlink(r.c_str(), alvo.data(), alvo.size());
        if (n < 0 || static_cast<std::size_t>(n) >= alvo.size()) return r;
        std::string destino(alvo.data(), static_cast<std::size_t>(n));
        if (destino.empty()) return r;
        if (destino[0] != '/') {
            std::string pasta, base;
            partes(r, pasta, base);
            destino = pasta + "/" + destino;
        }
        r = destino;
    }
    return r;  // a loop of links: opening it says so
}

int learquivo(const std::string& caminho, std::string& texto, std::string& erro) {
    texto.clear();
    int fd = ::open(caminho.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return 0;
        erro = motivo(errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) erro = motivo(errno);
    else erro = tipoerrado(st);
    bool certo = erro.empty() && lefd(fd, texto, erro);
    ::close(fd);
    if (!certo) texto.clear();
    return certo ? 1 : -1;
}

int criaregistro(const std::string& caminho, int entrada, const char* const* outros, int n,
                 std::string& erro) {
    const std::string alvo = resolvecaminho(caminho);
    for (int i = 0; i < n; ++i) {
        if (!outros[i]) continue;
        const std::string outro = resolvecaminho(outros[i]);
        if (outro == alvo || mesmoarquivo(outro, alvo)) {
            erro = "names the volume's file";
            return -1;
        }
    }
    int fd = ::open(alvo.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        erro = motivo(errno);
        return -1;
    }
    struct stat st, se;
    if (::fstat(fd, &st) != 0) erro = motivo(errno);
    else if (!S_ISREG(st.st_mode)) erro = tipoerrado(st);
    else if (::fstat(entrada, &se) == 0 && se.st_dev == st.st_dev && se.st_ino == st.st_ino)
        erro = "names the input file";
    else if (::ftruncate(fd, 0) != 0) erro = motivo(errno);
    if (!erro.empty()) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool mesmoarquivo(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int abrearquivo(const std::string& caminho, std::string& texto, std::string& erro) {
    texto.clear();
    if (!conferepasta(caminho, erro)) return -1;
    for (;;) {
        // Non-blocking, so that a FIFO is refused rather than waited on; not following a link,
        // since every link was followed already.
        int fd = ::open(caminho.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) {
                limpatemps(caminho);
                return 0;
            }
            erro = motivo(errno);
            return -1;
        }
        struct stat aberto, nopath;
        if (::fstat(fd, &aberto) != 0) {
            erro = motivo(errno);
            ::close(fd);
            return -1;
        }
        erro = recusa(caminho, aberto);
        if (antesdetravar) antesdetravar();
        if (erro.empty() && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
            erro = errno == EWOULDBLOCK ? "in use by another process"
                                        : "cannot lock: " + motivo(errno);
        if (!erro.empty()) {
            ::close(fd);
            return -1;
        }
        // The holder before us may have saved meanwhile: a lock taken on a file that is no
        // longer at that name is worth nothing, and the new file is tried.
        if (::lstat(caminho.c_str(), &nopath) != 0 || aberto.st_dev != nopath.st_dev ||
            aberto.st_ino != nopath.st_ino) {
            ::close(fd);
            continue;
        }
        // Checked under the lock, so that a run holding the file is told of first.
        if (aberto.st_nlink > 1)
            erro = "has " + std::to_string(aberto.st_nlink) +
                   " names (hard links): a save, a new file under one of them, would split them";
        if (!erro.empty() || !lefd(fd, texto, erro)) {
            texto.clear();
            ::close(fd);
            return -1;
        }
        fdtrava = fd;
        limpatemps(caminho);
        return 1;
    }
}

bool arquivoperdido(const std::string& caminho) {
    struct stat st;
    return fdtrava >= 0 && ::lstat(caminho.c_str(), &st) != 0 && errno == ENOENT;
}

gravacao gravaarquivo(const std::string& caminho, const std::string& texto, std::string& erro) {
    std::string nome;
    int fd = abretemp(caminho, nome);
    if (fd < 0) {
        erro = motivo(errno);
        return gravacao::FALHOU;
    }
    struct stat st, nopath;
    bool existe = fdtrava >= 0 && ::fstat(fdtrava, &st) == 0;
    // The name still leads to the file held, or to nothing (removed meanwhile): then it is made
    // only while nothing has it, as for a file that did not exist. Another file at the name was
    // put there by someone else, and is not replaced.
    bool nolugar = existe && ::lstat(caminho.c_str(), &nopath) == 0;
    const char* outro = nullptr;
    if (nolugar && (nopath.st_dev != st.st_dev || nopath.st_ino != st.st_ino))
        outro = "replaced meanwhile by another process";
    bool certo = !outro && escrevetudo(fd, texto) && copiadono(fd, existe, st) && ::fsync(fd) == 0;
    if (certo)
        certo = (nolugar ? ::rename(nome.c_str(), caminho.c_str())
                         : renomeiasemtrocar(nome, caminho)) == 0;
    if (!certo) {
        int e = errno;
        ::unlink(nome.c_str());
        ::close(fd);
        if (outro) erro = outro;
        else if (e == EEXIST && !nolugar) erro = "made meanwhile by another process";
        else erro = motivo(e);
        return gravacao::FALHOU;
    }
    if (fdtrava >= 0) ::close(fdtrava);
    fdtrava = fd;
    if (!sincronizapasta(caminho)) {
        erro = motivo(errno);
        return gravacao::SEMPASTA;
    }
    return gravacao::FEITA;
}

void fechaarquivo() {
    if (fdtrava >= 0) ::close(fdtrava);
    fdtrava = -1;
}

void pontodegravacao(void (*salva)()) { antesdedescarregar(salva); }

}  // namespace zuno
