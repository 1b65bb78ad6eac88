#include "platform/editor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>

#ifdef ZUNO_COM_READLINE
#include <readline/history.h>
#include <readline/readline.h>

#include <algorithm>
#include <cstdio>

#include "platform/console.h"
#include "platform/regras.h"
#include "platform/texto.h"
#endif

namespace zuno {

namespace {

volatile std::sig_atomic_t interrompido = 0;

void aointerromper(int) { interrompido = 1; }

// SIGINT sets the flag and interrupts the read under way (no SA_RESTART), which gives up.
void pegainterrupcao() {
    struct sigaction sa {};
    sa.sa_handler = aointerromper;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

bool tomainterrupcao() {
    bool houve = interrompido != 0;
    interrompido = 0;
    return houve;
}

void abreinterrupcao() { pegainterrupcao(); }

bool esperatecla(int fd, void (*antes)()) {
    sigset_t intr, fora;
    sigemptyset(&intr);
    sigaddset(&intr, SIGINT);
    sigprocmask(SIG_BLOCK, &intr, &fora);
    if (antes) {
        interrompido = 0;
        antes();
    }
    sigset_t espera = fora;
    sigdelset(&espera, SIGINT);
    const pid_t frente = ::tcgetpgrp(fd);
    if (frente < 0 || frente == ::getpgrp()) {
        struct pollfd pfd {};
        pfd.fd = fd;
        pfd.events = POLLIN;
        while (!interrompido && ::ppoll(&pfd, 1, nullptr, &espera) < 0 && errno == EINTR) {
        }
    }
    sigprocmask(SIG_SETMASK, &fora, nullptr);
    return !tomainterrupcao();
}

historico escolhehistorico(const char* zuno_histfile, const char* xdg_state_home,
                           const char* home) {
    historico h;
    if (zuno_histfile) {
        h.arquivo = zuno_histfile;
    } else if (xdg_state_home && xdg_state_home[0] == '/') {
        h.arquivo = std::string(xdg_state_home) + "/zuno/history";
        h.criapasta = true;
    } else if (home && *home) {
        h.arquivo = std::string(home) + "/.local/state/zuno/history";
        h.criapasta = true;
    }
    return h;
}

namespace {

const char* const NAOREGULAR = "not a regular file";

// Opens the history file without waiting on it: O_NONBLOCK, since a FIFO would hold the open
// until the other end came (on a regular file the flag changes nothing). Anything but a
// regular file is refused. On failure `erro` says why and errno is ENOENT only when there is
// no such file.
int abrehist(const std::string& arquivo, int modo, struct stat& st, std::string& erro) {
    int fd = ::open(arquivo.c_str(), modo | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        int e = errno;
        // A socket, or a FIFO opened to write with no reader, fails as ENXIO: named instead.
        struct stat qual;
        bool especial =
            ::stat(arquivo.c_str(), &qual) == 0 && !S_ISREG(qual.st_mode) && !S_ISDIR(qual.st_mode);
        erro = especial ? NAOREGULAR : std::strerror(e);
        errno = especial ? ENXIO : e;
        return -1;
    }
    int e = 0;
    if (::fstat(fd, &st) != 0) e = errno;
    else if (S_ISDIR(st.st_mode)) e = EISDIR;
    else if (!S_ISREG(st.st_mode)) e = ENXIO;
    if (e == 0) return fd;
    erro = e == ENXIO ? NAOREGULAR : std::strerror(e);
    ::close(fd);
    errno = e;
    return -1;
}

int travahist(int fd, int como, std::string& erro) {
    int r;
    while ((r = ::flock(fd, como)) != 0 && errno == EINTR) {
    }
    if (r != 0) erro = std::strerror(errno);
    return r;
}

// Opens and locks (LOCK_EX) the file that is at `arquivo` once the lock is held: a trim
// renames its new file over the name under the old file's lock, so a run that opened the old
// one before that finds, with the lock, that the name has moved on, and opens it again. `st`
// is the locked file's, as it is under the lock.
//
// Each pass means that another run has just replaced the file, and the run that lets a lock
// go, still running, often takes the next one too: runs that do nothing but append and trim
// keep one another waiting for hundreds of passes. The bound is for a file whose identity
// never holds still.
int abretravahist(const std::string& arquivo, int modo, struct stat& st, std::string& erro) {
    for (int vez = 0; vez < 100000; ++vez) {
        int fd = abrehist(arquivo, modo, st, erro);
        if (fd < 0) return -1;
        if (travahist(fd, LOCK_EX, erro) != 0) {
            ::close(fd);
            errno = EIO;
            return -1;
        }
        struct stat nome;  // st again, for the size as it is under the lock
        if (::fstat(fd, &st) == 0 && ::stat(arquivo.c_str(), &nome) == 0 &&
            nome.st_dev == st.st_dev && nome.st_ino == st.st_ino)
            return fd;
        ::close(fd);
    }
    erro = "replaced over and over by another process";
    errno = EIO;
    return -1;
}

// Reads the file to its end: `total` lines, of which the newest `maximo` are kept. A last line
// without its line end counts as a line.
bool lelinhas(int fd, std::size_t maximo, std::deque<std::string>& linhas, std::size_t& total,
              std::string& erro) {
    total = 0;
    std::string parte;
    auto junta = [&] {
        linhas.push_back(std::move(parte));
        if (linhas.size() > maximo) linhas.pop_front();
        parte.clear();
        ++total;
    };
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            erro = std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        for (const char* p = buf; p < buf + n;) {
            const char* fim = static_cast<const char*>(std::memchr(p, '\n', buf + n - p));
            parte.append(p, fim ? fim : buf + n);
            if (!fim) break;
            junta();
            p = fim + 1;
        }
    }
    if (!parte.empty()) junta();
    return true;
}

// Writes all of `texto`; a regular file takes less than asked only when the next write fails,
// and that failure is the reason reported.
bool escrevetudo(int fd, const std::string& texto, std::string& erro) {
    for (std::size_t feito = 0; feito < texto.size();) {
        ssize_t n = ::write(fd, texto.data() + feito, texto.size() - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            erro = std::strerror(errno);
            return false;
        }
        feito += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int lehistorico(const std::string& arquivo, std::size_t maximo, std::vector<std::string>& linhas,
                std::string& erro) {
    linhas.clear();
    struct stat st;
    int fd = abrehist(arquivo, O_RDONLY, st, erro);
    if (fd < 0) return errno == ENOENT ? 0 : -1;
    // Shared: an append under way is read whole or not at all.
    std::deque<std::string> novas;
    std::size_t total = 0;
    bool lido = travahist(fd, LOCK_SH, erro) == 0 && lelinhas(fd, maximo, novas, total, erro);
    ::close(fd);
    if (!lido) return -1;
    linhas.assign(std::make_move_iterator(novas.begin()), std::make_move_iterator(novas.end()));
    return 1;
}

bool juntahistorico(const std::string& arquivo, const std::string& linha, std::string& erro) {
    struct stat st;
    int fd = abretravahist(arquivo, O_RDWR | O_APPEND | O_CREAT, st, erro);
    if (fd < 0) return false;
    std::string texto = linha + '\n';
    char ultimo = '\n';
    if (st.st_size > 0 && ::pread(fd, &ultimo, 1, st.st_size - 1) == 1 && ultimo != '\n')
        texto.insert(0, 1, '\n');
    // One write(2) with O_APPEND, under the lock: a line and its end go in together, after
    // every other run's. Should the disk fill up halfway, the part written is taken back, or
    // it would join the next line.
    bool feito = escrevetudo(fd, texto, erro);
    if (!feito && ::ftruncate(fd, st.st_size) != 0) {
        // the reason of the write is the one to report
    }
    ::close(fd);
    return feito;
}

bool aparahistorico(const std::string& arquivo, std::size_t maximo, std::string& erro) {
    // The new file takes the name that the links lead to, so that a link stays a link.
    char* real = ::realpath(arquivo.c_str(), nullptr);
    if (!real) {
        if (errno == ENOENT) return true;
        erro = std::strerror(errno);
        return false;
    }
    const std::string alvo = real;
    std::free(real);

    struct stat st;
    int fd = abretravahist(alvo, O_RDONLY, st, erro);
    if (fd < 0) return errno == ENOENT;
    std::deque<std::string> linhas;
    std::size_t total = 0;
    if (!lelinhas(fd, maximo, linhas, total, erro)) {
        ::close(fd);
        return false;
    }
    if (total <= maximo) {
        ::close(fd);
        return true;
    }
    std::string texto;
    for (const std::string& l : linhas) texto.append(l).push_back('\n');

    // Hidden beside the file, and made with O_EXCL under a name no one can guess: whatever is
    // in the folder, no file but this new one is written.
    const std::size_t barra = alvo.rfind('/');
    std::string novo = alvo.substr(0, barra + 1) + "." + alvo.substr(barra + 1) + "-XXXXXX";
    int fdnovo = ::mkostemp(&novo[0], O_CLOEXEC);
    if (fdnovo < 0) {
        erro = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // The owner first, where the process may (root trimming a user's file), since chown
    // clears the set-id bits of the mode.
    if (::fchown(fdnovo, st.st_uid, st.st_gid) != 0) {
        // elsewhere the new file is the process's own
    }
    // Locked before it takes the name: a run that opens it then waits for this trim to end on
    // the file it will use, instead of finding the name moved on once more.
    bool feito = travahist(fdnovo, LOCK_EX, erro) == 0;
    if (feito && ::fchmod(fdnovo, st.st_mode & 07777) != 0) {
        erro = std::strerror(errno);
        feito = false;
    }
    feito = feito && escrevetudo(fdnovo, texto, erro);
    // Flushed before the rename, or a crash could leave the name on an empty file. The folder
    // is not flushed after it: the old file, should the rename be lost, holds every line.
    if (feito && ::fsync(fdnovo) != 0) {
        erro = std::strerror(errno);
        feito = false;
    }
    if (feito && ::rename(novo.c_str(), alvo.c_str()) != 0) {
        erro = std::strerror(errno);
        feito = false;
    }
    if (!feito) ::unlink(novo.c_str());
    ::close(fdnovo);
    ::close(fd);  // the old file's lock goes only now, with the name on the new one
    return feito;
}

#ifndef ZUNO_COM_READLINE

bool abreteclado(completador, const historico&) {
    pegainterrupcao();
    return false;
}

leitura editorlelinha(const std::string&, bool, std::string&) { return leitura::FIM; }

#else

namespace {

completador completafn = nullptr;
std::vector<std::string> mostradas;  // the last completion's choices as the list shows them
bool lendocomando = false;           // the line being read is a command line (Tab completes)

historico hist;  // arquivo emptied once it has failed: one warning a session
bool historicoaberto = false;

volatile std::sig_atomic_t redimensionado = 0;  // SIGWINCH since the last redraw
sigset_t comjanela;   // the signal mask while waiting for a key: SIGWINCH let through
int erroleitura = 0;  // errno of a failed read of the terminal

bool chegou = false;  // the editor has finished the line (or met the end)
bool acabou = false;  // ... and it was the end of input
std::string linhalida;

void aolinha(char* linha) {
    chegou = true;
    acabou = linha == nullptr;
    if (linha) {
        linhalida = linha;
        std::free(linha);
    }
    rl_callback_handler_remove();  // one line per call: no new prompt until asked
}

char* copia(const std::string& s) {
    char* c = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(c, s.c_str(), s.size() + 1);
    return c;
}

// Readline completes the word that begins after the last blank before the cursor, `texto`,
// from `inicio`; a choice replaces more than that when the path holds a blank, so each one is
// given from that point on.
char** respondetab(const char* texto, int inicio, int fim) {
    (void)texto;
    rl_attempted_completion_over = 1;       // never the host's file names
    rl_completion_append_character = '\0';  // reset by readline before every completion
    // menu-complete, when show-all-if-ambiguous lists at least completion-query-items choices,
    // frees the array of choices and not the strings in it. The list is drawn by
    // mostraescolhas, which never asks that question, so the setting counts nowhere else.
    rl_completion_query_items = 0;
    mostradas.clear();
    if (!lendocomando) return nullptr;  // a size answer completes nothing
    const std::string linha(rl_line_buffer, static_cast<std::size_t>(fim));
    aplicacaotab a =
        aplicatab(linha, static_cast<std::size_t>(inicio), completafn(linha), saidautf8());
    if (a.casam.empty()) return nullptr;
    mostradas = std::move(a.mostradas);
    if (a.espaco) rl_completion_append_character = ' ';

    // matches[0] is what replaces the word: the one choice, or the part all of them share.
    const std::vector<std::string>& casam = a.casam;
    const std::size_t n = casam.size() == 1 ? 0 : casam.size();
    char** r = static_cast<char**>(std::malloc((n + 2) * sizeof(char*)));
    r[0] = copia(a.comum);
    for (std::size_t i = 0; i < n; ++i) r[i + 1] = copia(casam[i]);
    r[n + 1] = nullptr;
    return r;
}

// A second Tab: the choices as the shell names them ("cartas\" for a directory).
void mostraescolhas(char**, int, int) {
    mostradas = listatab(std::move(mostradas));
    static char vazio[] = "";
    std::vector<char*> v{vazio};  // matches[0], the common part: some settings read it
    int maior = 0;
    for (std::string& m : mostradas) {
        v.push_back(&m[0]);
        maior = std::max(maior, static_cast<int>(larguratexto(m)));
    }
    v.push_back(nullptr);
    rl_display_match_list(v.data(), static_cast<int>(mostradas.size()), maior);
    rl_forced_update_display();
}

// Escape sequences take no column on screen: readline is told so.
std::string marcaescapes(const std::string& prompt) {
    std::string r;
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        if (prompt[i] == '\x1b' && i + 1 < prompt.size() && prompt[i + 1] == '[') {
            std::size_t fim = i + 2;
            while (fim < prompt.size() && !(prompt[fim] >= 0x40 && prompt[fim] <= 0x7E)) ++fim;
            r += RL_PROMPT_START_IGNORE;
            r.append(prompt, i, fim + 1 - i);
            r += RL_PROMPT_END_IGNORE;
            i = fim;
        } else {
            r += prompt[i];
        }
    }
    return r;
}

void aoredimensionar(int) { redimensionado = 1; }

// Readline's own getc, with the reason of a failed read kept: readline takes it as the end of
// input, but a terminal that fails (EIO) is a fault to report, not a Ctrl-D.
int pegatecla(FILE* f) {
    errno = 0;
    int c = rl_getc(f);
    if ((c == EOF || c == READERR) && errno != 0 && errno != EINTR && errno != EAGAIN)
        erroleitura = errno;
    return c;
}

// Commands of readline that would bring the host into the line: tilde-expand turns "~" into
// the host's home folder. Unbound in every keymap, again before every key, since the user's
// inputrc may bind them anywhere and re-read-init-file reads it again.
void cortahospedeiro() {
    for (Keymap k : {emacs_standard_keymap, vi_movement_keymap, vi_insertion_keymap}) {
        rl_unbind_function_in_map(rl_tilde_expand, k);
        rl_unbind_function_in_map(rl_vi_tilde_expand, k);
    }
}

void avisahistorico(const char* oque, const std::string& motivo) {
    std::fprintf(stderr, "zuno: cannot %s history file '%s': %s\n", oque, hist.arquivo.c_str(),
                 motivo.c_str());
    hist.arquivo.clear();
}

// Makes the missing folders of the default place, as private as the history they hold.
void criapastas(const std::string& arquivo) {
    for (std::size_t barra = arquivo.find('/', 1); barra != std::string::npos;
         barra = arquivo.find('/', barra + 1))
        ::mkdir(arquivo.substr(0, barra).c_str(), 0700);
}

// Read at the first line asked for, after the banner, so that a warning stays on screen.
void abrehistorico() {
    historicoaberto = true;
    if (hist.arquivo.empty()) return;
    if (hist.criapasta) criapastas(hist.arquivo);
    std::vector<std::string> linhas;
    std::string erro;
    int lido = lehistorico(hist.arquivo, MAX_HISTORICO, linhas, erro);
    if (lido < 0) return avisahistorico("read", erro);
    for (const std::string& l : linhas)
        if (!l.empty()) add_history(l.c_str());
    if (lido == 0) {  // made now, so that a place where it cannot be says so at once
        int fd = ::open(hist.arquivo.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) return avisahistorico("write", std::strerror(errno));
        ::close(fd);
    } else if (!aparahistorico(hist.arquivo, MAX_HISTORICO, erro)) {
        return avisahistorico("write", erro);
    }
}

// A new command line joins the file at once, and the file keeps only the newest lines: once
// it is full, each line costs a rewrite of the file.
void guardahistorico(const std::string& linha) {
    if (hist.arquivo.empty()) return;
    std::string erro;
    if (!juntahistorico(hist.arquivo, linha, erro) ||
        !aparahistorico(hist.arquivo, MAX_HISTORICO, erro))
        avisahistorico("write", erro);
}

leitura desiste() {
    rl_free_line_state();
    rl_callback_sigcleanup();
    rl_callback_handler_remove();
    std::fflush(rl_outstream);
    return leitura::INTERROMPIDA;
}

}  // namespace

bool abreteclado(completador completa_, const historico& h) {
    completafn = completa_;
    hist = h;
    pegainterrupcao();
    // A resized window is redrawn once, by rl_resize_terminal when the wait for a key is
    // interrupted: readline's own handler would redraw it, and then the wait below again.
    // SIGWINCH stays blocked but in ppoll, so that one coming meanwhile is not missed.
    rl_catch_sigwinch = 0;
    struct sigaction sa {};
    sa.sa_handler = aoredimensionar;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);
    sigset_t janela;
    sigemptyset(&janela);
    sigaddset(&janela, SIGWINCH);
    sigprocmask(SIG_BLOCK, &janela, &comjanela);
    sigdelset(&comjanela, SIGWINCH);
    rl_readline_name = "zuno";
    rl_instream = stdin;
    rl_outstream = stdout;
    rl_initialize();  // reads the user's inputrc; what follows must hold whatever it says
    // One line at a time, as typed: a pasted script runs line by line, and Ctrl-D leaves the
    // cursor where the shell expects it (bracketed paste would move it to a new line itself).
    rl_variable_bind("enable-bracketed-paste", "off");
    // Names may hold any byte; they pass as typed, whatever the locale.
    rl_variable_bind("input-meta", "on");
    rl_variable_bind("output-meta", "on");
    rl_variable_bind("convert-meta", "off");
    // A path is one word: only blanks break it, never a backslash or a dot.
    rl_basic_word_break_characters = QUEBRAS_TAB;
    rl_completer_word_break_characters = QUEBRAS_TAB;
    rl_attempted_completion_function = respondetab;
    rl_ignore_completion_duplicates = 0;  // a directory and a file may share a name
    rl_completion_display_matches_hook = mostraescolhas;
    // Readline's own signal handling (the "^C" echo, Ctrl-Z) for the whole line, also while
    // we wait for a key; its Ctrl-C then reaches aointerromper.
    rl_persistent_signal_handlers = 1;
    rl_getc_function = pegatecla;
    using_history();
    stifle_history(MAX_HISTORICO);
    return true;
}

leitura editorlelinha(const std::string& prompt, bool comando, std::string& linha) {
    if (!historicoaberto) abrehistorico();
    interrompido = 0;
    lendocomando = comando;
    chegou = acabou = false;
    const std::string marcado = marcaescapes(prompt);  // alive until the line is read
    rl_callback_handler_install(marcado.c_str(), aolinha);
    while (!chegou) {
        if (redimensionado) {
            redimensionado = 0;
            rl_resize_terminal();  // the prompt and the line drawn once more, at the new width
        }
        struct pollfd pfd {};
        pfd.fd = fileno(rl_instream);
        pfd.events = POLLIN;
        // A signal that came since readline last looked has only been noted (by readline's
        // handler, or by ours for a Ctrl-C before readline had its own): the wait would not end
        // for it until the next key. Every signal is held from the look to the wait, and the
        // wait lets them through.
        sigset_t tudo, fora;
        sigfillset(&tudo);
        sigprocmask(SIG_BLOCK, &tudo, &fora);
        const bool pendente = interrompido || rl_pending_signal() != 0;
        const int r = pendente ? -1 : ppoll(&pfd, 1, nullptr, &comjanela);
        const int erro = pendente ? EINTR : errno;
        // Let through again before rl_check_signals, which passes a Ctrl-C on with kill(2).
        sigprocmask(SIG_SETMASK, &fora, nullptr);
        if (r < 0) {
            if (erro != EINTR) {
                rl_callback_handler_remove();
                falhaes("read error", erro);
            }
            // Readline's own handling: "^C", Ctrl-Z. A resize alone is drawn at the loop's top.
            bool janela = redimensionado;
            rl_check_signals();
            if (interrompido) return desiste();
            if (!janela) rl_forced_update_display();  // back from Ctrl-Z: the line drawn again
            continue;
        }
        cortahospedeiro();
        rl_callback_read_char();
        if (erroleitura) {
            rl_callback_handler_remove();
            falhaes("read error", erroleitura);
        }
        if (interrompido && !chegou) return desiste();
    }
    std::fflush(rl_outstream);
    if (acabou) return leitura::FIM;
    if (comando) {
        HIST_ENTRY* h =
            history_length > 0 ? history_get(history_base + history_length - 1) : nullptr;
        const std::string ultima = h ? h->line : "";
        if (entranohistorico(linhalida, h ? &ultima : nullptr)) {
            add_history(linhalida.c_str());
            guardahistorico(linhalida);
        }
    }
    linha = linhalida;
    return leitura::LINHA;
}

#endif

}  // namespace zuno
