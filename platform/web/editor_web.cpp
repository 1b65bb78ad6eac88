// The keyboard and the screen of a web page, for the build compiled to WebAssembly: the same
// interfaces as the terminal's editor (editor.h), with the page as the machine; its disk is
// arquivos/disco_web.cpp.
//
// Standard input, output and error are the page's terminal: isatty says so for all three, and
// every write (the console's one write per flush) is handed to the page whole, as bytes. Lines
// come from the page's line editor (editor_pagina.h), which runs here: the page hands it the
// keys as the terminal sends them and writes what it draws. A read that has no key to take
// waits for the page under Asyncify: the program is suspended there, the page goes on, and the
// next keys resume it. Keys beyond the end of a line go back to the page, for the next read.
//
// What the page must provide on its Module object (web/pagina.js):
//   escreve(fd, bytes)      a write to stdout (1), stderr (2) or the session's log (3, when
//                           the page runs main with --log); bytes is a copy
//   desenha(bytes)          the editor's drawing, for the terminal as it is
//   colunas(), linhas()     the terminal's width and height (TIOCGWINSZ, and each read's width)
//   comecaleitura(prompt, comando)
//                           a read starts (the page's terminal is this session's from now on),
//                           with its prompt's bytes, and whether it reads a command line
//   leu(bytes)              the line that the read gives the program, as typed
//   temteclas()             whether keys are waiting
//   leteclas(maximo, da)    keys: da(bytes) is called once, at once when keys are waiting or
//                           when they come, with at most `maximo` bytes of whole characters
//   devolve(bytes)          keys not taken, to stand first for the next read
//   volume                  the file's bytes (a Uint8Array), or null for none
//   guardavolume(bytes)     a save: the file is now `bytes` (a copy); returns false when the
//                           browser's storage refused to keep it
// While a read waits, a resize of the page's terminal is zuno_volta before it and
// zuno_redimensiona after it (the line drawn again once, as natively after SIGWINCH).
// A change not yet saved is saved when a read starts waiting for keys that no one has typed.
#include <emscripten.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <wasi/api.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "platform/arquivos/disco.h"
#include "platform/entrada/editor.h"
#include "platform/entrada/editor_pagina.h"
#include "platform/entrada/regras.h"
#include "platform/saida/console.h"
#include "platform/saida/texto.h"
#include "platform/sistema/sinais.h"

// The descriptor of the session's log (--log), which is the page's.
extern const int REGISTRO = 3;

// clang-format off
EM_JS(void, zuno_escreve, (int fd, const void* bytes, std::size_t n), {
    Module.escreve(fd, HEAPU8.slice(bytes, bytes + n));
});

// Listed in ASYNCIFY_IMPORTS: the program may be suspended inside it.
EM_JS(int, zuno_leteclas, (char* destino, std::size_t maximo), {
    return Asyncify.handleSleep(function(acorda) {
        Module.leteclas(maximo, function(bytes) {
            HEAPU8.set(bytes, destino);
            acorda(bytes.length);
        });
    });
});

EM_JS(void, zuno_leu, (const char* linha, std::size_t n), {
    Module.leu(HEAPU8.slice(linha, linha + n));
});

EM_JS(int, zuno_temteclas, (), {
    return Module.temteclas() ? 1 : 0;
});

EM_JS(void, zuno_devolve, (const char* bytes, std::size_t n), {
    Module.devolve(HEAPU8.slice(bytes, bytes + n));
});

EM_JS(void, zuno_desenha, (const char* bytes, std::size_t n), {
    Module.desenha(HEAPU8.slice(bytes, bytes + n));
});

EM_JS(int, zuno_colunas, (), {
    return Module.colunas();
});

EM_JS(int, zuno_linhas, (), {
    return Module.linhas();
});

EM_JS(void, zuno_comecaleitura, (const char* prompt, std::size_t n, int comando), {
    Module.comecaleitura(HEAPU8.slice(prompt, prompt + n), comando !== 0);
});

// clang-format on

namespace {

bool ehterminal(__wasi_fd_t fd) { return fd <= 2; }

}  // namespace

namespace zuno {
namespace {

// A write while the editor waits for keys, a read under way (the message of a save that
// failed): it goes below the line, whole lines at a time. False when no read is under way.
bool amostra(const char* bytes, std::size_t n);

}  // namespace
}  // namespace zuno

// The C library's write and isatty end in these two WASI calls; defined here, they replace the
// runtime's own, which would print stdout through console.log a line at a time.
extern "C" __wasi_errno_t __wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* partes,
                                          std::size_t npartes, __wasi_size_t* escritos) {
    if (fd != 1 && fd != 2 && fd != REGISTRO) return __WASI_ERRNO_BADF;
    __wasi_size_t total = 0;
    for (std::size_t i = 0; i < npartes; ++i) {
        if (partes[i].buf_len == 0) continue;
        std::string_view parte(reinterpret_cast<const char*>(partes[i].buf), partes[i].buf_len);
        // The messages on stderr name files, whose names come from the page's address or the
        // student's disk: shown as typed text is, before the console is open too.
        std::string limpa;
        if (fd == 2) parte = limpa = zuno::linhasdefora(parte);
        if (fd == REGISTRO || !zuno::amostra(parte.data(), parte.size()))
            zuno_escreve(static_cast<int>(fd), parte.data(), parte.size());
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

// The terminal's size, as a terminal's driver answers TIOCGWINSZ: the page's columns and rows
// at this moment. Nothing else of ioctl is a terminal's here.
extern "C" long __syscall_ioctl(long fd, long pedido, ...) {
    if (fd < 0 || fd > 2) return -EBADF;
    if (pedido != TIOCGWINSZ) return -ENOTTY;
    std::va_list args;
    va_start(args, pedido);
    struct winsize* w = reinterpret_cast<struct winsize*>(va_arg(args, long));
    va_end(args);
    std::memset(w, 0, sizeof *w);
    w->ws_col = static_cast<unsigned short>(zuno_colunas());
    w->ws_row = static_cast<unsigned short>(zuno_linhas());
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
std::vector<std::string> linhas;  // the session's command lines, oldest first
editorpagina* editor = nullptr;   // made at the first read, when the console's mode is known
std::string pendente;             // written during a read, not yet up to a line end
std::string area;                 // bytes from the page (zuno_area)
void (*salvaantes)() = nullptr;   // pontodegravacao's

void desenhasaida() {
    if (editor->saida.empty()) return;
    zuno_desenha(editor->saida.data(), editor->saida.size());
    editor->saida.clear();
}

// The read is about to wait for a person: the save that waited for this moment is made now.
void aguarda() {
    if (salvaantes) salvaantes();
}

}  // namespace

bool tomainterrupcao() { return false; }  // Ctrl-C reaches the program as a key, never a signal

// The page keeps no file: its history is the session's, and a new session starts without one.
historico escolhehistorico(const char*, const char*, const char*) { return {}; }

bool abreteclado(completador completa, const historico&) {
    completafn = completa;
    return true;
}

void abreinterrupcao() {}  // the page's keyboard has the editor always

// No signal comes to be held: the read that follows is the wait.
// The page sends no signal: nothing ends a run but its input.
void pegasinaisdefim(bool) {}
int sinaldefim() { return 0; }
bool aguardapronto(int, short) { return true; }
void terminacomsinal() {}

bool esperatecla(int, void (*antes)()) {
    if (antes) antes();
    return true;
}

leitura editorlelinha(const std::string& prompt, bool comando, std::string& linha) {
    if (!editor) editor = new editorpagina(completafn, linhas, saidautf8());
    zuno_comecaleitura(prompt.data(), prompt.size(), comando ? 1 : 0);
    // Nothing typed ahead: the read waits from the start, and what the save writes comes
    // before the prompt, as natively it comes before the next one.
    bool aguardou = !zuno_temteclas();
    if (aguardou) aguarda();
    editor->comeca(prompt, comando, static_cast<std::size_t>(zuno_colunas()));
    // The page hands keys over up to a line end, at most this many bytes. What is drawn is
    // written when the read waits and when it ends: once for a line typed ahead.
    char teclas[4096];
    while (editor->fase == editorpagina::LENDO) {
        if (!zuno_temteclas()) {
            desenhasaida();
            if (!aguardou) {
                aguardou = true;
                aguarda();
            }
        }
        const std::size_t n = static_cast<std::size_t>(zuno_leteclas(teclas, sizeof teclas));
        const std::size_t usadas = editor->recebe(std::string_view(teclas, n));
        if (usadas < n) zuno_devolve(teclas + usadas, n - usadas);  // for the next read
    }
    desenhasaida();
    // Ctrl-C: what was typed ahead goes with the line, beyond the keys handed over too.
    while (editor->fase == editorpagina::INTERROMPIDA && zuno_temteclas())
        zuno_leteclas(teclas, sizeof teclas);
    if (!pendente.empty()) {  // a last piece without its line end
        zuno_escreve(1, pendente.data(), pendente.size());
        pendente.clear();
    }
    if (editor->fase == editorpagina::FIM) return leitura::FIM;
    if (editor->fase == editorpagina::INTERROMPIDA) return leitura::INTERROMPIDA;
    linha = editor->linha;
    zuno_leu(linha.data(), linha.size());
    if (comando) poenohistorico(linhas, linha);
    return leitura::LINHA;
}

namespace {

bool amostra(const char* bytes, std::size_t n) {
    if (!editor || editor->fase != editorpagina::LENDO) return false;
    pendente.append(bytes, n);
    if (pendente.find('\n') != std::string::npos) {
        editor->mostra(pendente);
        pendente.clear();
        desenhasaida();
    }
    return true;
}

}  // namespace

// The page's moment is its editor's wait for keys, not every write: output leaves for the
// page's own terminal, in the same tab as the file, and a pasted block is saved once.
void pontodegravacao(void (*salva)()) { salvaantes = salva; }

}  // namespace zuno

// For the page while the program waits for keys (raw exports, never through ccall): the page
// writes `tamanho` bytes of UTF-8 into the address that zuno_area gives, which holds until the
// next call, and then calls zuno_mostra with them.
extern "C" EMSCRIPTEN_KEEPALIVE char* zuno_area(std::size_t tamanho) {
    zuno::area.assign(tamanho, '\0');
    return &zuno::area[0];
}

// Lines of the page's own (ending in a line end), below the line being typed, as zuno_limpa
// gives them.
extern "C" EMSCRIPTEN_KEEPALIVE void zuno_mostra() {
    if (!zuno::editor) return;
    zuno::editor->mostra(zuno::linhasdefora(zuno::area));
    zuno::desenhasaida();
}

// The page's own lines hold names from its address and from the student's files: the bytes at
// zuno_area become those lines as the terminal must show them (linhasdefora), in place, and
// their new length is returned. Any time, the program waiting or not: nothing else is touched.
extern "C" EMSCRIPTEN_KEEPALIVE std::size_t zuno_limpa() {
    const std::string limpa = zuno::linhasdefora(zuno::area);
    zuno::area.replace(0, limpa.size(), limpa);
    zuno::area.resize(limpa.size());
    return limpa.size();
}

// The page's terminal is about to change its width: the cursor goes to the first row of the
// line being typed, and stays there until zuno_redimensiona draws it again at the new width.
extern "C" EMSCRIPTEN_KEEPALIVE void zuno_volta() {
    if (!zuno::editor) return;
    zuno::editor->volta();
    zuno::desenhasaida();
}

extern "C" EMSCRIPTEN_KEEPALIVE void zuno_redimensiona() {
    if (!zuno::editor) return;
    zuno::editor->redimensiona(static_cast<std::size_t>(zuno_colunas()));
    zuno::desenhasaida();
}

// Another session takes the page's terminal: the read under way is dropped, the cursor below
// its line, and the program stays where it is, never resumed.
extern "C" EMSCRIPTEN_KEEPALIVE void zuno_larga() {
    if (!zuno::editor) return;
    zuno::editor->larga();
    zuno::desenhasaida();
}
