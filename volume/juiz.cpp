/*
 * Words each question, works out the answer it expects, reads what was typed and renders the
 * verdict. esperada and analisaresposta both fill a resposta whose forma depends on the kind of
 * question, so confere can compare the two and julga can turn the outcome into a word and points.
 * esperada reads the globals granulos and glivres at the moment it is called. For a question about
 * a command's effect, the caller first gets the command from ensaiode and then passes in what its
 * trial did. veredito asks julga again instead of taking a result, so the line shown and the
 * points earned agree.
 */
#include "volume/juiz.h"

#include <cstdio>

#include "volume/caminho.h"
#include "volume/granulos.h"

namespace zuno {

namespace {

// pedido, esperada and analisaresposta all branch on this, so the prompt, the expected answer and
// the parsing agree on which kinds take a list.
bool pedelista(const questao& q) {
    return q.tipo == tipoquestao::CADEIA || q.tipo == tipoquestao::ALOCA;
}

const char* unidade(const questao& q) { return q.setores ? "setores" : "granulos"; }

std::string numero(int64_t n) { return std::to_string(n); }

// "1 granulo", "3 granulos"; "1 byte", "600 bytes"
std::string quantos(int64_t n, const char* coisa) {
    return numero(n) + " " + coisa + (n == 1 ? "" : "s");
}

// "1 -> 2 -> 6 -> fim"
std::string setas(const std::vector<int>& gs) {
    std::string r;
    for (int g : gs) {
        r += std::to_string(g);
        r += " -> ";
    }
    return r + "fim";
}

// The chain of the file `e`, granule by granule.
std::vector<int> cadeiade(const dados* e) {
    std::vector<int> r;
    // GRAN_FIM is the only exit, so the entry's chain must reach it without a cycle. The granule
    // is stored before its link is tested, so the last one is included: a file of one granule 4
    // gives {4}.
    for (int16_t g = e->granulo;; g = granulos[g]) {
        r.push_back(g);
        if (granulos[g] == GRAN_FIM) return r;
    }
}

std::vector<int> emunidade(const questao& q, const std::vector<int>& gs) {
    std::vector<int> r = gs;
    // Order and length stay as they were, which veredito needs when it compares two lists position
    // by position.
    if (q.setores)
        for (int& g : r) g = setordogranulo(g);
    return r;
}

// "1 2 6 7", or "nenhum" for none.
std::string lista(const std::vector<int>& ns) {
    std::string r;
    for (int n : ns) {
        if (!r.empty()) r += ' ';
        r += std::to_string(n);
    }
    return r.empty() ? "nenhum" : r;
}

// "granulos 1-2, 6-7, 9"; "granulo 4"
std::string pedacosde(const std::vector<int>& gs, int& n) {
    std::string r = gs.size() == 1 ? "granulo " : "granulos ";
    n = 0;
    // Each turn takes one run from i to j. For {1, 2, 6, 9, 10, 11} the runs are 1-2, 6 and 9-11,
    // and n ends at 3. Only a step of exactly +1 extends a run, so {9, 3} counts as two.
    for (std::size_t i = 0; i < gs.size();) {
        std::size_t j = i;
        while (j + 1 < gs.size() && gs[j + 1] == gs[j] + 1) ++j;
        // One test counts the run and decides the comma: n is still 0 only at the first run.
        if (n++ > 0) r += ", ";
        r += std::to_string(gs[i]);
        if (j > i) {  // appended apart: GCC's -Wrestrict misreads "-" + std::string here
            r += '-';
            r += std::to_string(gs[j]);
        }
        i = j + 1;
    }
    return r;
}

// Commas and semicolons count as blanks both between numbers and at the ends, so "1, 2," reads the
// same as "1 2".
bool espaco(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }

// ASCII letters in lower case: "Sim" -> "sim".
std::string minusculas(std::string_view s) {
    std::string r(s);
    // Bytes outside A-Z pass unchanged, so the bytes of a UTF-8 letter stay intact for the
    // comparison with "não".
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// The result is a view into the caller's text, not a copy, so it is valid only as long as that
// text is.
std::string_view apara(std::string_view s) {
    while (!s.empty() && espaco(s.front())) s.remove_prefix(1);
    while (!s.empty() && espaco(s.back())) s.remove_suffix(1);
    return s;
}

bool ehnenhum(std::string_view s) {
    const std::string m = minusculas(s);
    return m == "nenhum" || m == "nenhuma";
}

// A decimal number of at most `digitos` digits.
bool ledecimal(std::string_view s, std::size_t digitos, int64_t& v) {
    // The digit limit is what keeps the sum below from overflowing: 9 digits reach at most
    // 999999999 and 4 digits 9999. Leading zeros count towards it, and a sign is refused as a
    // non-digit. On failure v may hold the digits read so far.
    if (s.empty() || s.size() > digitos) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

}  // namespace

std::string pontos(int n) { return std::to_string(n) + (n == 1 ? " ponto" : " pontos"); }

std::string linhade(const comandolab& c) {
    if (!c.comtamanho) return c.linha;
    return c.linha + " de " + numero(c.tamanho.valor) + " bytes";
}

// Leaves c untouched when it returns false. For aloca the command is built from the question's own
// file and drawn size, so it matches the words of pergunta.
bool ensaiode(const questao& q, comandolab& c) {
    if (q.tipo == tipoquestao::ALOCA) {
        c = comandolab{};
        c.linha = "criaa " + q.arquivo;
        c.comtamanho = true;
        c.tamanho = q.tamanho;
        c.campo = q.campo;
        return true;
    }
    if (q.tipo == tipoquestao::LIVRES && q.temdepois) {
        c = q.depois;
        return true;
    }
    return false;
}

// The empty string at the end is reached only for a value that none of the cases names.
std::string pergunta(const questao& q) {
    switch (q.tipo) {
    case tipoquestao::CADEIA:
        return std::string("Quais ") + unidade(q) + " a cadeia de " + q.arquivo +
               " ocupa, em ordem?";
    case tipoquestao::ALOCA:
        return std::string("Quais ") + unidade(q) + " criaa " + q.arquivo + " vai tomar para " +
               numero(q.tamanho.valor) + " bytes, em ordem?";
    case tipoquestao::LIVRES:
        if (!q.temdepois) return "Quantos granulos estao livres?";
        return "Quantos granulos vao estar livres depois de " + linhade(q.depois) + "?";
    case tipoquestao::DESPERDICIO:
        return "Quantos bytes do ultimo granulo de " + q.arquivo + " ficam sem uso?";
    case tipoquestao::PEDACOS:
        return "Em quantos pedacos (trechos de granulos seguidos) esta a cadeia de " + q.arquivo +
               "?";
    case tipoquestao::CABE:
        return "Um arquivo de " + numero(q.tamanho.valor) + " bytes cabe no disco agora?";
    }
    return "";
}

// The three prompts follow the same split by which analisaresposta reads the reply: list, yes or
// no, number.
std::string pedido(const questao& q) {
    if (pedelista(q)) return std::string("Digite os ") + unidade(q) + ", separados por espacos: ";
    if (q.tipo == tipoquestao::CABE) return "Digite sim ou nao: ";
    return "Digite o numero: ";
}

// Each case returns its own answer. A break means that the question needs a file and arquivo is
// null; control then falls to the "nenhum" at the end, with forma already set so that confere can
// still match it.
resposta esperada(const questao& q, const dados* arquivo, const ensaio* e, std::string& porque) {
    resposta r;
    r.forma = pedelista(q) ? resposta::LISTA : resposta::NUMERO;
    // The explanation shows the chain in granules even when the answer is in sectors, so the
    // conversion is spelled out beside it.
    const std::string sobresetor = q.setores ? "; setor = granulo + 10" : "";
    switch (q.tipo) {
    case tipoquestao::CADEIA:
        if (!arquivo) break;
        r.lista = emunidade(q, cadeiade(arquivo));
        porque = "a cadeia de " + q.arquivo + ": " + setas(cadeiade(arquivo)) + sobresetor;
        return r;
    case tipoquestao::ALOCA: {
        // A missing trial is treated like a refused command, only without a message to quote.
        if (!e || e->recusado) {
            r.nenhum = true;
            porque = "criaa seria recusado" + (e ? ": " + e->mensagem : std::string());
            return r;
        }
        const std::vector<int> gs(e->tomados.begin(), e->tomados.end());
        r.lista = emunidade(q, gs);
        porque = quantos(q.tamanho.valor, "byte") + " pedem " +
                 quantos(static_cast<int64_t>(gs.size()), "granulo") +
                 ", os livres mais baixos em ordem crescente" + sobresetor;
        return r;
    }
    case tipoquestao::LIVRES: {
        // Without a trial the answer is the free count as it stands now, even for a question that
        // has a "depois".
        if (!q.temdepois || !e) {
            r.numero = glivres;
            porque = numero(NUM_GRAN) + " granulos, " + numero(NUM_GRAN - glivres) + " em uso";
            return r;
        }
        // The trial ran on a copy, so glivres below is still the count before the command, while
        // livresdepois is the count after it.
        r.numero = e->livresdepois;
        const std::string palavra(palavrade(q.depois.linha));
        porque = quantos(glivres, "livre") + " agora; ";
        // Tested in this order: a refusal hides the rest, and granules taken are reported before
        // granules given back.
        if (e->recusado) porque += palavra + " seria recusado: " + e->mensagem;
        else if (!e->tomados.empty()) porque += palavra + " toma " + numero(e->tomados.size());
        else if (!e->devolvidos.empty())
            porque += palavra + " devolve " + numero(e->devolvidos.size());
        else porque += palavra + " nao muda a tabela";
        return r;
    }
    case tipoquestao::DESPERDICIO: {
        if (!arquivo) break;
        // With 2 granules of 512 for 600 bytes, 1024 - 600 leaves 424 unused. Widening g to 64
        // bits before multiplying keeps the product from overflowing.
        const int32_t g = contagran(arquivo->tamanho);
        r.numero = int64_t{g} * TAM_GRAN - arquivo->tamanho;
        porque = quantos(arquivo->tamanho, "byte") + " ocupam " + quantos(g, "granulo") + " de " +
                 numero(TAM_GRAN) + ", " + numero(int64_t{g} * TAM_GRAN) + " bytes";
        return r;
    }
    case tipoquestao::PEDACOS: {
        if (!arquivo) break;
        // pedacosde sets n, the answer, while it builds the explanation, so the number and the
        // runs it names cannot differ.
        int n = 0;
        porque = pedacosde(cadeiade(arquivo), n);
        r.numero = n;
        return r;
    }
    case tipoquestao::CABE: {
        r.forma = resposta::SIMNAO;
        // The lab reader caps sizes at 2147483647, so narrowing to 32 bits loses nothing for a
        // question it read.
        const int32_t bytes = static_cast<int32_t>(q.tamanho.valor);
        r.sim = cabegran(bytes);
        porque = quantos(bytes, "byte") + " pedem " + quantos(contagran(bytes), "granulo") +
                 ", e ha " + quantos(glivres, "livre");
        return r;
    }
    }
    r.nenhum = true;  // the question's file is not there
    porque = q.arquivo + " nao existe";
    return r;
}

bool analisaresposta(const questao& q, std::string_view texto, resposta& r, std::string& motivo) {
    // The reset matters for the yes/no case below: "nao" returns true without setting anything,
    // relying on sim being false.
    r = resposta{};
    texto = apara(texto);
    if (q.tipo == tipoquestao::CABE) {
        r.forma = resposta::SIMNAO;
        const std::string m = minusculas(texto);
        if (m == "sim" || m == "s") {
            r.sim = true;
            return true;
        }
        if (m == "nao" || m == "n" || m == "n\xC3\xA3o") return true;  // "não" in UTF-8 too
        motivo = "digite sim ou nao";
        return false;
    }
    if (!pedelista(q)) {
        r.forma = resposta::NUMERO;
        if (ehnenhum(texto)) {
            r.nenhum = true;
            return true;
        }
        // "nenhum" was handled above and sets its own flag, so a typed 0 stays an ordinary number
        // and the two are never confused.
        if (ledecimal(texto, 9, r.numero)) return true;
        motivo = "digite um numero";
        return false;
    }
    r.forma = resposta::LISTA;
    if (ehnenhum(texto)) {
        r.nenhum = true;
        return true;
    }
    // Numbers between separators; an arrow between them, and a "fim" after the last, as a
    // chain is drawn, are separators too.
    std::vector<std::string_view> partes;
    // Cuts the text into words at separators, then each word at its arrows. "1->2 -> 6" has the
    // words "1->2", "->" and "6" and yields the parts 1, 2 and 6. The parts are views into texto,
    // so nothing is copied.
    for (std::size_t i = 0; i < texto.size();) {
        if (espaco(texto[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < texto.size() && !espaco(texto[j])) ++j;
        std::string_view p = texto.substr(i, j - i);
        // Arrows may be glued to numbers. An arrow at the front of the word adds no part, and 2 is
        // the length of "->".
        for (std::size_t seta; (seta = p.find("->")) != std::string_view::npos;) {
            if (seta > 0) partes.push_back(p.substr(0, seta));
            p.remove_prefix(seta + 2);
        }
        if (!p.empty()) partes.push_back(p);
        i = j;
    }
    // Only one "fim", and only at the end, is dropped; anywhere else it reaches ledecimal and
    // makes the answer invalid.
    if (!partes.empty() && minusculas(partes.back()) == "fim") partes.pop_back();
    for (std::string_view p : partes) {
        int64_t v = 0;
        if (!ledecimal(p, 4, v)) {
            motivo =
                std::string("digite os ") + unidade(q) + " como numeros, separados por espacos";
            // A rejected answer gives back no numbers, not even those that were read before the
            // bad part.
            r.lista.clear();
            return false;
        }
        r.lista.push_back(static_cast<int>(v));
    }
    // Empty input, or a lone "fim", lands here and counts as "nenhum".
    if (r.lista.empty()) r.nenhum = true;
    return true;
}

bool confere(const resposta& certa, const resposta& dada) {
    if (certa.forma != dada.forma) return false;
    switch (certa.forma) {
    // nenhum is not compared, because a LISTA that is "nenhum" is empty on both sides. A typed "0"
    // gives the list {0}, which does not equal an empty one.
    case resposta::LISTA: return certa.lista == dada.lista;
    case resposta::SIMNAO: return certa.sim == dada.sim;
    case resposta::NUMERO:
        // Both must agree on "nenhum" first; the numbers count only when neither is, so 0 never
        // matches "nenhum".
        return certa.nenhum == dada.nenhum && (certa.nenhum || certa.numero == dada.numero);
    }
    return false;
}

const char* julga(const questao& q, const resposta& certa, const resposta* dada, int& ganhos) {
    // The null test must come first, since confere takes a reference to the answer.
    const bool certo = dada && confere(certa, *dada);
    ganhos = certo ? q.pontos : 0;
    return !dada ? "pulada" : certo ? "certo" : "errado";
}

std::string textoresposta(const resposta& r) {
    switch (r.forma) {
    case resposta::LISTA: return lista(r.lista);
    case resposta::SIMNAO: return r.sim ? "sim" : "nao";
    case resposta::NUMERO: return r.nenhum ? "nenhum" : numero(r.numero);
    }
    return "";
}

std::string veredito(const questao& q, const resposta& certa, const std::string& porque,
                     const resposta* dada) {
    int ganhos = 0;
    // Held as std::string so that the comparisons below look at the text and not at pointers.
    const std::string v = julga(q, certa, dada, ganhos);
    const bool certo = v == "certo";
    std::string r = v == "pulada" ? "Pulada." : certo ? "Certo!" : "Errado.";
    r += " Resposta: " + textoresposta(certa) + " (" + porque;
    // Granules for sectors, or sectors for granules: the list ten off, number by number.
    if (dada && !certo && certa.forma == resposta::LISTA && !certa.lista.empty() &&
        dada->lista.size() == certa.lista.size()) {
        // The shift from the right list to the one given. If sectors 11 12 are right and 1 2 was
        // typed, each number is 10 lower, so the step is -SETOR0; if granules were asked, it is
        // +SETOR0.
        const int passo = q.setores ? -SETOR0 : SETOR0;
        bool outra = true;
        for (std::size_t i = 0; i < certa.lista.size(); ++i)
            outra = outra && dada->lista[i] == certa.lista[i] + passo;
        // The hint needs every number shifted by the same step; one that is not drops it.
        if (outra)
            r += q.setores ? "; voce deu granulos, a questao pede setores"
                           : "; voce deu setores, a questao pede granulos";
    }
    r += ").";
    if (certo) r += " +" + pontos(ganhos);
    return r;
}

}  // namespace zuno
