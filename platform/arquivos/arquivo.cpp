#include "platform/arquivos/arquivo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/saida/idioma.h"
#include "platform/sistema/sinais.h"

namespace zuno {

void (*antesdetravar)() = nullptr;

arquivo& arquivo::operator=(arquivo&& o) noexcept {
    if (this != &o) {
        fecha();
        fd = o.fd;
        st = o.st;
        o.fd = -1;
    }
    return *this;
}

void arquivo::fecha() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool mesmoarquivo(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

namespace {

const char* const SUBSTITUIDO = traduzivel("replaced meanwhile by another process");
const char* const NAOREGULAR = traduzivel("not a regular file");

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

// The temporary files of saves of `destino` are ".NAME.zuno-" and six characters of mkstemp.
std::string prefixotemp(const std::string& base) { return "." + base + ".zuno-"; }

// A temporary file is locked from the moment it is made, so that a run removing the stale ones
// (limpatemps) never takes one that a save is writing.
bool abretemp(const std::string& destino, arquivo& a, std::string& nome) {
    std::string pasta, base;
    partes(destino, pasta, base);
    std::string modelo = pasta + "/" + prefixotemp(base) + "XXXXXX";
    std::vector<char> b(modelo.begin(), modelo.end());
    b.push_back('\0');
    a.fecha();
    a.fd = ::mkostemp(b.data(), O_CLOEXEC);
    if (a.fd < 0) return false;
    nome = b.data();
    (void)::flock(a.fd, LOCK_EX | LOCK_NB);  // a new file: nobody else holds it
    return true;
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

// Gives the file being written the mode, owner and group of the one it replaces: an owner only
// as root (who alone may give one away), a group where the process belongs to it. A group that
// cannot be kept gets no rights: they were given to the other group, not to the process's.
bool copiadono(int fd, const arquivo* antigo) {
    mode_t modo;
    if (antigo) {
        const struct stat& st = antigo->st;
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

// Gives the name `destino` to the file at `temp` only while nothing has it: atomically where
// the file system can (renameat2), through a hard link where it cannot.
int renomeiasemtrocar(const std::string& temp, const std::string& destino) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, destino.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    if (::link(temp.c_str(), destino.c_str()) != 0) return -1;
    ::unlink(temp.c_str());
    return 0;
}

// A wait for a lock that a signal of the end interrupts gives up (sinais.h).
int travaate(int fd, int trava, bool espera) {
    int r;
    while ((r = ::flock(fd, trava | (espera ? 0 : LOCK_NB))) != 0 && errno == EINTR &&
           !sinaldefim()) {
    }
    return r;
}

}  // namespace

int abre(const std::string& caminho, int como, arquivo& a, std::string& erro) {
    a.fecha();
    erro.clear();
    // First only a look, through O_PATH: a FIFO, a device or a socket is never opened (an open
    // wakes a FIFO's writer, arms a watchdog, rewinds a tape), and a directory is never read.
    int caminhofd = ::open(caminho.c_str(), O_PATH | O_CLOEXEC);
    if (caminhofd < 0) {
        struct stat l;
        if (errno != ENOENT) erro = motivo(errno);
        else if (::lstat(caminho.c_str(), &l) == 0 && S_ISLNK(l.st_mode))
            erro = traduz("dangling symbolic link");
        else return 0;
        return -1;
    }
    struct stat visto;
    if (::fstat(caminhofd, &visto) != 0) erro = motivo(errno);
    else if (S_ISDIR(visto.st_mode)) erro = motivo(EISDIR);
    else if (!S_ISREG(visto.st_mode)) erro = traduz(NAOREGULAR);
    if (!erro.empty()) {
        ::close(caminhofd);
        return -1;
    }
    // The regular file looked at, opened for real through the descriptor that holds it; where
    // /proc is not mounted, by its name again, and taken only when it is the same file.
    const std::string porfd = "/proc/self/fd/" + std::to_string(caminhofd);
    a.fd = ::open(porfd.c_str(), como | O_NOCTTY | O_CLOEXEC);
    if (a.fd < 0 && errno == ENOENT)
        a.fd = ::open(caminho.c_str(), como | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int e = errno;
    ::close(caminhofd);
    if (a.fd < 0) {
        erro = motivo(e);
        return -1;
    }
    if (::fstat(a.fd, &a.st) != 0) erro = motivo(errno);
    else if (!mesmoarquivo(a.st, visto)) erro = traduz(SUBSTITUIDO);
    else if (::fcntl(a.fd, F_SETFL, ::fcntl(a.fd, F_GETFL) & ~O_NONBLOCK) != 0)
        erro = motivo(errno);
    else return 1;
    a.fecha();
    return -1;
}

int abretrava(const std::string& caminho, int como, int trava, bool espera, arquivo& a,
              std::string& erro) {
    // Each pass means that another run has just replaced the file, and the run that lets a lock
    // go, still running, often takes the next one too: runs that do nothing but append and
    // trim keep one another waiting for hundreds of passes. The bound is for a file whose
    // identity never holds still.
    for (int vez = 0; vez < 100000; ++vez) {
        int r = abre(caminho, como, a, erro);
        if (r <= 0) return r;
        if (antesdetravar) antesdetravar();
        if (travaate(a.fd, trava, espera) != 0) {
            erro = errno == EWOULDBLOCK ? traduz("in use by another process")
                                        : formata(traduz("cannot lock: %s"), motivo(errno));
            a.fecha();
            return -1;
        }
        // The holder before us may have replaced it meanwhile: a lock on a file that is no
        // longer at that name is worth nothing, and the file now there is tried.
        if (::fstat(a.fd, &a.st) == 0 && nolugar(caminho, a)) return 1;
        a.fecha();
    }
    erro = traduz("replaced over and over by another process");
    return -1;
}

int cria(const std::string& caminho, mode_t modo, arquivo& a, std::string& erro) {
    a.fecha();
    // O_EXCL: whatever is at the name, a link to nothing included, is left alone.
    a.fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, modo);
    if (a.fd < 0) {
        if (errno == EEXIST) return 0;
        erro = motivo(errno);
        return -1;
    }
    (void)::flock(a.fd, LOCK_EX | LOCK_NB);  // a new file: nobody else holds it
    if (::fstat(a.fd, &a.st) == 0) return 1;
    erro = motivo(errno);
    ::unlink(caminho.c_str());
    a.fecha();
    return -1;
}

bool le(const arquivo& a, std::string& texto, std::size_t maximo, std::string& erro) {
    texto.clear();
    const std::size_t bloco = std::size_t{1} << 16;
    for (;;) {
        const std::size_t tinha = texto.size();
        texto.resize(tinha + bloco);
        ssize_t n = ::pread(a.fd, &texto[tinha], bloco, static_cast<off_t>(tinha));
        texto.resize(n > 0 ? tinha + static_cast<std::size_t>(n) : tinha);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            erro = motivo(errno);
            break;
        }
        if (n == 0) return true;
        if (texto.size() > maximo) {
            erro = formata(traduz("larger than %zu MiB"), maximo >> 20);
            break;
        }
    }
    texto.clear();
    return false;
}

bool escreve(const arquivo& a, std::string_view texto, std::string& erro) {
    for (std::size_t feito = 0; feito < texto.size();) {
        ssize_t n = ::write(a.fd, texto.data() + feito, texto.size() - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {  // no progress and no reason: a full device
            erro = motivo(n < 0 ? errno : ENOSPC);
            return false;
        }
        feito += static_cast<std::size_t>(n);
    }
    return true;
}

gravacao substitui(const std::string& destino, const arquivo* antigo, std::string_view texto,
                   arquivo& novo, std::string& erro) {
    if (antigo && !antigo->aberto()) antigo = nullptr;
    arquivo t;
    std::string nome;
    if (!abretemp(destino, t, nome)) {
        erro = motivo(errno);
        return gravacao::FALHOU;
    }
    // The name still leads to the file held, or to nothing (removed meanwhile): then it is made
    // only while nothing has it, as for a file that did not exist. Another file at the name was
    // put there by someone else, and is not replaced.
    struct stat nopath;
    const bool lugar = antigo && ::lstat(destino.c_str(), &nopath) == 0;
    const char* outro = lugar && !mesmoarquivo(nopath, antigo->st) ? traduz(SUBSTITUIDO) : nullptr;
    bool certo = !outro && escreve(t, texto, erro) && copiadono(t.fd, antigo) && ::fsync(t.fd) == 0;
    int e = errno;
    if (certo) {
        certo = (lugar ? ::rename(nome.c_str(), destino.c_str())
                       : renomeiasemtrocar(nome, destino)) == 0;
        e = errno;
    }
    if (!certo) {
        ::unlink(nome.c_str());
        if (outro) erro = outro;
        else if (e == EEXIST && !lugar) erro = traduz("made meanwhile by another process");
        else if (erro.empty()) erro = motivo(e);
        return gravacao::FALHOU;
    }
    (void)::fstat(t.fd, &t.st);
    novo = static_cast<arquivo&&>(t);
    if (!sincronizapasta(destino)) {
        erro = motivo(errno);
        return gravacao::SEMPASTA;
    }
    return gravacao::FEITA;
}

bool nomede(const arquivo& a, const std::string& caminho, std::string& nome, std::string& erro) {
    const std::string fd = "/proc/self/fd/" + std::to_string(a.fd);
    std::vector<char> b(4096);
    for (;;) {
        ssize_t n = ::readlink(fd.c_str(), b.data(), b.size());
        if (n < 0) break;
        if (static_cast<std::size_t>(n) < b.size()) {
            nome.assign(b.data(), static_cast<std::size_t>(n));
            if (nome.compare(0, 1, "/") == 0 && nolugar(nome, a)) return true;
            break;
        }
        b.resize(b.size() * 2);
    }
    // No /proc, or a name that has moved on: the name it was opened by will do, unless it is a
    // link, whose text is never worked out here.
    struct stat l;
    if (::lstat(caminho.c_str(), &l) == 0 && !S_ISLNK(l.st_mode) && mesmoarquivo(l, a.st)) {
        nome = caminho;
        return true;
    }
    erro = traduz("cannot tell which file its symbolic link names (is /proc mounted?)");
    return false;
}

bool nolugar(const std::string& caminho, const arquivo& a) {
    struct stat st;
    return ::stat(caminho.c_str(), &st) == 0 && mesmoarquivo(st, a.st);
}

bool mesmonome(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    const bool ha = ::stat(a.c_str(), &sa) == 0, hb = ::stat(b.c_str(), &sb) == 0;
    if (ha || hb) return ha && hb && mesmoarquivo(sa, sb);
    std::string pa, ba, pb, bb;
    partes(a, pa, ba);
    partes(b, pb, bb);
    return ba == bb && ::stat(pa.c_str(), &sa) == 0 && ::stat(pb.c_str(), &sb) == 0 &&
           mesmoarquivo(sa, sb);
}

bool mesmaentrada(const std::string& a, const std::string& b) {
    struct stat la, lb, pa, pb;
    if (::lstat(a.c_str(), &la) == 0 && S_ISLNK(la.st_mode)) return false;
    if (::lstat(b.c_str(), &lb) == 0 && S_ISLNK(lb.st_mode)) return false;
    std::string pastaa, basea, pastab, baseb;
    partes(a, pastaa, basea);
    partes(b, pastab, baseb);
    return basea == baseb && ::stat(pastaa.c_str(), &pa) == 0 && ::stat(pastab.c_str(), &pb) == 0 &&
           mesmoarquivo(pa, pb);
}

bool pontodemontagem(const arquivo& a) {
#ifdef STATX_ATTR_MOUNT_ROOT
    struct statx sx;
    if (::statx(a.fd, "", AT_EMPTY_PATH, STATX_INO, &sx) == 0 &&
        (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#endif
    (void)a;
    return false;
}

bool juntalinha(const std::string& caminho, std::string_view linha, mode_t modo,
                std::string& erro) {
    arquivo a;
    for (;;) {
        int r = abretrava(caminho, O_RDWR | O_APPEND, LOCK_EX, true, a, erro);
        if (r < 0) return false;
        if (r > 0) break;
        r = cria(caminho, modo, a, erro);
        if (r < 0) return false;
        if (r > 0) break;  // otherwise made meanwhile by another run: opened as it is
    }
    std::string texto(linha);
    texto += '\n';
    char ultimo = '\n';
    if (a.st.st_size > 0 && ::pread(a.fd, &ultimo, 1, a.st.st_size - 1) == 1 && ultimo != '\n')
        texto.insert(0, 1, '\n');
    // One write(2) with O_APPEND, under the lock: a line and its end go in together, after
    // every other run's. Should the disk fill up halfway, the part written is taken back, or
    // it would join the next line.
    if (escreve(a, texto, erro)) return true;
    if (::ftruncate(a.fd, a.st.st_size) != 0) {
        // the reason of the write is the one to report
    }
    return false;
}

void limpatemps(const std::string& destino) {
    std::string pasta, base;
    partes(destino, pasta, base);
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

bool conferepasta(const std::string& destino, std::string& erro) {
    arquivo t;
    std::string nome;
    if (!abretemp(destino, t, nome)) {
        erro = motivo(errno);
        return false;
    }
    ::unlink(nome.c_str());
    return true;
}

}  // namespace zuno
