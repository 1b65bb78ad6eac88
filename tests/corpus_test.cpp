// The fuzz targets' seeds replayed in the ordinary test build, through one target's own function
// (this file is linked with each target in turn), which aborts on what it finds wrong;
// LeakSanitizer, at the end, sees whatever a run lost. The seeds are every transcript case, as
// tests/caso.h turns it into a fuzz input, and the extra inputs of fuzz/corpus.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/caso.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n);

namespace {

const std::string PASTA = ZUNO_CORPUS;

std::vector<std::string> arquivos() {
    std::vector<std::string> nomes;
    if (DIR* d = ::opendir(PASTA.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') nomes.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

void roda(const std::string& bytes) {
    const uint8_t* dados = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(LLVMFuzzerTestOneInput(dados, bytes.size()), 0);
}

class Corpus : public testing::TestWithParam<std::string> {};
class Transcrito : public testing::TestWithParam<std::string> {};

TEST_P(Corpus, RunsClean) {
    std::ifstream f(PASTA + "/" + GetParam(), std::ios::binary);
    ASSERT_TRUE(f) << "cannot read " << GetParam();
    std::ostringstream s;
    s << f.rdbuf();
    roda(s.str());
}

TEST_P(Transcrito, RunsClean) { roda(zunoteste::entradafuzz(zunoteste::lecaso(GetParam()))); }

std::string nomedoteste(const testing::TestParamInfo<std::string>& info) {
    std::string nome = info.param;
    for (char& c : nome)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return nome;
}

INSTANTIATE_TEST_SUITE_P(Semente, Corpus, testing::ValuesIn(arquivos()), nomedoteste);
INSTANTIATE_TEST_SUITE_P(Caso, Transcrito, testing::ValuesIn(zunoteste::nomesdecasos()),
                         nomedoteste);

}  // namespace
