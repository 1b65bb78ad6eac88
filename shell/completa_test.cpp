#include "shell/completa.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/saida/console.h"
#include "shell/shell.h"
#include "volume/caminho.h"
#include "volume/volume.h"

namespace zuno {
namespace {

// A volume made by a session: docs\cartas\velho.txt, docs\carta.txt, docs\a.b\, a file docs
// beside the directory docs, dados, and a.c\fim\ beside a.c\fim.txt.
class Completa : public testing::Test {
protected:
    void SetUp() override {
        std::string saida;
        abretela(modotela{}, &saida);
        leitor l(
            "criad docs\ncriad dados\ncriaa docs\n5\ncriad docs\\cartas\ncriad docs\\a.b\n"
            "criaa docs\\carta.txt\n600\ncriaa docs\\cartas\\velho.txt\n9\n"
            "criad a.c\ncriad a.c\\fim\ncriaa a.c\\fim.txt\n3\n");
        rodashell(l, false);
        fechatela();
    }
};

// Each choice as "palavra|mostra" with a trailing " " when a space follows it alone, and a
// trailing ">" when a "\\" does (a directory the path goes into).
std::vector<std::string> mostra(const escolhas& e) {
    std::vector<std::string> r;
    for (const escolha& c : e.lista)
        r.push_back(c.palavra + "|" + c.mostra + (c.espaco ? " " : "") + (c.barra ? ">" : ""));
    return r;
}

using v = std::vector<std::string>;

TEST_F(Completa, CommandWordsThenThePathOnTheVolume) {
    struct caso {
        const char* linha;
        std::size_t inicio;
        v escolhas;
    };
    const caso casos[] = {
        {"cri", 0, {"criad|criad ", "criaa|criaa "}},
        {"verse", 0, {"verset|verset "}},
        {"ver", 0, {"verd|verd", "verset|verset ", "ver|ver"}},  // no space after verd
        {"sh", 0, {"shutdown|shutdown"}},
        {"Cri", 0, {}},  // case-sensitive
        {"verd ", 5, {"a.c|a.c\\", "dados|dados\\", "docs|docs\\"}},
        {"verd do", 5, {"docs|docs\\"}},
        {"verd docs\\", 5, {"docs\\a.b|a.b\\", "docs\\cartas|cartas\\"}},
        {"verd docs\\ca", 5, {"docs\\cartas|cartas\\"}},  // verd lists directories only
        {"deletaa docs\\ca", 8, {"docs\\cartas|cartas\\>", "docs\\carta.txt|carta.txt"}},
        {"verset docs\\cartas\\v", 7, {"docs\\cartas\\velho.txt|velho.txt"}},
        {"deletaa do", 8, {"docs|docs\\>", "docs|docs"}},  // a directory and a file alike
        {"deletaa docs\\a.", 8, {"docs\\a.b|a.b\\>"}},
        // Into a directory but where it may be the one acted on: verd lists it, and deletad
        // removes one without subdirectories.
        {"criaa do", 6, {"docs|docs\\>"}},
        {"criad docs\\", 6, {"docs\\a.b|a.b\\>", "docs\\cartas|cartas\\>"}},
        {"deletad do", 8, {"docs|docs\\>"}},
        {"deletad docs\\ca", 8, {"docs\\cartas|cartas\\"}},
        {"criaa docs\\cartas\\", 6, {}},  // criaa completes directories, and cartas has none
        {"verd docs\\a.b\\", 5, {}},
        {"verd Docs\\", 5, {}},  // a leading component must match exactly
        {"verd docs.x\\", 5, {}},
        {"verd dados\\..\\", 5, {}},
        {"deletaa docs\\carta.txt\\", 8, {}},  // a file leads nowhere
        {"mapa do", 5, {}},                    // no path after this word
        {"verdd do", 6, {}},
        {"verd x y\\", 5, {}},
        // A leading component as the command reads it: the name ends at the first dot, the
        // extension follows the last one, so "a.b.c" and "a..c" are a.c, "a.c." is a.
        {"verd a.b.c\\", 5, {"a.b.c\\fim|fim\\"}},
        {"verd a..c\\", 5, {"a..c\\fim|fim\\"}},
        {"deletaa a.x.y.c\\f", 8, {"a.x.y.c\\fim|fim\\>", "a.x.y.c\\fim.txt|fim.txt"}},
        {"verd a.c.\\", 5, {}},
        {"verd a\\", 5, {}},
        {"verd .c\\", 5, {}},
        {"verd a.c\\fim.\\", 5, {}},      // "fim." is fim, a directory: empty
        {"deletaa a.c\\fim.x.t", 8, {}},  // the typed part begins a whole name
        {"verd a.c\\fim.txt\\", 5, {}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.linha);
        escolhas e = completa(c.linha);
        if (!c.escolhas.empty()) {
            EXPECT_EQ(e.inicio, c.inicio);
        }
        EXPECT_EQ(mostra(e), c.escolhas);
    }
}

TEST_F(Completa, NothingPastTenComponents) {
    std::string saida;
    abretela(modotela{}, &saida);
    std::string script, caminho;
    for (char c = 'a'; c < 'a' + 10; ++c) {
        caminho += c;
        script += "criad " + caminho + "\n";
        caminho += '\\';
    }
    leitor l(script);
    rodashell(l, false);
    fechatela();
    struct caso {
        const char* linha;
        v escolhas;
    };
    // a\b\...\i\ holds j, the tenth component; the eleventh and twelfth are refused.
    const caso casos[] = {
        {"verd a\\b\\c\\d\\e\\f\\g\\h\\i\\", {"a\\b\\c\\d\\e\\f\\g\\h\\i\\j|j\\"}},
        {"verd a\\b\\c\\d\\e\\f\\g\\h\\i\\j", {"a\\b\\c\\d\\e\\f\\g\\h\\i\\j|j\\"}},
        {"verd a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\", {}},
        {"verd a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\", {}},
        {"verd a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\l\\m\\", {}},
        // No "\\" after the tenth: nothing can follow it.
        {"criaa a\\b\\c\\d\\e\\f\\g\\h\\i\\", {"a\\b\\c\\d\\e\\f\\g\\h\\i\\j|j\\"}},
        {"criaa a\\b\\c\\d\\e\\f\\g\\h\\", {"a\\b\\c\\d\\e\\f\\g\\h\\i|i\\>"}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.linha);
        EXPECT_EQ(mostra(completa(c.linha)), c.escolhas);
    }
}

// A kept volume made in a UTF-8 run and read in one whose character set is not: "ocupação" is
// 8 characters there and 10 bytes here, where verd refuses it, so Tab neither offers it nor
// goes into it.
TEST(CompletaLimites, ANameTheCommandRefusesInThisRunCompletesNothing) {
    std::string saida;
    const modotela utf8 = escolhemodo(false, nullptr, "UTF-8", nullptr);
    abretela(utf8, &saida);
    leitor l("criad ocupa\ncriad ocupa\xC3\xA7\xC3\xA3o\ncriad ocupa\xC3\xA7\xC3\xA3o\\dentro\n");
    rodashell(l, false);
    struct caso {
        const char* linha;
        bool emutf8;
        v escolhas;
    };
    const caso casos[] = {
        {"verd ocupa", true, {"ocupa\xC3\xA7\xC3\xA3o|ocupa\xC3\xA7\xC3\xA3o\\", "ocupa|ocupa\\"}},
        {"verd ocupa\xC3\xA7\xC3\xA3o\\", true, {"ocupa\xC3\xA7\xC3\xA3o\\dentro|dentro\\"}},
        {"verd ocupa", false, {"ocupa|ocupa\\"}},
        {"verd ocupa\xC3\xA7\xC3\xA3o\\", false, {}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.linha);
        abretela(c.emutf8 ? utf8 : modotela{}, &saida);
        EXPECT_EQ(mostra(completa(c.linha)), c.escolhas);
    }
    fechatela();
}

// A command may read its parsed line after a question (criaa reads par_nome[z] after the size),
// and the views must not outlive the completed line: completion puts back the parsed line and
// the walk's cursors.
TEST_F(Completa, LeavesTheParsedLineAndTheCursorsAsTheyWere) {
    const std::string linha = "criaa docs\\cartas\\nova.txt";
    analisalinha(linha);
    dados* antes = atual;
    apoio* noantes = apoioatual;
    ASSERT_EQ(mostra(completa("deletaa a.c\\f")).size(), 2u);
    EXPECT_EQ(comando, "criaa");
    EXPECT_EQ(z, 2);
    EXPECT_EQ(par_nome[1], "cartas");
    EXPECT_EQ(par_nome[2], "nova");
    EXPECT_EQ(par_ext[2], "txt");
    EXPECT_EQ(par_nome[2].data(), linha.data() + 18);
    EXPECT_EQ(atual, antes);
    EXPECT_EQ(apoioatual, noantes);
}

// The whole name of an entry, as a choice ends.
std::string nomecompleto(const dados* e) {
    return std::string(e->nome) + (e->ext[0] ? std::string(".") + e->ext : "");
}

// Random volumes and partial lines, from a seed. The typed components have several dots, empty
// ones, a space, names over the limits; the first eight are the usual names of the volumes.
class sorteio {
public:
    explicit sorteio(unsigned semente) : rng(semente) {}

    std::size_t ate(std::size_t n) { return static_cast<std::size_t>(rng() % n); }

    // A session of creates, so that paths meet; a quarter of them with a\a\...\a ten deep.
    std::string sessao() {
        std::string script;
        if (ate(4) == 0)
            for (std::string c = "a"; c.size() < 20; c += "\\a") script += "criad " + c + "\n";
        for (int k = 0; k < 30; ++k) {
            std::string caminho = peca(ate(3) ? 8 : NPECAS);
            for (std::size_t n = ate(3); n > 0; --n) caminho += "\\" + peca(ate(3) ? 8 : NPECAS);
            script += ate(2) ? "criad " + caminho + "\n" : "criaa " + caminho + "\n5\n";
        }
        return script;
    }

    // Leading components, each with its backslash: mostly down the tree as it stands, each
    // typed in one of the ways the command reads it ("a.b" as "a..b" or "a.x.b" too), else any
    // piece; or now and then 9 to 12 of a\. `d` ends at the directory they name, or null.
    std::string antes(const dados*& d) {
        std::string r;
        d = raiz;
        if (ate(6) == 0) {
            for (std::size_t n = 9 + ate(4); n > 0; --n) r += "a\\";
            d = nullptr;
            return r;
        }
        for (std::size_t n = ate(4); n > 0; --n) {
            if (d && d->dircont > 0 && ate(4) != 0) {
                d = entrada(d->dir, d->dircont);
                const char* const meios[] = {".", "..", ".x."};
                r += std::string(d->nome) + (d->ext[0] || ate(2) ? meios[ate(3)] : "") + d->ext;
            } else {
                r += peca(NPECAS);
                d = nullptr;
            }
            r += "\\";
        }
        return r;
    }

    // The start of an entry's whole name in `d`, half the time, or of any piece.
    std::string parcial(const dados* d) {
        std::string p = peca(NPECAS);
        if (d && d->dircont + d->arqcont > 0 && ate(2)) {
            const bool arquivo = d->arqcont > 0 && (d->dircont == 0 || ate(2));
            p = nomecompleto(arquivo ? entrada(d->arq, d->arqcont) : entrada(d->dir, d->dircont));
        }
        return p.substr(0, ate(p.size() + 1));
    }

private:
    static constexpr std::size_t NPECAS = 14;
    std::string peca(std::size_t de) {
        static const char* const pecas[NPECAS] = {"a",     "b",     "ab",        "a.b",   "a.c",
                                                  "a.b.c", "a..b",  ".b",        "a.",    "",
                                                  "a b",   "b.a.b", "abcdefghi", "b.abcd"};
        return pecas[ate(de)];
    }
    const dados* entrada(const apoio* a, int16_t cont) {
        for (std::size_t i = ate(static_cast<std::size_t>(cont)); i > 0; --i) a = a->prox;
        return a->pont;
    }
    std::mt19937 rng;
};

// Tab's choices for a line are exactly the entries of the directory that the command's walk
// reaches for the leading components, whose whole names begin with the typed part (directories,
// and files for a word that takes them); and each choice, put in the line, is what the
// command's walk then finds. The walk to that directory is the create commands' (buscapai);
// verd's passes through it, and a delete command's agrees with it whenever it finds every
// leading component (Tab follows no path that only its lenient walk would).
TEST(CompletaPropriedade, OffersWhatTheCommandsWalkReaches) {
    const std::vector<palavracomando> palavras = palavrasdecomando();
    std::vector<palavracomando> comcaminho;  // the words that take a path, most lines' words
    for (const palavracomando& p : palavras)
        if (p.arg != argumento::NENHUM) comcaminho.push_back(p);
    sorteio s(20261226);
    std::string saida;
    abretela(modotela{}, &saida);
    int comescolhas = 0, fundas = 0;  // lines with choices; of those, with leading components
    for (int volume = 0; volume < 200; ++volume) {
        const std::string script = s.sessao();
        leitor l(script);
        rodashell(l, false);
        descarrega();
        saida.clear();

        for (int k = 0; k < 25; ++k) {
            const palavracomando& p =
                s.ate(6) ? comcaminho[s.ate(comcaminho.size())] : palavras[s.ate(palavras.size())];
            const dados* d;
            const std::string antes = s.antes(d);
            const std::string parcial = s.parcial(d);
            const std::string linha = p.palavra + " " + antes + parcial;
            SCOPED_TRACE(script + "line: " + linha);

            const escolhas e = completa(linha);
            descarrega();
            EXPECT_EQ(saida, "");  // Tab prints nothing
            v esperadas;
            analisalinha(linha);
            const bool arquivos = p.arg == argumento::ARQUIVOS;
            if (p.arg != argumento::NENHUM && buscapai() == 0) {
                for (int lista = 0; lista < (arquivos ? 2 : 1); ++lista) {
                    const apoio* a = lista == 0 ? atual->dir : atual->arq;
                    const int16_t cont = lista == 0 ? atual->dircont : atual->arqcont;
                    for (int16_t i = 0; i < cont; ++i, a = a->prox) {
                        const std::string nome = nomecompleto(a->pont);
                        if (nome.empty() || nome.compare(0, parcial.size(), parcial) != 0) continue;
                        // A "\\" after a directory unless it may be the one acted on: verd's,
                        // and deletad's when it has no subdirectory to go to.
                        const bool desce = lista == 0 && p.arg != argumento::OPCIONAL &&
                                           z + 1 < MAX_COMP &&
                                           (p.arg != argumento::ALVO || a->pont->dircont > 0);
                        esperadas.push_back(antes + nome + "|" + nome + (lista == 0 ? "\\" : "") +
                                            (desce ? ">" : ""));
                    }
                }
            }
            descarrega();
            saida.clear();
            EXPECT_EQ(mostra(e), esperadas);
            if (!e.lista.empty()) {
                EXPECT_EQ(e.inicio, p.palavra.size() + 1);
                ++comescolhas;
                if (!antes.empty()) ++fundas;
            }

            for (const escolha& c : e.lista) {
                const std::string tomada = p.palavra + " " + c.palavra;
                analisalinha(tomada);
                const bool diretorio = c.mostra.back() == '\\';
                const dados* achado = nullptr;
                if (diretorio) {  // verd's walk, into it
                    if (conferecaminho() == 0 && buscadir(static_cast<int16_t>(z + 1)) == 0)
                        achado = atual;
                } else if (achaalvo(false) == ACHADO) {  // deletaa's and verset's
                    achado = apoioatual->pont;
                }
                descarrega();
                EXPECT_EQ(saida, "") << tomada;
                saida.clear();
                ASSERT_NE(achado, nullptr) << tomada;
                EXPECT_EQ(nomecompleto(achado) + (diretorio ? "\\" : ""), c.mostra) << tomada;
            }
            if (HasFailure()) return;
        }
    }
    fechatela();
    // Not a vacuous run: many lines complete, through leading components too.
    EXPECT_GT(comescolhas, 800);
    EXPECT_GT(fundas, 200);
}

}  // namespace
}  // namespace zuno
