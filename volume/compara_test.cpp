/*
 * Checks comparavolumes from the files it reads to the status and text it gives back. Small
 * builders, nested as the tree is, write a volume's JSON text; the fixture saves the texts in a
 * temporary folder, runs the comparison with the console sent to a string and stderr captured, and
 * holds both to literal text. Every run has one student file and the csv report off, so the output
 * is the bare lines of difference. The working folder, the console and the live volume belong to
 * the whole process, so a run needs SetUp before it, and each run checks that the live volume was
 * left empty.
 */
#include "volume/compara.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/saida/console.h"
#include "volume/granulos.h"
#include "volume/imagem.h"
#include "volume/volume.h"

namespace zuno {
namespace {

// ---- Volume texts, as the file holds them ----

// "carta.txt": the "name" and "ext" fields, the bytes escaped as the file escapes them.
std::string nomes(const std::string& completo) {
    // A backslash that escapanome puts in a name is doubled here, because inside a JSON string a
    // single one would begin an escape of JSON's own.
    auto texto = [](const std::string& bytes) {
        std::string r = "\"";
        for (char c : escapanome(bytes)) r += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return r + "\"";
    };
    // The split is at the first dot, while the tokenizer takes the last, so a name given here
    // should hold one dot at most. Without a dot, ponto is npos: substr then takes the whole name
    // and the extension is empty.
    std::size_t ponto = completo.find('.');
    std::string ext = ponto == std::string::npos ? "" : completo.substr(ponto + 1);
    return "\"name\": " + texto(completo.substr(0, ponto)) + ", \"ext\": " + texto(ext);
}

// "1999-03-05 09:07:00.00": the "date" and "time" fields.
std::string quando(const std::string& momento) {
    // The cut is by position: ten characters of date, one space skipped, the rest as the time. The
    // month and day therefore need their leading zeros.
    return "\"date\": \"" + momento.substr(0, 10) + "\", \"time\": \"" + momento.substr(11) + "\"";
}

// As the default moment of every entry, it keeps two volumes equal under datas unless a case gives
// another. In a difference it reads "5/3/1999 09:07:00.00".
const char* const HORA = "1999-03-05 09:07:00.00";

// Items stay in the order given, which for entries is the list's own, newest first.
std::string lista(const std::vector<std::string>& itens) {
    std::string r;
    for (const std::string& i : itens) r += (r.empty() ? "" : ", ") + i;
    return "[" + r + "]";
}

// The size is not checked against the chain, which lets a test write a file that levolume must
// refuse.
std::string arq(const std::string& nome, int tamanho, const std::vector<int>& cadeia,
                const std::string& momento = HORA) {
    std::vector<std::string> gs;
    for (int g : cadeia) gs.push_back(std::to_string(g));
    return "{" + nomes(nome) + ", " + quando(momento) + ", \"size\": " + std::to_string(tamanho) +
           ", \"granules\": " + lista(gs) + "}";
}

// Shared by a directory and the root, which has these two lists but no name, moment or granule.
std::string listas(const std::vector<std::string>& dirs, const std::vector<std::string>& arqs) {
    return "\"directories\": " + lista(dirs) + ", \"files\": " + lista(arqs);
}

std::string dir(const std::string& nome, int granulo, const std::vector<std::string>& dirs,
                const std::vector<std::string>& arqs, const std::string& momento = HORA) {
    return "{" + nomes(nome) + ", " + quando(momento) +
           ", \"granule\": " + std::to_string(granulo) + ", " + listas(dirs, arqs) + "}";
}

std::string volume(const std::vector<std::string>& dirs, const std::vector<std::string>& arqs) {
    return "{\"format\": \"zuno-volume\", \"version\": 1, \"limits\": \"bytes\", " +
           listas(dirs, arqs) + "}\n";
}

// ---- The runs ----

// Each test in a folder of its own, the files named plainly in it, removed at the end.
class Compara : public testing::Test {
protected:
    std::string pasta, antes;
    std::vector<std::string> feitos;

    void SetUp() override {
        // mkdtemp writes the folder's real name over the six X's, so it needs a buffer that it may
        // change.
        std::string modelo = testing::TempDir() + "zuno-compara-XXXXXX";
        ASSERT_NE(::mkdtemp(&modelo[0]), nullptr);
        pasta = modelo;
        // Given a null buffer, getcwd allocates one itself, and the caller has to free it.
        char* aqui = ::getcwd(nullptr, 0);
        antes = aqui;
        std::free(aqui);
        ASSERT_EQ(::chdir(pasta.c_str()), 0);
    }
    void TearDown() override {
        // The names are relative, so this runs before the chdir back. A name written in several
        // cases is listed as often; the later removes fail and that is ignored. remove also takes
        // an empty directory.
        for (const std::string& f : feitos) ::remove(f.c_str());
        EXPECT_EQ(::chdir(antes.c_str()), 0);
        // rmdir refuses a folder that still holds something, so this also fails if a comparison
        // created a file of its own.
        EXPECT_EQ(::rmdir(pasta.c_str()), 0) << "a file was left in the folder";
    }

    void escreve(const char* nome, const std::string& texto) {
        // An existing file is emptied first, so each case of a loop replaces the texts of the one
        // before.
        std::FILE* f = std::fopen(nome, "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(texto.data(), 1, texto.size(), f);
        std::fclose(f);
        feitos.push_back(nome);
    }

    // comparavolumes over two texts; its stdout in `saida`, its stderr in `erros`.
    int compara(const std::string& esperado, const std::string& aluno, bool datas,
                std::string& saida, std::string* erros = nullptr) {
        escreve("esperado.json", esperado);
        escreve("aluno.json", aluno);
        return roda("esperado.json", "aluno.json", datas, saida, erros);
    }

    int roda(const char* esperado, const char* aluno, bool datas, std::string& saida,
             std::string* erros = nullptr) {
        saida.clear();
        abretela(modotela{}, &saida);
        // Googletest allows one stderr capture at a time, so nothing may return between this and
        // GetCapturedStderr.
        testing::internal::CaptureStderr();
        int r = comparavolumes(esperado, {aluno}, {datas, false});
        fechatela();
        std::string e = testing::internal::GetCapturedStderr();
        // A caller that passes no erros expects silence there, so a text refused by mistake shows
        // its reason in the failure.
        if (erros) *erros = e;
        else EXPECT_EQ(e, "");
        // The live volume is left empty, whatever the files held.
        EXPECT_TRUE(raiz && !raiz->dir && !raiz->arq);
        // The last file read has taken granules, so this holds only because copiavolume calls
        // iniciavolume after it.
        EXPECT_EQ(glivres, NUM_GRAN);
        return r;
    }
};

// The expected volume of most cases: docs\carta.txt (600 bytes, granules 1 2) in docs
// (granule 0), and notas.txt (granule 3) at the root.
std::string carta(int tamanho = 600, const std::vector<int>& cadeia = {1, 2},
                  const std::string& momento = HORA) {
    // Granules hold 512 bytes: 600 and 700 both take two, so a case can change the size alone, but
    // 100 takes one and needs a shorter chain to be accepted.
    return arq("carta.txt", tamanho, cadeia, momento);
}
const std::string NOTAS = arq("notas.txt", 100, {3});
// Built from NOTAS when the program starts, so it must stay below it: such constants are
// initialised in the order they are written.
const std::string BASE = volume({dir("docs", 0, {}, {carta()})}, {NOTAS});

TEST_F(Compara, SaysEachDifferenceInOneLine) {
    // Directories are compared before files, so the extra directory notas.txt is reported before
    // the missing file of that name. Within one list the expected entries go first: "falta
    // docs\carta.txt", then "sobra docs\carta".
    const struct caso {
        const char* oque;
        std::string esperado, aluno;
        bool datas;
        const char* saida;
    } casos[] = {
        {"equal", BASE, BASE, true, ""},
        {"equal but for dates and times, not asked", BASE,
         volume({dir("docs", 0, {}, {carta(600, {1, 2}, "1999-03-06 10:07:00.25")},
                     "2000-01-01 00:00:00.00")},
                {NOTAS}),
         false, ""},
        {"dates and times asked", BASE,
         volume({dir("docs", 0, {}, {carta(600, {1, 2}, "1999-03-05 09:07:00.25")},
                     "1999-03-06 09:07:00.00")},
                {NOTAS}),
         true,
         "docs\\: data 6/3/1999 09:07:00.00, esperado 5/3/1999 09:07:00.00\n"
         "docs\\carta.txt: data 5/3/1999 09:07:00.25, esperado 5/3/1999 09:07:00.00\n"},
        {"a file missing", BASE, volume({dir("docs", 0, {}, {carta()})}, {}), false,
         "falta notas.txt\n"},
        {"a file extra", BASE,
         volume({dir("docs", 0, {}, {arq("rascunho.txt", 10, {4}), carta()})}, {NOTAS}), false,
         "sobra docs\\rascunho.txt\n"},
        {"a directory extra, with what it holds", BASE,
         volume({dir("docs", 0, {dir("velho", 4, {}, {arq("a", 1, {5})})}, {carta()})}, {NOTAS}),
         false, "sobra docs\\velho\\\n"},
        {"a whole subtree missing, one line",
         volume({dir("docs", 0, {dir("sub", 4, {dir("fundo", 5, {}, {})}, {arq("a", 1, {6})})},
                     {carta()})},
                {NOTAS}),
         BASE, false, "falta docs\\sub\\\n"},
        {"a size", BASE, volume({dir("docs", 0, {}, {carta(700)})}, {NOTAS}), false,
         "docs\\carta.txt: tamanho 700, esperado 600\n"},
        {"a chain", BASE, volume({dir("docs", 0, {}, {carta(600, {1, 4})})}, {NOTAS}), false,
         "docs\\carta.txt: setores 11 14 (granulos 1 4), esperado setores 11 12 (granulos 1 2)\n"},
        {"a size and so its chain", BASE, volume({dir("docs", 0, {}, {carta(100, {1})})}, {NOTAS}),
         false,
         "docs\\carta.txt: tamanho 100, esperado 600\n"
         "docs\\carta.txt: setores 11 (granulos 1), esperado setores 11 12 (granulos 1 2)\n"},
        {"a directory's granule", BASE, volume({dir("docs", 5, {}, {carta()})}, {NOTAS}), false,
         "docs\\: setor 15 (granulo 5), esperado setor 10 (granulo 0)\n"},
        {"a file where a directory of its name should be", BASE,
         volume({dir("docs", 0, {}, {carta()}), dir("notas.txt", 3, {}, {})}, {}), false,
         "sobra notas.txt\\\nfalta notas.txt\n"},
        {"an extension is part of the name", BASE,
         volume({dir("docs", 0, {}, {arq("carta", 600, {1, 2})})}, {NOTAS}), false,
         "falta docs\\carta.txt\nsobra docs\\carta\n"},
        {"names are their bytes", volume({}, {arq("caf\xE9.txt", 1, {0})}),
         volume({}, {arq("cafe.txt", 1, {0})}), false, "falta caf\xE9.txt\nsobra cafe.txt\n"},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.oque);
        std::string saida;
        // The status follows from the text: any line of difference means 1, none means 0.
        EXPECT_EQ(compara(c.esperado, c.aluno, c.datas, saida), c.saida[0] ? 1 : 0);
        EXPECT_EQ(saida, c.saida);
    }
}

// The expected volume's lists in their order, newest first (b before a, not sorted), each
// directory's own lines before its entries', its extra entries after its expected ones, the
// directories before the files: whatever order the student's lists run in.
TEST_F(Compara, WritesInTheExpectedTreesOrder) {
    const std::string esperado =
        volume({dir("b", 0, {}, {arq("x.txt", 1, {1})}), dir("a", 2, {}, {arq("w.txt", 1, {3})})},
               {arq("r.txt", 1, {4})});
    // w.txt keeps the expected granule 3 and so gives no line, though its directory a has moved
    // from granule 2 to 6; y.txt is the extra one.
    const std::string y = arq("y.txt", 1, {7}), w = arq("w.txt", 1, {3});
    // Both hold the same entries in opposite orders. Extra entries come out in the student's
    // order, but no list has more than one here, so one expected text serves for both.
    const std::string alunos[] = {
        volume({dir("c", 5, {}, {}), dir("b", 0, {}, {}), dir("a", 6, {}, {y, w})}, {}),
        volume({dir("a", 6, {}, {w, y}), dir("b", 0, {}, {}), dir("c", 5, {}, {})}, {}),
    };
    for (const std::string& aluno : alunos) {
        SCOPED_TRACE(aluno);
        std::string saida;
        EXPECT_EQ(compara(esperado, aluno, false, saida), 1);
        EXPECT_EQ(saida,
                  "falta b\\x.txt\n"
                  "a\\: setor 16 (granulo 6), esperado setor 12 (granulo 2)\n"
                  "sobra a\\y.txt\n"
                  "sobra c\\\n"
                  "falta r.txt\n");
    }
}

// Each file that cannot be used has the line --volume gives it, the expected file's first, and
// nothing is compared; a file that a kept volume could not be (read-only) is only read.
TEST_F(Compara, RefusesAFileAsTheVolumeOptionDoes) {
    escreve("bom.json", BASE);
    // 600 bytes need two granules and the chain has one. Column 191 is the opening bracket of the
    // "granules" array, so a change to the builders' spacing or to the length of HORA moves it.
    escreve("mau.json", volume({}, {arq("carta.txt", 600, {1})}));
    escreve("leitura.json", BASE);
    ASSERT_EQ(::chmod("leitura.json", 0444), 0);
    ASSERT_EQ(::mkdir("pasta", 0755), 0);
    // A plain open of a fifo for reading waits for a writer, and none comes here: a reader that
    // did not check the kind of file first would hang instead of failing.
    ASSERT_EQ(::mkfifo("fila", 0644), 0);
    // escreve did not make these two, so they are listed by hand for TearDown to remove.
    feitos.insert(feitos.end(), {"pasta", "fila"});
    const struct caso {
        const char *esperado, *aluno;
        int status;
        const char* erros;
    } casos[] = {
        {"bom.json", "falta.json", 2, "zuno: falta.json: No such file or directory\n"},
        {"bom.json", "pasta", 2, "zuno: pasta: Is a directory\n"},
        {"fila", "bom.json", 2, "zuno: fila: not a regular file\n"},
        {"bom.json", "mau.json", 2,
         "zuno: mau.json: at line 1, column 191: carta.txt: granules: 1 granules for a size of "
         "600, which takes 2\n"},
        {"mau.json", "pasta", 2,
         "zuno: mau.json: at line 1, column 191: carta.txt: granules: 1 granules for a size of "
         "600, which takes 2\n"
         "zuno: pasta: Is a directory\n"},
        {"bom.json", "leitura.json", 0, ""},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(std::string(c.esperado) + " " + c.aluno);
        std::string saida, erros;
        EXPECT_EQ(roda(c.esperado, c.aluno, true, saida, &erros), c.status);
        EXPECT_EQ(erros, c.erros);
        // Empty even when the student's file cannot be used: "nao pode ser lido" is written only
        // in the blocks of several students.
        EXPECT_EQ(saida, "");
    }
}

}  // namespace
}  // namespace zuno
