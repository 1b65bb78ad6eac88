#include "platform/arquivos/disco.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/saida/console.h"
#include "platform/saida/idioma.h"

namespace zuno {

namespace {

// The kept file, open and locked; not open while it does not exist yet.
arquivo guardado;
// The name a save replaces: the file's own, as the kernel named it when it was opened, or the
// name given when there was none.
std::string destino;

// Why the run may not keep the file `a`, found at `nome`, or empty.
std::string recusa(const std::string& nome, const arquivo& a) {
    const struct stat& st = a.st;
    if ((st.st_mode & 0222) == 0) return traduz("read-only file");
    if (::faccessat(AT_FDCWD, nome.c_str(), W_OK, AT_EACCESS) != 0)
        return formata(traduz("cannot write it: %s"), motivo(errno));
    uid_t eu = ::geteuid();
    if (eu != 0 && st.st_uid != eu)
        return formata(traduz("owned by another user (uid %ld): a save would make it yours"),
                       static_cast<long>(st.st_uid));
    if (pontodemontagem(a))
        return traduz("a mount point (a file mounted over another): a save could never replace it");
    if (st.st_nlink > 1)
        return formata(traduz("has %ld names (hard links): a save, a new file under one of "
                              "them, would split them"),
                       static_cast<long>(st.st_nlink));
    return "";
}

// A volume file's text: `texto` read from `a`, or false with `erro`.
bool levolumede(const arquivo& a, std::string& texto, std::string& erro) {
    if (le(a, texto, MAX_ARQUIVO, erro)) return true;
    if (erro == formata(traduz("larger than %zu MiB"), MAX_ARQUIVO >> 20))
        erro = formata(traduz("larger than %zu MiB, no volume is"), MAX_ARQUIVO >> 20);
    return false;
}

// A lab's result, kept as the volume is.
arquivo resultado;
std::string destinoresultado;

// Opens `nome` to be kept into `a`, the name a save replaces into `d`: abrearquivo's work for
// any kept file.
int abreguardado(const std::string& nome, std::string& texto, std::string& erro, arquivo& g,
                 std::string& d) {
    texto.clear();
    arquivo a;
    int r = abretrava(nome, O_RDONLY, LOCK_EX, false, a, erro);
    if (r < 0) return -1;
    if (r == 0) {
        d = nome;
    } else if (!nomede(a, nome, d, erro)) {
        return -1;
    }
    if (!conferepasta(d, erro)) {
        erro = formata(traduz("cannot write in its folder: %s"), erro.c_str());
        return -1;
    }
    if (r > 0) {
        erro = recusa(d, a);
        if (!erro.empty() || !levolumede(a, texto, erro)) return -1;
        g = static_cast<arquivo&&>(a);
    }
    limpatemps(d);
    return r;
}

// The log accepted by aceitaregistro: held when it exists, `caminholog` made otherwise.
arquivo log;
std::string caminholog;

}  // namespace

int abrearquivo(const std::string& nome, std::string& texto, std::string& erro) {
    return abreguardado(nome, texto, erro, guardado, destino);
}

int abreresultado(const std::string& nome, std::string& texto, std::string& erro) {
    return abreguardado(nome, texto, erro, resultado, destinoresultado);
}

gravacao gravaresultado(const std::string& texto, std::string& erro) {
    arquivo novo;
    gravacao g =
        substitui(destinoresultado, resultado.aberto() ? &resultado : nullptr, texto, novo, erro);
    if (g != gravacao::FALHOU) resultado = static_cast<arquivo&&>(novo);
    return g;
}

void fecharesultado() { resultado.fecha(); }

lido leaolado(const std::string& vizinho, const std::string& nome, std::string& caminho) {
    const std::size_t barra = vizinho.rfind('/');
    caminho = barra == std::string::npos ? nome : vizinho.substr(0, barra + 1) + nome;
    struct stat st;
    if (::lstat(caminho.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        lido l;
        l.estado = -1;
        l.erro = traduz("a symbolic link, which may lead out of the lab's folder");
        return l;
    }
    return learquivo(caminho);
}

std::vector<lido> learquivos(const std::vector<std::string>& nomes) {
    std::vector<lido> r(nomes.size());
    std::vector<arquivo> abertos(nomes.size());
    for (std::size_t i = 0; i < nomes.size(); ++i) {
        lido& l = r[i];
        arquivo& a = abertos[i];
        // One entry under two spellings is read once, though a save replaces its file between
        // two opens.
        std::size_t k = 0;
        while (k < i && !mesmaentrada(nomes[k], nomes[i])) ++k;
        if (k < i) {
            l = r[k];
            abertos[i].st = abertos[k].st;
            continue;
        }
        l.estado = abre(nomes[i], O_RDONLY, a, l.erro);
        if (l.estado <= 0) continue;
        // Shared, and only for the read: a run that keeps the file holds LOCK_EX, and a run
        // starting on it meanwhile would be refused.
        (void)::flock(a.fd, LOCK_SH | LOCK_NB);
        // A name of a file read already, or one that led to it before a save replaced it:
        // the file as it is now, read once, for both.
        bool feito = false;
        for (std::size_t j = 0; j < i && !feito; ++j) {
            if (r[j].estado <= 0) continue;
            const bool mesmo = mesmoarquivo(a.st, abertos[j].st);
            if (!mesmo && !nolugar(nomes[j], a)) continue;
            if (!mesmo && !levolumede(a, r[j].texto, r[j].erro)) r[j].estado = -1;
            l = r[j];
            feito = true;
        }
        if (!feito && !levolumede(a, l.texto, l.erro)) l.estado = -1;
        a.fecha();  // its identity stays, for the names after it
    }
    return r;
}

lido learquivo(const std::string& nome) { return learquivos({nome})[0]; }

bool mesmoarquivo(const std::string& a, const std::string& b) { return mesmonome(a, b); }

bool arquivoperdido() {
    struct stat st;
    return guardado.aberto() && ::lstat(destino.c_str(), &st) != 0 && errno == ENOENT;
}

gravacao gravaarquivo(const std::string& texto, std::string& erro) {
    arquivo novo;
    gravacao g = substitui(destino, &guardado, texto, novo, erro);
    if (g != gravacao::FALHOU) guardado = static_cast<arquivo&&>(novo);
    return g;
}

void fechaarquivo() { guardado.fecha(); }

void desfazarquivo() {
    if (guardado.aberto() && nolugar(destino, guardado)) ::unlink(destino.c_str());
    guardado.fecha();
}

bool aceitaregistro(const std::string& caminho, const std::vector<int>& entradas,
                    const std::vector<const char*>& volumes, const std::string& historico,
                    bool (*evolume)(const std::string& inicio), std::string& erro) {
    for (const char* v : volumes) {
        if (v && mesmonome(v, caminho)) {
            erro = traduz("names the volume's file");
            return false;
        }
    }
    if (!historico.empty() && mesmonome(historico, caminho)) {
        erro = traduz("names the history file");
        return false;
    }
    caminholog = caminho;
    // Read too where it may be, for its first bytes; locked, so that a file another run keeps
    // (its volume, its log) is never written over.
    int r = abretrava(caminho, O_RDWR, LOCK_EX, false, log, erro);
    const bool legivel = r > 0;
    if (r < 0 && erro == motivo(EACCES))
        r = abretrava(caminho, O_WRONLY, LOCK_EX, false, log, erro);
    if (r < 0) return false;
    if (r == 0) {
        // Nothing to hold yet: its folder must take it.
        const std::size_t barra = caminho.rfind('/');
        const std::string pasta = barra == std::string::npos ? "." : caminho.substr(0, barra + 1);
        if (::faccessat(AT_FDCWD, pasta.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
        erro = motivo(errno);
        return false;
    }
    auto elog = [&](int fd) {
        struct stat st;
        return ::fstat(fd, &st) == 0 && mesmoarquivo(st, log.st);
    };
    for (int fd : entradas)
        if (elog(fd)) erro = traduz("names the input file");
    if (erro.empty() && elog(1)) erro = traduz("names the output file");
    if (erro.empty() && (log.st.st_mode & 0222) == 0) erro = traduz("read-only file");
    // A log only ever grows: a file that holds something, it must be earlier sessions.
    if (erro.empty() && log.st.st_size > 0 && !legivel)
        erro = formata(traduz("cannot be read: %s"), motivo(EACCES));
    if (erro.empty() && legivel) {
        std::string inicio(256, '\0');
        ssize_t n = ::pread(log.fd, &inicio[0], inicio.size(), 0);
        inicio.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        if (evolume && evolume(inicio)) erro = traduz("a volume file, not a log");
        else if (!inicio.empty() && inicio.compare(0, std::strlen(ABERTURA), ABERTURA) != 0)
            erro = traduz("holds something other than sessions of zuno: a log is only added to");
    }
    if (erro.empty()) return true;
    log.fecha();
    return false;
}

int criaregistro(const std::string& abertura, std::string& erro) {
    std::string texto = abertura;
    const bool novo = !log.aberto();
    if (novo) {
        int r = cria(caminholog, 0666, log, erro);
        if (r == 0) erro = traduz("made meanwhile by another process");
        if (r <= 0) return -1;
    } else if (::fcntl(log.fd, F_SETFL, ::fcntl(log.fd, F_GETFL) | O_APPEND) != 0) {
        erro = motivo(errno);
        return -1;
    } else {
        // After the sessions before, on a line of its own: a killed one may end mid-line.
        char ultimo = '\n';
        if (log.st.st_size > 0 && ::pread(log.fd, &ultimo, 1, log.st.st_size - 1) == 1 &&
            ultimo != '\n')
            texto.insert(0, 1, '\n');
    }
    if (escreve(log, texto, erro)) return log.fd;
    // A refused run leaves the file as it found it: a file made now goes, another is cut back.
    if (novo && nolugar(caminholog, log)) ::unlink(caminholog.c_str());
    else if (!novo && ::ftruncate(log.fd, log.st.st_size) != 0) {
        // the reason of the write is the one to report
    }
    log.fecha();
    return -1;
}

void pontodegravacao(void (*salva)()) { antesdedescarregar(salva); }

bool passosnapagina() { return false; }

void mostrapasso(const std::string&) {}

}  // namespace zuno
