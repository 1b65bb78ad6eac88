/*
 * Checks the lab reader, the draw of its numbers and the result file's writer and reader, with
 * texts built in memory. labcom wraps a question in the least a lab needs, so that a test can
 * count on the line and column where each value stands. The fault tests compare whole messages,
 * position included. The draw test runs a second generator from the same seed in step with the
 * lab's, and the result test writes, reads and writes again.
 */
#include "volume/laboratorio.h"

#include <gtest/gtest.h>

#include <string>

#include "volume/imagem.h"
#include "volume/sorteio.h"
#include "volume/volume.h"

namespace zuno {
namespace {

// A lab of one question, `questao` on its sixth line, and `antes` lines before "questoes".
std::string labcom(const std::string& questao,
                   const std::string& antes = "  \"titulo\": \"T\",\n") {
    return "{\n  \"format\": \"zuno-lab\",\n  \"version\": 1,\n" + antes +
           "  \"questoes\": [\n    " + questao + "\n  ]\n}\n";
}

// Each text holds a single fault, so the message doesn't depend on which check comes first.
TEST(Laboratorio, AFaultIsOneLineThatSaysWhereItLies) {
    struct caso {
        std::string texto;
        const char* erro;
    };
    const caso casos[] = {
        {labcom("{\"tipo\": \"cadeias\"}"),
         "at line 6, column 14: questoes[0].tipo: \"cadeias\" is no kind of question (cadeia, "
         "aloca, livres, desperdicio, pedacos, cabe)"},
        {labcom("{\"tipo\": 7}"),
         "at line 6, column 14: questoes[0].tipo: not a string, a kind of question (cadeia, "
         "aloca, livres, desperdicio, pedacos, cabe)"},
        {labcom("{\"tipo\": \"livres\", \"arquivo\": \"x\"}"),
         "at line 6, column 24: questoes[0]: unknown field \"arquivo\""},
        {labcom("{\"tipo\": \"cadeia\"}"),
         "at line 6, column 5: questoes[0]: no field \"arquivo\""},
        {labcom("{\"tipo\": \"cabe\", \"tamanho\": [900, 800]}"),
         "at line 6, column 33: questoes[0].tamanho: a range from 900 down to 800"},
        {labcom("{\"tipo\": \"cabe\", \"tamanho\": 0}"),
         "at line 6, column 33: questoes[0].tamanho: 0 is not from 1 to 2147483647"},
        {labcom("{\"tipo\": \"cabe\", \"tamanho\": [1, 2, 3]}"),
         "at line 6, column 33: questoes[0].tamanho: a range is two numbers, [from, to]"},
        {labcom("{\"tipo\": \"cadeia\", \"arquivo\": \"a\", \"em\": \"blocos\"}"),
         "at line 6, column 46: questoes[0].em: neither \"granulos\" nor \"setores\""},
        {labcom("{\"tipo\": \"livres\", \"pontos\": -1}"),
         "at line 6, column 34: questoes[0].pontos: -1 is not from 0 to 1000"},
        {labcom("{\"tipo\": \"livres\", \"depois\": 3}"),
         "at line 6, column 34: questoes[0].depois: neither a command line nor an object"},
        {labcom("{\"tipo\": \"livres\", \"tipo\": \"cabe\"}"),
         "at line 6, column 24: \"tipo\" twice"},
        {labcom("{\"tipo\": \"livres\"}", "  \"titulo\": \"T\",\n  \"volume\": \"../v.json\",\n"),
         "at line 5, column 13: volume: not a plain file name in the lab's folder"},
        {labcom("{\"tipo\": \"livres\"}", "  \"titulo\": \"a\\u001b[2Jb\",\n"),
         "at line 4, column 13: titulo: holds a control character"},
        {labcom("{\"tipo\": \"livres\"}",
                "  \"titulo\": \"T\",\n  \"preparo\": [\"criad a\", 5],\n"),
         "at line 5, column 26: preparo[1]: neither a command line nor an object"},
        {labcom("{\"tipo\": \"livres\"}", ""), "at line 1, column 1: no field \"titulo\""},
        {"{\n  \"format\": \"zuno-lab\",\n  \"version\": 1,\n  \"titulo\": \"T\",\n"
         "  \"questoes\": []\n}\n",
         "at line 5, column 15: questoes: empty"},
        {"{\"format\": \"zuno-volume\", \"version\": 1}",
         "at line 1, column 12: format: not a zuno-lab file: no \"format\": \"zuno-lab\""},
        {"{\"format\": \"zuno-lab\", \"version\": 2}",
         "at line 1, column 35: version: version 2: this zuno reads version 1"},
        {"{\"format\": \"zuno-lab\",\n",
         "at line 2, column 1: not JSON: syntax error while "
         "parsing object key - unexpected end of input; expected "
         "string literal"},
    };
    for (const caso& c : casos) {
        // Prints the text of the failing case, since the expectations below share the same source
        // lines for the whole table.
        SCOPED_TRACE(c.texto);
        laboratorio lab;
        std::string erro;
        EXPECT_FALSE(lelaboratorio(c.texto, lab, erro));
        EXPECT_EQ(erro, c.erro);
    }
}

// A lab's own volume is read where it stands: its faults are named by the lab's lines.
TEST(Laboratorio, ItsOwnVolumeIsReadWhereItStands) {
    const std::string texto =
        labcom("{\"tipo\": \"livres\"}",
               "  \"titulo\": \"T\",\n  \"volume\": {\"format\": \"zuno-volume\", \"version\": 1,\n"
               "    \"limits\": \"bytes\", \"directories\": [],\n"
               "    \"files\": [{\"name\": \"a\", \"ext\": \"\", \"date\": \"1999-03-05\",\n"
               "      \"time\": \"09:07:00.00\", \"size\": 0, \"granules\": []}]},\n");
    laboratorio lab;
    std::string erro;
    // The lab is accepted in spite of the bad size: what is inside its volume is judged only when
    // levolume reads it.
    ASSERT_TRUE(lelaboratorio(texto, lab, erro)) << erro;
    ASSERT_EQ(lab.volume, laboratorio::PROPRIO);
    // Puts the volume in its starting state before levolume reads into it.
    iniciavolume();
    EXPECT_FALSE(levolume(lab.textovolume, erro));
    EXPECT_EQ(erro, "at line 8, column 38: a: size: 0 is not from 1 to 131072");
}

// Each range takes the next number of the seed's sequence in the order it stands in the file;
// a fixed number takes none.
TEST(Laboratorio, RangesAreDrawnInTheOrderOfTheFile) {
    // Four ranges and one fixed size. The fixed 7 stands before the last range, so a draw wrongly
    // spent on it would put "depois" out of step with the reference sequence.
    const std::string texto = labcom(
        "{\"tipo\": \"aloca\", \"arquivo\": \"b\", \"tamanho\": [10, 20],\n"
        "     \"comando\": {\"linha\": \"criaa c\", \"tamanho\": [30, 40]}},\n"
        "    {\"tipo\": \"cabe\", \"tamanho\": 7},\n"
        "    {\"tipo\": \"livres\", \"depois\": {\"linha\": \"criaa d\", \"tamanho\": [50, 60]}}",
        "  \"titulo\": \"T\",\n  \"preparo\": [{\"linha\": \"criaa a\", \"tamanho\": [1, 9]}],\n");
    laboratorio lab;
    std::string erro;
    ASSERT_TRUE(lelaboratorio(texto, lab, erro)) << erro;
    sorteialab(lab, 42);
    // Starts from the same seed as the lab. Every call of entre below moves this sequence on, so
    // the expectations must keep the file's order: setup, then "tamanho" before "comando", then
    // "depois".
    sorteio s(42);
    EXPECT_EQ(lab.preparo[0].tamanho.valor, s.entre(1, 9));
    EXPECT_EQ(lab.questoes[0].tamanho.valor, s.entre(10, 20));
    EXPECT_EQ(lab.questoes[0].comando.tamanho.valor, s.entre(30, 40));
    EXPECT_EQ(lab.questoes[1].tamanho.valor, 7);
    EXPECT_EQ(lab.questoes[2].depois.tamanho.valor, s.entre(50, 60));
    // No question gives "pontos", so each of the three counts the default 1.
    EXPECT_EQ(lab.total, 3);
    EXPECT_EQ(lab.hash, fnv1a64(texto));
}

TEST(Laboratorio, AResultReadsBackAsItWasWritten) {
    resultado r;
    r.titulo = "Aloca\xC3\xA7\xC3\xA3o";
    r.hash = 0x0123456789abcdefull;
    r.temaluno = true;
    r.aluno = "Ana";
    // The largest 64-bit seed, 2^64 - 1: a reader that passed it through a double would lose its
    // low digits.
    r.semente = 18446744073709551615ull;
    registroquestao q;
    q.numero = 1;
    q.tipo = "aloca";
    q.pergunta = "Quais granulos criaa a\\b vai tomar para 700 bytes, em ordem?";
    // The byte E9 alone is not valid UTF-8, so this step must go out as "linhahex" while the one
    // before it stays a plain "linha".
    q.passos = {{"criad a", 0}, {"criaa a\\caf\xE9", 700}};  // a name of the C locale's bytes
    q.resposta = "3 4";
    q.esperada = "3 4";
    q.veredito = "certo";
    q.pontos = q.valendo = 2;
    r.questoes.push_back(q);
    // push_back copied the first record, so q is reused for a skipped question: it keeps the
    // steps, the expected answer and the 2 points at stake, but has no answer and earns 0. That
    // gives the totals below, 2 earned of 4.
    q.numero = 2;
    q.veredito = "pulada";
    q.resposta.clear();
    q.pontos = 0;
    r.questoes.push_back(q);
    r.pendentes = {{"deletaa x", 0}};
    r.pontos = 2;
    r.total = 4;
    const std::string texto = escreveresultado(r);
    EXPECT_NE(texto.find("\"linhahex\": \"637269616120615c636166e9\""), std::string::npos);
    resultado lido;
    std::string erro;
    ASSERT_TRUE(leresultado(texto, lido, erro)) << erro;
    // Comparing the two texts covers every field that the writer puts out, without listing them
    // here.
    EXPECT_EQ(escreveresultado(lido), texto);
    EXPECT_EQ(lido.questoes[0].passos[1].linha, "criaa a\\caf\xE9");
    EXPECT_EQ(lido.semente, r.semente);

    std::string mexido = texto;
    // The 12 skips "semente": " up to the first digit, and 20 is the length of both numbers, so
    // nothing else in the text moves. The new value is 2^64, one above the largest seed.
    mexido.replace(mexido.find("\"semente\": \"") + 12, 20, "18446744073709551616");
    EXPECT_FALSE(leresultado(mexido, lido, erro));
    EXPECT_EQ(erro, "at line 6, column 14: semente: not a number from 0 to 18446744073709551615");
}

}  // namespace
}  // namespace zuno
