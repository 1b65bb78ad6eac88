#include "platform/disco.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zuno {

namespace {

std::string motivo(int erro) { return std::strerror(erro); }

// "docs/v.json": "docs" and "v.json"; "v.json": "." and "v.json"; "/v.json": "/" and "v.json".
void partes(const std::string& caminho, std::string& pasta, std::string& base) {
    std::size_t barra = caminho.rfind('/');
    if (barra == std::string::npos) {
        pasta = ".";
        base = caminho;
    } else {
        pasta = barra == 0 ? "/" : caminho.substr(0, barra);
        base = caminho.substr(barra + 1);
    }
}

// The temporary files of saves of `caminho` are ".NAME.zuno-" and six characters of mkstemp.
std::string prefixotemp(const std::string& base) { return "." + base + ".zuno-"; }

int abretemp(const std::string& caminho, std::string& nome) {
    std::string pasta, base;
    partes(caminho, pasta, base);
    std::string modelo = pasta + "/" + prefixotemp(base) + "XXXXXX";
    std::vector<char> b(modelo.begin(), modelo.end());
    b.push_back('\0');
    int fd = ::mkostemp(b.data(), O_CLOEXEC);
    if (fd >= 0) nome = b.data();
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

// The lock held by this run.
int fdtrava = -1;
std::string caminhotrava;

void limpatemps(const std::string& caminho) {
    std::string pasta, base;
    partes(caminho, pasta, base);
    const std::string prefixo = prefixotemp(base);
    DIR* d = ::opendir(pasta.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        std::string nome = e->d_name;
        if (nome.size() == prefixo.size() + 6 && nome.compare(0, prefixo.size(), prefixo) == 0)
            ::unlinkat(dirfd(d), nome.c_str(), 0);
    }
    ::closedir(d);
}

}  // namespace

std::string resolvecaminho(const std::string& caminho) {
    struct stat st;
    if (::lstat(caminho.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return caminho;
    char* real = ::realpath(caminho.c_str(), nullptr);
    if (!real) return caminho;
    std::string r = real;
    std::free(real);
    return r;
}

int learquivo(const std::string& caminho, std::string& texto, std::string& erro) {
    texto.clear();
    int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return 0;
        erro = motivo(errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        erro = motivo(EISDIR);
        return -1;
    }
    char bloco[65536];
    for (;;) {
        ssize_t n = ::read(fd, bloco, sizeof bloco);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            erro = motivo(errno);
            ::close(fd);
            return -1;
        }
        if (n == 0) break;
        texto.append(bloco, static_cast<std::size_t>(n));
        if (texto.size() > MAX_ARQUIVO) {
            erro = "larger than " + std::to_string(MAX_ARQUIVO >> 20) + " MiB, no volume is";
            texto.clear();
            ::close(fd);
            return -1;
        }
    }
    ::close(fd);
    return 1;
}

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

bool gravaarquivo(const std::string& caminho, const std::string& texto, std::string& erro) {
    std::string nome;
    int fd = abretemp(caminho, nome);
    if (fd < 0) {
        erro = motivo(errno);
        return false;
    }
    struct stat st;
    mode_t modo;
    if (::stat(caminho.c_str(), &st) == 0) {
        modo = st.st_mode & 07777;
    } else {
        mode_t mascara = ::umask(0);
        ::umask(mascara);
        modo = 0666 & ~mascara;
    }
    bool certo = escrevetudo(fd, texto) && ::fchmod(fd, modo) == 0 && ::fsync(fd) == 0;
    int e = errno;
    if (::close(fd) != 0 && certo) {
        certo = false;
        e = errno;
    }
    if (certo && ::rename(nome.c_str(), caminho.c_str()) != 0) {
        certo = false;
        e = errno;
    }
    if (!certo) {
        ::unlink(nome.c_str());
        erro = motivo(e);
        return false;
    }
    if (!sincronizapasta(caminho)) {
        erro = "cannot flush its folder: " + motivo(errno);
        return false;
    }
    return true;
}

bool abretrava(const std::string& caminho, std::string& erro) {
    const std::string nome = caminho + ".lock";
    for (;;) {
        int fd = ::open(nome.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            erro = "cannot make the lock file " + nome + ": " + motivo(errno);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int e = errno;
            ::close(fd);
            erro = e == EWOULDBLOCK ? "in use by another process" : "cannot lock: " + motivo(e);
            return false;
        }
        // The holder before us removes the file while it still holds the lock; a lock taken on
        // a file that is no longer at that name is worth nothing, and the new file is tried.
        struct stat aberto, nopath;
        if (::fstat(fd, &aberto) == 0 && ::stat(nome.c_str(), &nopath) == 0 &&
            aberto.st_dev == nopath.st_dev && aberto.st_ino == nopath.st_ino) {
            fdtrava = fd;
            caminhotrava = nome;
            limpatemps(caminho);
            return true;
        }
        ::close(fd);
    }
}

bool adiagravacao() { return false; }

void antesdeesperar(void (*)()) {}

void soltatrava() {
    if (fdtrava < 0) return;
    ::unlink(caminhotrava.c_str());
    ::close(fdtrava);
    fdtrava = -1;
}

}  // namespace zuno
