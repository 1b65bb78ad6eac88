// The loader of the volume file under random input: one fuzz input is one file's bytes.
//
// Each run starts from the same small volume. A file that is refused must leave it exactly as
// it was, with a message of one short line that holds no control byte; a file that is read must
// hold no key twice in one object, and give a volume that keeps every invariant (under the
// file's own "limits", and always under UTF-8's, the more lenient), and whose text, written out
// and read again, is the same text. At the end the volume is emptied, so that whatever the
// loader lost is a leak that LeakSanitizer can see.
//
// Built with libFuzzer by the `fuzz` preset; the replay test (tests/corpus_test.cpp) runs the
// same function over every file of fuzz/volumes in the ordinary test build.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/saida/console.h"
#include "volume/imagem.h"
#include "volume/verifica.h"
#include "volume/volume.h"

namespace {

const char INICIAL[] =
    R"({"format": "zuno-volume", "version": 1, "limits": "bytes", "directories": [)"
    R"({"name": "docs", "ext": "", "date": "1999-03-05", "time": "09:07:00.00", "granule": 0,)"
    R"( "directories": [], "files": [{"name": "carta", "ext": "txt", "date": "1999-03-05",)"
    R"( "time": "09:07:00.00", "size": 600, "granules": [1, 2]}]}], "files": []})";

// Longer than any message about a volume, the deepest path of the longest names included;
// shorter than one that echoes a file's text uncut.
const std::size_t MAX_MENSAGEM = 1024;

void falha(const char* oque, const std::string& detalhe) {
    std::fprintf(stderr, "%s: %s\n", oque, detalhe.c_str());
    std::abort();
}

// The keys of a text as the parser meets them, a key twice in one object counted twice.
struct contachaves {
    std::size_t chaves = 0;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(nlohmann::json::number_integer_t) { return true; }
    bool number_unsigned(nlohmann::json::number_unsigned_t) { return true; }
    bool number_float(nlohmann::json::number_float_t, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(std::string&) {
        ++chaves;
        return true;
    }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) {
        return false;
    }
};

// The keys that the parsed value kept, where a key twice in one object is kept once. A file
// read is a volume, a few levels deep, so the walk's depth is small.
std::size_t chavesguardadas(const nlohmann::json& j) {
    std::size_t n = j.is_object() ? j.size() : 0;
    if (j.is_structured())
        for (const auto& v : j) n += chavesguardadas(v);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    const std::string texto(reinterpret_cast<const char*>(bytes), n);
    std::string saida;
    zuno::abretela(zuno::modotela{}, &saida);  // written back as a run in the C locale would
    std::string erro;
    zuno::iniciavolume();
    if (!zuno::levolume(INICIAL, erro)) falha("the first volume is refused", erro);
    const std::string antes = zuno::escrevevolume();

    if (!zuno::levolume(texto, erro)) {
        if (erro.empty() || erro.size() > MAX_MENSAGEM)
            falha("a refusal without a short message", erro.substr(0, MAX_MENSAGEM));
        for (char c : erro)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                falha("a control byte in a refusal", erro);
        if (zuno::escrevevolume() != antes) falha("a refused file changed the volume", erro);
    } else {
        const nlohmann::json j = nlohmann::json::parse(texto);
        contachaves lidas;
        nlohmann::json::sax_parse(texto, &lidas);
        if (lidas.chaves != chavesguardadas(j)) falha("a file read holds a key twice", texto);
        if (j["limits"] == "bytes" && !(erro = zuno::verificavolume(false)).empty())
            falha("a file read under \"bytes\" breaks them", erro);
        if (!(erro = zuno::verificavolume(true)).empty()) falha("a file read is broken", erro);
        const std::string escrito = zuno::escrevevolume();
        if (!zuno::levolume(escrito, erro)) falha("what was written back is refused", erro);
        if (zuno::escrevevolume() != escrito) falha("written back twice, two texts", escrito);
    }
    zuno::fechatela();
    zuno::liberavolume();
    return 0;
}
