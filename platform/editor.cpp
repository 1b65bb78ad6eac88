#include "platform/editor.h"

#include <signal.h>

#include <csignal>

#ifdef ZUNO_COM_READLINE
#include <fcntl.h>
#include <poll.h>
#include <readline/history.h>
#include <readline/readline.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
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
    escolhas e = completafn(linha);
    const std::size_t de = static_cast<std::size_t>(inicio);
    std::vector<std::string> casam;
    bool espaco = false;
    for (const escolha& c : e.lista) {
        if (de < e.inicio) continue;
        std::size_t pula = de - e.inicio;
        if (c.palavra.compare(0, pula, linha, e.inicio, pula) != 0) continue;
        casam.push_back(c.palavra.substr(pula));
        mostradas.push_back(c.mostra);
        espaco = c.espaco;
    }
    if (casam.empty()) return nullptr;
    if (casam.size() == 1 && espaco) rl_completion_append_character = ' ';

    // matches[0] is what replaces the word: the one choice, or the longest common prefix of
    // whole characters ("cão" and "céu" share "c" and the first byte of two characters: "c").
    const bool utf8 = saidautf8();
    std::string comum = casam[0];
    for (const std::string& s : casam) {
        std::size_t n = 0;
        while (n < comum.size() && n < s.size() && comum[n] == s[n]) ++n;
        while (utf8 && n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;  // cut inside a character: back to its first byte
        comum.resize(n);
    }
    const std::size_t n = casam.size() == 1 ? 0 : casam.size();
    char** r = static_cast<char**>(std::malloc((n + 2) * sizeof(char*)));
    r[0] = copia(comum);
    for (std::size_t i = 0; i < n; ++i) r[i + 1] = copia(casam[i]);
    r[n + 1] = nullptr;
    return r;
}

// A second Tab: the choices as the shell names them ("cartas\" for a directory).
void mostraescolhas(char**, int, int) {
    std::sort(mostradas.begin(), mostradas.end());
    static char vazio[] = "";
    std::vector<char*> v{vazio};  // matches[0], the common part: some settings read it
    int maior = 0;
    for (std::string& m : mostradas) {
        m = mostravel(m);  // a name holding ESC must not clear the screen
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

void avisahistorico(const char* oque, int erro) {
    std::fprintf(stderr, "zuno: cannot %s history file '%s': %s\n", oque, hist.arquivo.c_str(),
                 std::strerror(erro));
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
    struct stat st;
    if (::stat(hist.arquivo.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return avisahistorico("read", EISDIR);  // readline would say only EINVAL
    int erro = read_history(hist.arquivo.c_str());
    if (erro == ENOENT) {
        int fd = ::open(hist.arquivo.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return avisahistorico("write", errno);
        ::close(fd);
    } else if (erro != 0) {
        return avisahistorico("read", erro);
    } else if ((erro = history_truncate_file(hist.arquivo.c_str(), MAX_HISTORICO)) != 0) {
        return avisahistorico("write", erro);
    }
}

// A new command line joins the file at once, and the file keeps only the newest lines.
void guardahistorico() {
    if (hist.arquivo.empty()) return;
    int erro = append_history(1, hist.arquivo.c_str());
    if (erro == 0) erro = history_truncate_file(hist.arquivo.c_str(), MAX_HISTORICO);
    if (erro != 0) avisahistorico("write", erro);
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
    static char quebras[] = " \t";
    rl_basic_word_break_characters = quebras;
    rl_completer_word_break_characters = quebras;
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
        if (ppoll(&pfd, 1, nullptr, &comjanela) < 0) {
            if (errno != EINTR) {
                int erro = errno;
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
    if (comando && !linhalida.empty()) {
        HIST_ENTRY* ultima =
            history_length > 0 ? history_get(history_base + history_length - 1) : nullptr;
        if (!ultima || linhalida != ultima->line) {
            add_history(linhalida.c_str());
            guardahistorico();
        }
    }
    linha = linhalida;
    return leitura::LINHA;
}

#endif

}  // namespace zuno
