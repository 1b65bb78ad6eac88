#include "platform/entrada/regras.h"

#include <algorithm>

#include "platform/saida/console.h"
#include "platform/saida/texto.h"

namespace zuno {

const char QUEBRAS_TAB[] = " \t";

bool entranohistorico(std::string_view linha, const std::string* ultima) {
    return !linha.empty() && (!ultima || linha != *ultima);
}

bool poenohistorico(std::vector<std::string>& h, const std::string& linha) {
    if (!entranohistorico(linha, h.empty() ? nullptr : &h.back())) return false;
    h.push_back(linha);
    if (h.size() > static_cast<std::size_t>(MAX_HISTORICO)) h.erase(h.begin());
    return true;
}

std::size_t iniciopalavra(std::string_view antes) {
    std::size_t b = antes.find_last_of(QUEBRAS_TAB);
    return b == std::string_view::npos ? 0 : b + 1;
}

aplicacaotab aplicatab(std::string_view antes, std::size_t de, const escolhas& e, bool utf8) {
    aplicacaotab r;
    if (de < e.inicio || de > antes.size()) return r;
    const std::size_t pula = de - e.inicio;
    const std::string_view digitado = antes.substr(e.inicio, pula);
    bool barra = false;
    for (const escolha& c : e.lista) {
        if (c.palavra.compare(0, pula, digitado) != 0) continue;
        r.casam.push_back(c.palavra.substr(pula));
        r.mostradas.push_back(c.mostra);
        r.espaco = c.espaco;
        barra = c.barra;
    }
    if (r.casam.empty()) return r;
    r.espaco = r.espaco && r.casam.size() == 1;
    // A lone directory that the path goes into takes its "\", as readline gives a folder "/".
    if (barra && r.casam.size() == 1) r.casam[0] += '\\';
    r.comum = r.casam[0];
    for (const std::string& s : r.casam) {
        std::size_t n = 0;
        while (n < r.comum.size() && n < s.size() && r.comum[n] == s[n]) ++n;
        while (utf8 && n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;  // cut inside a character: back to its first byte
        r.comum.resize(n);
    }
    // What Tab puts in the line never holds a control character, which the line would send to
    // the terminal as it is (a name from a volume's file may hold one): it stops before the
    // first, and the list shows the name with "?" there.
    for (std::size_t i = 0; i < r.comum.size(); ++i) {
        if (controleem(r.comum, i, utf8)) {
            r.comum.resize(i);
            r.espaco = false;
            break;
        }
    }
    return r;
}

efeitotab decidetab(std::string_view antes, const escolhas& e, bool repetido, bool utf8) {
    efeitotab r;
    const std::size_t de = iniciopalavra(antes);
    aplicacaotab a = aplicatab(antes, de, e, utf8);
    if (a.casam.empty()) return r;
    if (repetido) {
        r.faz = efeitotab::LISTA;
        r.lista = listatab(a.casam.size() == 1 ? std::vector<std::string>{a.comum} : a.mostradas);
        return r;
    }
    std::string novo = a.comum + (a.espaco ? " " : "");
    if (antes.substr(de) == novo) return r;
    r.faz = efeitotab::TROCA;
    r.de = de;
    r.texto = std::move(novo);
    return r;
}

std::vector<std::string> listatab(std::vector<std::string> nomes) {
    std::sort(nomes.begin(), nomes.end());
    for (std::string& n : nomes) n = mostravel(n);  // a name holding ESC must not clear the screen
    return nomes;
}

std::vector<std::string> dispoelista(const std::vector<std::string>& nomes, std::size_t colunas,
                                     bool utf8) {
    std::size_t maior = 0;
    for (const std::string& n : nomes) maior = std::max(maior, larguratexto(n, utf8));
    const std::size_t max = maior + 2;
    std::size_t limite = colunas / max;
    if (limite != 1 && limite * max == colunas) --limite;
    if (limite == 0) limite = 1;
    const std::size_t linhas = (nomes.size() + limite - 1) / limite;
    std::vector<std::string> r;
    for (std::size_t i = 0; i < linhas; ++i) {
        std::string s;
        for (std::size_t j = 0, l = i; j < limite && l < nomes.size(); ++j, l += linhas) {
            s += nomes[l];
            if (j + 1 < limite) {
                std::size_t w = larguratexto(nomes[l], utf8);
                s.append(max <= w ? 1 : max - w, ' ');
            }
        }
        r.push_back(std::move(s));
    }
    return r;
}

}  // namespace zuno
