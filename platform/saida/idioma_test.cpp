#include "platform/saida/idioma.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace zuno {
namespace {

// Every run of the tests is in English but the cases that choose Portuguese.
struct Idioma : testing::Test {
    void TearDown() override { usaidioma(idioma::ingles); }
};

TEST_F(Idioma, TheEnvironmentChoosesTheLanguage) {
    const struct {
        const char *language, *lc_all, *lc_messages, *lang;
        idioma esperado;
    } casos[] = {
        {nullptr, nullptr, nullptr, nullptr, idioma::ingles},
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", idioma::portugues},
        {nullptr, nullptr, nullptr, "pt_BR", idioma::portugues},
        {nullptr, nullptr, nullptr, "pt.UTF-8", idioma::portugues},
        {nullptr, nullptr, nullptr, "pt_PT@euro", idioma::portugues},
        {nullptr, nullptr, nullptr, "ptx_BR", idioma::ingles},
        {nullptr, nullptr, nullptr, "p", idioma::ingles},
        {nullptr, nullptr, nullptr, "C.UTF-8", idioma::ingles},
        {nullptr, "C", nullptr, "pt_BR.UTF-8", idioma::ingles},
        {nullptr, "", "pt_BR.UTF-8", "C", idioma::portugues},
        {nullptr, "pt_BR.UTF-8", "C", "C", idioma::portugues},
        {"pt_BR", nullptr, nullptr, nullptr, idioma::portugues},
        {"pt_BR", "C", nullptr, nullptr, idioma::ingles},
        {"pt_BR", nullptr, nullptr, "POSIX", idioma::ingles},
        {"pt_BR", nullptr, nullptr, "C.UTF-8", idioma::portugues},
        {"pt_BR", "", "", "", idioma::portugues},
        {"fr:de:pt", nullptr, nullptr, nullptr, idioma::portugues},
        {"en_GB:pt_BR", nullptr, nullptr, "pt_BR.UTF-8", idioma::ingles},
        {"C", nullptr, nullptr, "pt_BR.UTF-8", idioma::ingles},
        {"fr:de", nullptr, nullptr, "pt_BR.UTF-8", idioma::ingles},
        {"", nullptr, nullptr, "pt_BR.UTF-8", idioma::portugues},
        {":", nullptr, nullptr, "pt_BR.UTF-8", idioma::ingles},
        {nullptr, nullptr, nullptr, "pt@euro", idioma::portugues},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.language ? c.language : "-") + " " +
                     (c.lc_all ? c.lc_all : "-") + " " + (c.lc_messages ? c.lc_messages : "-") +
                     " " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(escolheidioma(c.language, c.lc_all, c.lc_messages, c.lang), c.esperado);
    }
}

// The catalog carried in the program answers for what it holds, and a text it lacks stays as
// it is; English is the code's own text, the very pointer.
TEST_F(Idioma, TranslatesFromTheCatalogCarriedInTheProgram) {
    const char* texto = "zuno: %s: not saved: %s\n";
    EXPECT_EQ(traduz(texto), texto);
    usaidioma(idioma::portugues);
    EXPECT_STREQ(traduz(texto), "zuno: %s: nao gravado: %s\n");
    EXPECT_STREQ(traduz("read-only file"), "arquivo so de leitura");
    EXPECT_STREQ(traduz("no field \"%s\""), "falta o campo \"%s\"");
    EXPECT_STREQ(traduz(""), "");  // the catalog's header is no translation
    const char* alheio = "a text that the catalog does not hold";
    EXPECT_EQ(traduz(alheio), alheio);
    EXPECT_EQ(formata(traduz("%zu files, more than %d"), std::size_t{11}, 10),
              "11 arquivos, mais que 10");
}

// The reasons of the C library: English as glibc spells them, whatever the C library the page
// has, and in Portuguese from the catalog; a value outside the table keeps strerror's text.
TEST_F(Idioma, GivesTheReasonOfAnErrnoValue) {
    ASSERT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "C");
    for (int e : {ENOENT, EACCES, ENOSPC, EISDIR, EROFS, ELOOP, EAGAIN, EDQUOT, ESTALE, ENOLCK,
                  EINTR, EOVERFLOW, ENOTEMPTY})
        EXPECT_STREQ(motivo(e), std::strerror(e)) << e;
    EXPECT_STREQ(motivo(EDOM), std::strerror(EDOM));
    usaidioma(idioma::portugues);
    EXPECT_STREQ(motivo(ENOENT), "Arquivo ou diretorio inexistente");
    EXPECT_STREQ(motivo(ENOSPC), "Nao ha espaco disponivel no dispositivo");
    EXPECT_STREQ(motivo(EDOM), std::strerror(EDOM));
}

TEST_F(Idioma, FormatsAsPrintfDoesIntoAString) {
    EXPECT_EQ(formata("%s", ""), "");
    EXPECT_EQ(formata("%s:%zu", "a.txt", std::size_t{3}), "a.txt:3");
    const std::string longo(5000, 'x');
    EXPECT_EQ(formata("[%s]", longo.c_str()), "[" + longo + "]");
}

}  // namespace
}  // namespace zuno
