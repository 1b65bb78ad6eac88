// The keyboard, the screen and the disk of a web page, for the build compiled to WebAssembly:
// the same interfaces as the terminal's editor (editor.h) and the host's files (disco.h), with
// the page as the machine.
//
// Standard input, output and error are the page's terminal: isatty says so for all three, and
// every write (the console's one write per flush) is handed to the page whole, as bytes. Lines
// come from the page's own line editor (web/editor.js), which reads the keys, edits the line and
// draws it; what the terminal's editor decides too is decided here, through the exports below,
// by the same functions (platform/regras.h): the session's history is kept here, and a Tab
// answered with what it does to the line. A read waits for the page under
// Asyncify: the program is suspended there, the page goes on, and the line resumes it.
//
// The disk holds one file, the volume's, which the page keeps (in its memory, and in the
// browser's storage when asked): the page starts every session with --volume and the file's
// name, main reads it from here before the banner and hands each save back here. There is no
// other program to lock it against, and no folder.
//
// What the page must provide on its Module object (web/pagina.js):
//   escreve(fd, bytes)                  a write to stdout (1) or stderr (2); bytes is a copy
//   pedelinha(prompt, comando, acorda)  one line; `prompt` is bytes, `comando` as in
//                                       editorlelinha. acorda(n) is called once, at once or
//                                       later: n >= 0 is the line's length in bytes, kept in
//                                       Module.linhapronta (a Uint8Array) until it is copied;
//                                       -1 the end (Ctrl-D), -2 Ctrl-C.
//   volume                              the file's bytes (a Uint8Array), or null for none
//   guardavolume(bytes)                 a save: the file is now `bytes` (a copy); returns false
//                                       when the browser's storage refused to keep it
// and it calls zuno_esperando (below) when its editor starts waiting for keys with a read
// under way: a change not yet saved is saved then.
#include <emscripten.h>
#include <sys/stat.h>
#include <wasi/api.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/disco.h"
#include "platform/editor.h"
#include "platform/regras.h"

// clang-format off
EM_JS(void, zuno_escreve, (int fd, const void* bytes, std::size_t n), {
    Module.escreve(fd, HEAPU8.slice(bytes, bytes + n));
});

// Listed in ASYNCIFY_IMPORTS: the program may be suspended inside it.
EM_JS(int, zuno_pedelinha, (const char* prompt, std::size_t n, int comando), {
    return Asyncify.handleSleep(function(acorda) {
        Module.pedelinha(HEAPU8.slice(prompt, prompt + n), comando != 0, acorda);
    });
});

EM_JS(void, zuno_copialinha, (char* destino), {
    HEAPU8.set(Module.linhapronta, destino);
    Module.linhapronta = null;
});

EM_JS(int, zuno_tamanhovolume, (), {
    return Module.volume ? Module.volume.length : -1;
});

EM_JS(void, zuno_copiavolume, (char* destino), {
    HEAPU8.set(Module.volume, destino);
});

EM_JS(int, zuno_guardavolume, (const char* texto, std::size_t n), {
    return Module.guardavolume(HEAPU8.slice(texto, texto + n)) ? 1 : 0;
});

// clang-format on

namespace {

bool ehterminal(__wasi_fd_t fd) { return fd <= 2; }

}  // namespace

// The C library's write and isatty end in these two WASI calls; defined here, they replace the
// runtime's own, which would print stdout through console.log a line at a time.
extern "C" __wasi_errno_t __wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* partes,
                                          std::size_t npartes, __wasi_size_t* escritos) {
    if (fd != 1 && fd != 2) return __WASI_ERRNO_BADF;
    __wasi_size_t total = 0;
    for (std::size_t i = 0; i < npartes; ++i) {
        if (partes[i].buf_len == 0) continue;
        zuno_escreve(static_cast<int>(fd), partes[i].buf, partes[i].buf_len);
        total += partes[i].buf_len;
    }
    *escritos = total;
    return __WASI_ERRNO_SUCCESS;
}

extern "C" __wasi_errno_t __wasi_fd_fdstat_get(__wasi_fd_t fd, __wasi_fdstat_t* estado) {
    if (!ehterminal(fd)) return __WASI_ERRNO_BADF;
    std::memset(estado, 0, sizeof *estado);
    estado->fs_filetype = __WASI_FILETYPE_CHARACTER_DEVICE;
    return __WASI_ERRNO_SUCCESS;
}

// fstat of the terminal (main asks whether stdin and stdout are one file): a character device.
extern "C" long __syscall_fstat64(long fd, long estado) {
    if (fd < 0 || fd > 2) return -EBADF;
    struct stat* st = reinterpret_cast<struct stat*>(estado);
    std::memset(st, 0, sizeof *st);
    st->st_mode = S_IFCHR | 0620;
    st->st_rdev = static_cast<dev_t>(fd);
    return 0;
}

// Standard input is read only through the editor (the reader asks it for every line): a read
// of the descriptor itself has nothing behind it.
extern "C" __wasi_errno_t __wasi_fd_read(__wasi_fd_t, const __wasi_iovec_t*, std::size_t,
                                         __wasi_size_t*) {
    return __WASI_ERRNO_BADF;
}

namespace zuno {

namespace {

completador completafn = nullptr;
std::string linhatab;             // the line up to the cursor, written by the page for Tab
std::string respostatab;          // what Tab does, as the page reads it (zuno_tab)
std::vector<std::string> linhas;  // the session's command lines, oldest first
std::string historicotab;         // the same as the page reads them (zuno_historico)
void (*salvaantes)() = nullptr;   // pontodegravacao's

}  // namespace

bool tomainterrupcao() { return false; }  // Ctrl-C reaches the program as a key, never a signal

// The page keeps no file: its history is the session's, and a new session starts without one.
historico escolhehistorico(const char*, const char*, const char*) { return {}; }

bool abreteclado(completador completa, const historico&) {
    completafn = completa;
    return true;
}

void abreinterrupcao() {}  // the page's keyboard has the editor always

leitura editorlelinha(const std::string& prompt, bool comando, std::string& linha) {
    int n = zuno_pedelinha(prompt.data(), prompt.size(), comando ? 1 : 0);
    if (n == -1) return leitura::FIM;
    if (n < 0) return leitura::INTERROMPIDA;
    linha.assign(static_cast<std::size_t>(n), '\0');
    if (n > 0) zuno_copialinha(&linha[0]);
    if (comando) poenohistorico(linhas, linha);
    return leitura::LINHA;
}

std::string resolvecaminho(const std::string& caminho) { return caminho; }

int abrearquivo(const std::string&, std::string& texto, std::string& erro) {
    texto.clear();
    int n = zuno_tamanhovolume();
    if (n < 0) return 0;
    if (static_cast<std::size_t>(n) > MAX_ARQUIVO) {
        erro = "larger than " + std::to_string(MAX_ARQUIVO >> 20) + " MiB, no volume is";
        return -1;
    }
    texto.assign(static_cast<std::size_t>(n), '\0');
    if (n > 0) zuno_copiavolume(&texto[0]);
    return 1;
}

gravacao gravaarquivo(const std::string&, const std::string& texto, std::string& erro) {
    if (zuno_guardavolume(texto.data(), texto.size())) return gravacao::FEITA;
    erro = "the browser's storage refused it (full, or turned off)";
    return gravacao::FALHOU;
}

bool arquivoperdido(const std::string&) { return false; }  // the page's file is its own

void fechaarquivo() {}

// The page's moment is its editor's wait for keys, not every write: output leaves for the
// page's own terminal, in the same tab as the file, and a pasted block is saved once.
void pontodegravacao(void (*salva)()) { salvaantes = salva; }

}  // namespace zuno

// The page's editor waits for keys, a read under way: the save that waited is made now.
// Called as a raw export, like those below, while the program is suspended in a read.
extern "C" EMSCRIPTEN_KEEPALIVE void zuno_esperando() {
    if (zuno::salvaantes) zuno::salvaantes();
}

// The session's command lines for Up and Down, oldest first, each ending in "\0", then "\0"
// (none is empty). The address holds until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zuno_historico() {
    std::string& r = zuno::historicotab;
    r.clear();
    for (const std::string& l : zuno::linhas) r.append(l).push_back('\0');
    r += '\0';
    return r.c_str();
}

// Tab: the page writes the line up to the cursor, as UTF-8 bytes, into the `tamanho` bytes that
// zuno_areatab gives, then zuno_tab answers what the Tab does (regras.h's decidetab), given
// whether the key before was a Tab that changed nothing and the terminal's width:
//   "0\0"                          nothing
//   "1\0<de>\0<texto>\0"           the line from byte `de` to the cursor becomes `texto`
//   "2\0<fileiras>\0"              the list below the line: its rows, each ending in "\r\n"
// Both addresses hold until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE char* zuno_areatab(std::size_t tamanho) {
    zuno::linhatab.assign(tamanho, '\0');
    return &zuno::linhatab[0];
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* zuno_tab(int repetido, int colunas) {
    zuno::escolhas e;
    if (zuno::completafn) e = zuno::completafn(zuno::linhatab);
    const bool utf8 = zuno::saidautf8();
    zuno::efeitotab t = zuno::decidetab(zuno::linhatab, e, repetido != 0, utf8);
    std::string& r = zuno::respostatab;
    r.assign(1, static_cast<char>('0' + t.faz));
    r += '\0';
    if (t.faz == zuno::efeitotab::TROCA) {
        r += std::to_string(t.de);
        r += '\0';
        r += t.texto;
        r += '\0';
    } else if (t.faz == zuno::efeitotab::LISTA) {
        for (const std::string& f :
             zuno::dispoelista(t.lista, static_cast<std::size_t>(colunas), utf8))
            r.append(f).append("\r\n");
        r += '\0';
    }
    return r.c_str();
}
