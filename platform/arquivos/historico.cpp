#include "platform/arquivos/historico.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cstring>
#include <deque>

#include "platform/arquivos/arquivo.h"

namespace zuno {

namespace {

// Far more than MAX_HISTORICO lines of any length the shell takes.
const std::size_t MAX_TEXTO = std::size_t{64} << 20;

// The newest `maximo` lines of `texto`, and how many it holds. A last line without its line
// end counts as a line.
std::deque<std::string> ultimaslinhas(const std::string& texto, std::size_t maximo,
                                      std::size_t& total) {
    std::deque<std::string> linhas;
    total = 0;
    for (std::size_t p = 0; p < texto.size();) {
        std::size_t fim = texto.find('\n', p);
        if (fim == std::string::npos) fim = texto.size();
        linhas.emplace_back(texto, p, fim - p);
        if (linhas.size() > maximo) linhas.pop_front();
        ++total;
        p = fim + 1;
    }
    return linhas;
}

}  // namespace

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

int lehistorico(const std::string& arquivo, std::size_t maximo, std::vector<std::string>& linhas,
                std::string& erro) {
    linhas.clear();
    // Shared: an append under way is read whole or not at all.
    zuno::arquivo a;
    int r = abretrava(arquivo, O_RDONLY, LOCK_SH, true, a, erro);
    std::string texto;
    if (r <= 0) return r;
    if (!le(a, texto, MAX_TEXTO, erro)) return -1;
    std::size_t total;
    std::deque<std::string> novas = ultimaslinhas(texto, maximo, total);
    linhas.assign(std::make_move_iterator(novas.begin()), std::make_move_iterator(novas.end()));
    return 1;
}

bool criahistorico(const historico& h, std::string& erro) {
    if (h.criapasta)
        for (std::size_t barra = h.arquivo.find('/', 1); barra != std::string::npos;
             barra = h.arquivo.find('/', barra + 1))
            ::mkdir(h.arquivo.substr(0, barra).c_str(), 0700);
    zuno::arquivo a;
    return cria(h.arquivo, 0600, a, erro) >= 0;
}

bool juntahistorico(const std::string& arquivo, const std::string& linha, std::string& erro) {
    return juntalinha(arquivo, linha, 0600, erro);
}

bool aparahistorico(const std::string& arquivo, std::size_t maximo, std::string& erro) {
    zuno::arquivo a;
    int r = abretrava(arquivo, O_RDONLY, LOCK_EX, true, a, erro);
    if (r <= 0) return r == 0;
    std::string texto;
    if (!le(a, texto, MAX_TEXTO, erro)) return false;
    std::size_t total;
    std::deque<std::string> linhas = ultimaslinhas(texto, maximo, total);
    if (total <= maximo) return true;
    texto.clear();
    for (const std::string& l : linhas) texto.append(l).push_back('\n');
    // The new file takes the name of the file the links lead to, so that a link stays a link;
    // the old file's lock goes only with `a`, once the name is on the new one, locked too.
    std::string nome;
    if (!nomede(a, arquivo, nome, erro)) return false;
    limpatemps(nome);
    zuno::arquivo novo;
    return substitui(nome, &a, texto, novo, erro) != gravacao::FALHOU;
}

}  // namespace zuno
