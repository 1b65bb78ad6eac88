#include "shell/aula.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/entrada/leitor.h"
#include "platform/saida/console.h"
#include "platform/sistema/relogio.h"
#include "shell/shell.h"
#include "volume/granulos.h"
#include "volume/imagem.h"
#include "volume/verifica.h"
#include "volume/volume.h"

namespace zuno {
namespace {

using json = nlohmann::json;

// The volumes of the table, each the lines of a session from an empty disk, each with a
// directory in its root (verd of an empty root shows no totals): that directory alone; holes
// left by deletions, which later chains fill; files in a directory and below it; a disk one
// granule short of full.
const char* const VOLUMES[] = {
    "criad fica\n",
    "criad fica\ncriaa a.txt\n100\ncriaa b.txt\n900\ndeletaa a.txt\ncriaa c.txt\n1700\n",
    ("criad fica\ncriad trab\ncriaa trab\\relat.txt\n1700\ncriaa x\n600\ncriad trab\\sub\n"
     "criaa trab\\sub\\n.d\n512\ndeletaa x\ncriaa trab\\z\n2000\n"),
    "criad fica\ncriaa a\n5000\ncriaa b\n700\ncriaa c\n3000\ndeletaa a\ndeletaa c\ncriaa d\n9000\n",
    "criad fica\ncriaa cheio.txt\n130048\n",
};

// What `linha` prints, run on the live volume as the loop runs it.
std::string mostra(const std::string& linha, const std::string& entrada = "") {
    std::string s;
    desvia(&s);
    leitor l(entrada);
    rodalinha(linha, l);
    desvia(nullptr);
    return s;
}

// verset's sectors of `caminho`, as it prints them.
std::vector<int> setoresdoverset(const std::string& caminho) {
    const std::string s = mostra("verset " + caminho);
    const std::string cabeca = "Arquivo ocupando os setores:\n";
    std::vector<int> r;
    if (s.compare(0, cabeca.size(), cabeca) != 0) return r;
    const std::size_t fim = s.find('\n', cabeca.size());
    for (std::size_t p = cabeca.size(); p < fim;) {
        std::size_t k = 0;
        r.push_back(std::stoi(s.substr(p), &k));
        p += k;
        while (p < fim && s[p] == ' ') ++p;
    }
    return r;
}

// The free bytes that verd of the root prints: "... 129536 bytes livres".
long livresdoverd() {
    const std::string s = mostra("verd");
    const std::size_t fim = s.rfind(" bytes livres");
    const std::size_t inicio = s.rfind(' ', fim - 1);
    return std::stol(s.substr(inicio + 1, fim - inicio - 1));
}

struct arquivodovolume {
    std::string caminho;
    int tamanho;
    std::vector<int> granulos;
};

// Every file of the volume file's text, with its path as typed, its size and its chain.
void arquivosde(const json& d, const std::string& pasta, std::vector<arquivodovolume>& r) {
    for (const json& f : d["files"]) {
        std::string nome = f["name"].get<std::string>();
        if (!f["ext"].get<std::string>().empty()) nome += "." + f["ext"].get<std::string>();
        r.push_back({pasta + nome, f["size"].get<int>(), f["granules"].get<std::vector<int>>()});
    }
    for (const json& s : d["directories"])
        arquivosde(s, pasta + s["name"].get<std::string>() + "\\", r);
}

class Aula : public testing::Test {
protected:
    std::string saida;
    void SetUp() override {
        abretela(modotela{}, &saida);
        date d{1999, 5, 3};
        time t{7, 9, 0, 0};
        fixarelogio(d, t);
    }
    void TearDown() override {
        fechatela();
        soltarelogio();
        iniciavolume();
    }
    // The volume that the lines `v` make.
    void monta(const char* v) {
        leitor l{std::string(v)};
        rodashell(l, false);
        ASSERT_EQ(verificavolume(), "");
    }
    // calcula's answer, the volume checked to be as it was.
    resposta responde(const questao& q, std::string& porque) {
        const std::string antes = escrevevolume();
        const uint32_t versao = versaovolume;
        resposta r = calcula(q, porque);
        EXPECT_EQ(escrevevolume(), antes) << "the question changed the volume";
        EXPECT_EQ(versaovolume, versao);
        return r;
    }
};

questao questaode(tipoquestao t, const std::string& arquivo = "", int64_t tamanho = 0) {
    questao q;
    q.tipo = t;
    q.arquivo = arquivo;
    q.tamanho.minimo = q.tamanho.maximo = q.tamanho.valor = tamanho;
    return q;
}

comandolab comandode(const std::string& linha, int64_t tamanho = 0) {
    comandolab c;
    c.linha = linha;
    c.comtamanho = tamanho > 0;
    c.tamanho.valor = tamanho;
    return c;
}

// Each kind's answer is what the views show of the same volume: verset's sectors and the chain
// in the volume file, verd's free bytes, and what a command shows once it has run.
TEST_F(Aula, EachKindAnswersWhatTheViewsShow) {
    for (const char* v : VOLUMES) {
        SCOPED_TRACE(v);
        monta(v);
        const json imagem = json::parse(escrevevolume());
        std::vector<arquivodovolume> arquivos;
        arquivosde(imagem, "", arquivos);
        std::string porque;
        for (const arquivodovolume& a : arquivos) {
            SCOPED_TRACE(a.caminho);
            questao q = questaode(tipoquestao::CADEIA, a.caminho);
            EXPECT_EQ(responde(q, porque).lista, a.granulos);
            q.setores = true;
            EXPECT_EQ(responde(q, porque).lista, setoresdoverset(a.caminho));
            q = questaode(tipoquestao::DESPERDICIO, a.caminho);
            EXPECT_EQ(responde(q, porque).numero,
                      static_cast<long>(a.granulos.size()) * 512 - a.tamanho);
            q = questaode(tipoquestao::PEDACOS, a.caminho);
            int pedacos = 0;
            for (std::size_t i = 0; i < a.granulos.size(); ++i)
                pedacos += i == 0 || a.granulos[i] != a.granulos[i - 1] + 1;
            EXPECT_EQ(responde(q, porque).numero, pedacos);
        }
        EXPECT_EQ(responde(questaode(tipoquestao::LIVRES), porque).numero * 512, livresdoverd());

        // What a command will do, asked before it runs, and then shown by it.
        const long livres = livresdoverd() / 512;
        for (int64_t bytes : {int64_t{1}, int64_t{513}, livres * 512, livres * 512 + 1}) {
            SCOPED_TRACE(bytes);
            questao q = questaode(tipoquestao::CABE, "", bytes);
            const bool cabe = responde(q, porque).sim;
            q = questaode(tipoquestao::ALOCA, "novo.txt", bytes);
            q.setores = true;
            const resposta aloca = responde(q, porque);
            q = questaode(tipoquestao::LIVRES);
            q.temdepois = true;
            q.depois = comandode("criaa novo.txt", bytes);
            const int64_t depois = responde(q, porque).numero;
            const std::string antes = escrevevolume();
            const std::string dito = mostra("criaa novo.txt", std::to_string(bytes) + "\n");
            EXPECT_EQ(cabe, dito.find("Espaco insuficiente em disco") == std::string::npos);
            EXPECT_EQ(aloca.nenhum, !cabe);
            EXPECT_EQ(aloca.lista, setoresdoverset("novo.txt"));
            EXPECT_EQ(depois * 512, livresdoverd());
            if (cabe) mostra("deletaa novo.txt");
            EXPECT_EQ(escrevevolume(), antes);
        }
        for (const arquivodovolume& a : arquivos) {
            questao q = questaode(tipoquestao::LIVRES);
            q.temdepois = true;
            q.depois = comandode("deletaa " + a.caminho);
            const int64_t depois = responde(q, porque).numero;
            const std::string antes = escrevevolume();
            mostra("deletaa " + a.caminho);
            EXPECT_EQ(depois * 512, livresdoverd()) << a.caminho;
            iniciavolume();
            ASSERT_TRUE(levolume(antes, porque));
        }
        iniciavolume();
    }
}

// A file that is not there is "nenhum", as is a criaa that would be refused, with the command's
// own words for why.
TEST_F(Aula, NoneForAFileThatIsNotThereOrACommandRefused) {
    monta(VOLUMES[2]);
    std::string porque;
    resposta r = responde(questaode(tipoquestao::CADEIA, "trab\\nada.txt"), porque);
    EXPECT_TRUE(r.nenhum);
    EXPECT_EQ(porque, "trab\\nada.txt nao existe");
    EXPECT_EQ(textoresposta(r), "nenhum");
    r = responde(questaode(tipoquestao::ALOCA, "trab\\relat.txt", 100), porque);
    EXPECT_TRUE(r.nenhum);
    EXPECT_EQ(porque, "criaa seria recusado: Arquivo ja existe");
    r = responde(questaode(tipoquestao::ALOCA, "novo", 200000), porque);
    EXPECT_EQ(porque, "criaa seria recusado: Espaco insuficiente em disco");
    questao q = questaode(tipoquestao::LIVRES);
    q.temdepois = true;
    q.depois = comandode("deletad trab");
    r = responde(q, porque);
    EXPECT_EQ(r.numero, glivres);
    EXPECT_EQ(porque, std::to_string(glivres) +
                          " livres agora; deletad seria recusado: Erro: O subdiretorio que voce "
                          "tentou excluir nao esta vazio");
}

// A lab's words in a session's record replay to the same volume and the same verdicts, however
// the student's own commands came between the questions: random sessions, recorded and then
// replayed (refaz) from the lab's start, mark nothing.
TEST_F(Aula, ARecordReplaysToTheSameVolume) {
    const std::string texto =
        "{\"format\": \"zuno-lab\", \"version\": 1, \"titulo\": \"T\",\n"
        " \"preparo\": [\"criad t\", {\"linha\": \"criaa t\\\\a\", \"tamanho\": [300, 3000]}],\n"
        " \"questoes\": [\n"
        "  {\"tipo\": \"cadeia\", \"arquivo\": \"t\\\\a\", \"em\": \"setores\"},\n"
        "  {\"tipo\": \"aloca\", \"arquivo\": \"t\\\\b\", \"tamanho\": [100, 4000], \"pontos\": "
        "2},\n"
        "  {\"tipo\": \"livres\", \"depois\": \"deletaa t\\\\a\", \"comando\": \"mapa\"},\n"
        "  {\"tipo\": \"desperdicio\", \"arquivo\": \"t\\\\b\"},\n"
        "  {\"tipo\": \"pedacos\", \"arquivo\": \"t\\\\b\"},\n"
        "  {\"tipo\": \"cabe\", \"tamanho\": [1000, 200000]}]}\n";
    laboratorio lab;
    std::string erro, deonde;
    ASSERT_TRUE(lelaboratorio(texto, lab, erro)) << erro;
    ASSERT_TRUE(conferelab(lab, erro)) << erro;
    const char* const COMANDOS[] = {"criad d",      "criaa d\\x", "criaa y",      "deletaa y",
                                    "deletaa d\\x", "deletad d",  "deletaa t\\b", "verd",
                                    "mapa",         "criaa t\\b"};
    const char* const RESPOSTAS[] = {"", "1 2", "nenhum", "250", "sim", "nao", "3", "pula", "x"};
    std::mt19937 gerador(7);  // the test's own choices, not the lab's numbers
    std::size_t respondidas = 0;
    for (int vez = 0; vez < 40; ++vez) {
        SCOPED_TRACE(vez);
        std::string entrada;
        for (int i = 0; i < 60; ++i) {
            const unsigned k = gerador() % 3;
            if (k == 0) {
                std::string c = COMANDOS[gerador() % 10];
                entrada += c + "\n";
                if (c.compare(0, 5, "criaa") == 0)
                    entrada += std::to_string(gerador() % 3000 + 1) + "\n";
            } else if (k == 1) {
                entrada += std::string(RESPOSTAS[gerador() % 9]) + "\nquestao\n";
            } else {
                entrada += "pula\n";
            }
        }
        laboratorio l = lab;
        const uint64_t semente = gerador();
        sorteialab(l, semente);
        iniciavolume();
        ASSERT_TRUE(montalab(l, "", "", std::nullopt, erro, deonde)) << erro;
        aula a(l, nullptr, semente);
        leitor le(entrada);
        sessao como;
        como.lab = &a;
        rodasessao(
            le, false, [&](std::string_view) { ASSERT_EQ(verificavolume(), ""); }, como);
        const std::string impressao = impressaodovolume();
        conferencia c;
        laboratorio copia = lab;
        ASSERT_TRUE(refaz(copia, a.registro(), "", "", c, erro, deonde)) << erro;
        EXPECT_EQ(c.marcas, std::vector<std::string>{});
        EXPECT_EQ(c.pontos, a.registro().pontos);
        EXPECT_EQ(impressaodovolume(), impressao);
        respondidas += a.registro().questoes.size();
    }
    EXPECT_GT(respondidas, 100u);  // most sessions went through most questions
}

}  // namespace
}  // namespace zuno
