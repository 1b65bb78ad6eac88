#include "platform/editor.h"

#include <signal.h>

#include <csignal>

#ifdef ZUNO_COM_READLINE
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/texto.h"

#include <readline/history.h>
#include <readline/readline.h>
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

#ifndef ZUNO_COM_READLINE

bool abreteclado(completador) {
    pegainterrupcao();
    return false;
}

leitura editorlelinha(const std::string&, bool, std::string&) { return leitura::FIM; }

#else

namespace {

completador completafn = nullptr;
std::vector<std::string> mostradas;  // the last completion's choices as the list shows them
bool lendocomando = false;           // the line being read is a command line (Tab completes)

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
    rl_attempted_completion_over = 1;      // never the host's file names
    rl_completion_append_character = '\0';  // reset by readline before every completion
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

    // matches[0] is what replaces the word: the one choice, or the longest common prefix.
    std::string comum = casam[0];
    for (const std::string& s : casam) {
        std::size_t n = 0;
        while (n < comum.size() && n < s.size() && comum[n] == s[n]) ++n;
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

leitura desiste() {
    rl_free_line_state();
    rl_callback_sigcleanup();
    rl_callback_handler_remove();
    std::fflush(rl_outstream);
    return leitura::INTERROMPIDA;
}

}  // namespace

bool abreteclado(completador completa_) {
    completafn = completa_;
    pegainterrupcao();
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
    // Readline's own signal handling (the "^C" echo, Ctrl-Z, a resized window) for the whole
    // line, also while we wait for a key; its Ctrl-C then reaches aointerromper.
    rl_persistent_signal_handlers = 1;
    using_history();
    stifle_history(1000);
    return true;
}

leitura editorlelinha(const std::string& prompt, bool comando, std::string& linha) {
    interrompido = 0;
    lendocomando = comando;
    chegou = acabou = false;
    const std::string marcado = marcaescapes(prompt);  // alive until the line is read
    rl_callback_handler_install(marcado.c_str(), aolinha);
    while (!chegou) {
        struct pollfd pfd {};
        pfd.fd = fileno(rl_instream);
        pfd.events = POLLIN;
        if (poll(&pfd, 1, -1) < 0) {
            if (errno != EINTR) {
                rl_callback_handler_remove();
                return leitura::FIM;
            }
            // Readline's own handling first: "^C", Ctrl-Z, a resized window.
            rl_check_signals();
            if (interrompido) return desiste();
            rl_forced_update_display();  // back from Ctrl-Z: the line is drawn again
            continue;
        }
        rl_callback_read_char();
        if (interrompido && !chegou) return desiste();
    }
    std::fflush(rl_outstream);
    if (acabou) return leitura::FIM;
    if (comando && !linhalida.empty()) {
        HIST_ENTRY* ultima = history_length > 0 ? history_get(history_base + history_length - 1)
                                                : nullptr;
        if (!ultima || linhalida != ultima->line) add_history(linhalida.c_str());
    }
    linha = linhalida;
    return leitura::LINHA;
}

#endif

}  // namespace zuno
