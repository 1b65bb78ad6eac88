#include "platform/entrada/editor.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/sistema/sinais.h"

#ifdef ZUNO_COM_READLINE
#include <readline/history.h>
#include <readline/readline.h>

#include <algorithm>
#include <cstdio>

#include "platform/entrada/regras.h"
#include "platform/saida/console.h"
#include "platform/saida/idioma.h"
#include "platform/saida/texto.h"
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
    // SIGINT, and the signals that end the run (sinais.h), which must end the wait too.
    sigset_t intr, fora;
    sigemptyset(&intr);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&intr, s);
    sigprocmask(SIG_BLOCK, &intr, &fora);
    if (antes) {
        interrompido = 0;
        antes();
    }
    sigset_t espera = fora;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&espera, s);
    const pid_t frente = ::tcgetpgrp(fd);
    if (frente < 0 || frente == ::getpgrp()) {
        struct pollfd pfd {};
        pfd.fd = fd;
        pfd.events = POLLIN;
        while (!interrompido && !sinaldefim() && ::ppoll(&pfd, 1, nullptr, &espera) < 0 &&
               errno == EINTR) {
        }
    }
    sigprocmask(SIG_SETMASK, &fora, nullptr);
    return !tomainterrupcao();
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
            const std::size_t fim = fimdoescape(prompt, i);
            r += RL_PROMPT_START_IGNORE;
            r.append(prompt, i, fim - i);
            r += RL_PROMPT_END_IGNORE;
            i = fim - 1;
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

// `escrita` tells a write from a read.
void avisahistorico(bool escrita, const std::string& motivo) {
    std::fprintf(stderr,
                 escrita ? traduz("zuno: cannot write history file '%s': %s\n")
                         : traduz("zuno: cannot read history file '%s': %s\n"),
                 hist.arquivo.c_str(), motivo.c_str());
    hist.arquivo.clear();
}

// Read at the first line asked for, after the banner, so that a warning stays on screen.
void abrehistorico() {
    historicoaberto = true;
    if (hist.arquivo.empty()) return;
    std::vector<std::string> linhas;
    std::string erro;
    int lido = lehistorico(hist.arquivo, MAX_HISTORICO, linhas, erro);
    if (lido < 0) return avisahistorico(false, erro);
    for (const std::string& l : linhas)
        if (!l.empty()) add_history(l.c_str());
    if (lido == 0) {
        if (!criahistorico(hist, erro)) return avisahistorico(true, erro);
    } else if (!aparahistorico(hist.arquivo, MAX_HISTORICO, erro)) {
        return avisahistorico(true, erro);
    }
}

// A new command line joins the file at once, and the file keeps only the newest lines: once
// it is full, each line costs a rewrite of the file.
void guardahistorico(const std::string& linha) {
    if (hist.arquivo.empty()) return;
    std::string erro;
    if (!juntahistorico(hist.arquivo, linha, erro) ||
        !aparahistorico(hist.arquivo, MAX_HISTORICO, erro))
        avisahistorico(true, erro);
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
        const bool pendente = interrompido || sinaldefim() || rl_pending_signal() != 0;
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
            if (sinaldefim()) {  // the run ends (sinais.h): the line is given up, as the input
                desiste();
                return leitura::FIM;
            }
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
