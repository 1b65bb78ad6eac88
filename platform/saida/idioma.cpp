#include "platform/saida/idioma.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace zuno {

// po/pt_BR.po as msgfmt compiles it (a .mo file), made part of the program by the build.
extern const unsigned char CATALOGO_PT[];
extern const std::size_t TAM_CATALOGO_PT;

namespace {

// The reasons a file of zuno meets, spelled as glibc's strerror spells them in English; other
// values keep the C library's own text. The table, not strerror, gives the English, so that
// the page's C library says the same as the host's.
const struct {
    int erro;
    const char* texto;
} RAZOES[] = {
    {ENOENT, traduzivel("No such file or directory")},
    {EACCES, traduzivel("Permission denied")},
    {EPERM, traduzivel("Operation not permitted")},
    {ENOSPC, traduzivel("No space left on device")},
    {EDQUOT, traduzivel("Disk quota exceeded")},
    {EFBIG, traduzivel("File too large")},
    {EIO, traduzivel("Input/output error")},
    {EISDIR, traduzivel("Is a directory")},
    {ENOTDIR, traduzivel("Not a directory")},
    {EROFS, traduzivel("Read-only file system")},
    {ELOOP, traduzivel("Too many levels of symbolic links")},
    {ENAMETOOLONG, traduzivel("File name too long")},
    {EEXIST, traduzivel("File exists")},
    {EBUSY, traduzivel("Device or resource busy")},
    {ETXTBSY, traduzivel("Text file busy")},
    {EMFILE, traduzivel("Too many open files")},
    {ENFILE, traduzivel("Too many open files in system")},
    {ENOMEM, traduzivel("Cannot allocate memory")},
    {EXDEV, traduzivel("Invalid cross-device link")},
    {EINVAL, traduzivel("Invalid argument")},
    {EAGAIN, traduzivel("Resource temporarily unavailable")},
    {ENXIO, traduzivel("No such device or address")},
    {ENODEV, traduzivel("No such device")},
    {EBADF, traduzivel("Bad file descriptor")},
    {EPIPE, traduzivel("Broken pipe")},
    {ESTALE, traduzivel("Stale file handle")},
    {EOPNOTSUPP, traduzivel("Operation not supported")},
    {ENOLCK, traduzivel("No locks available")},
    {EINTR, traduzivel("Interrupted system call")},
    {EOVERFLOW, traduzivel("Value too large for defined data type")},
    {ENOTEMPTY, traduzivel("Directory not empty")},
};

// A .mo file read in place: a header of 32-bit words (the magic number, the revision, the
// count N, where the table of originals and that of translations begin), then for each table
// N pairs (length, offset) of NUL-terminated strings. msgfmt sorts the originals, so a text
// is found by halving. The words are in the byte order of the machine that ran msgfmt, which
// the magic number tells.
class catalogo {
public:
    catalogo(const unsigned char* bytes, std::size_t tamanho) : b(bytes), tam(tamanho) {
        if (tam < 28) return;
        const uint32_t magia = palavra(0);
        troca = magia == 0xde120495;
        if (magia != 0x950412de && !troca) return;
        n = palavra(8);
        originais = palavra(12);
        traducoes = palavra(16);
        if (originais > tam || traducoes > tam || n > (tam - originais) / 8 ||
            n > (tam - traducoes) / 8)
            n = 0;
    }

    // The translation of `texto`, or null when the catalog has none (or an empty one). The
    // empty text's entry is the catalog's header, no translation.
    const char* procura(std::string_view texto) const {
        if (texto.empty()) return nullptr;
        uint32_t baixo = 0, alto = n;
        while (baixo < alto) {
            const uint32_t meio = baixo + (alto - baixo) / 2;
            const std::string_view original = cadeia(originais + 8 * meio);
            if (original == texto) {
                const std::string_view traducao = cadeia(traducoes + 8 * meio);
                return traducao.empty() ? nullptr : traducao.data();
            }
            if (original < texto) baixo = meio + 1;
            else alto = meio;
        }
        return nullptr;
    }

private:
    uint32_t palavra(std::size_t onde) const {
        uint32_t w;
        std::memcpy(&w, b + onde, 4);
        return troca ? __builtin_bswap32(w) : w;
    }

    // The string that the pair at `onde` describes; empty when it would leave the file.
    std::string_view cadeia(std::size_t onde) const {
        const uint32_t tamanho = palavra(onde), inicio = palavra(onde + 4);
        if (inicio > tam || tamanho >= tam - inicio) return {};
        return {reinterpret_cast<const char*>(b + inicio), tamanho};
    }

    const unsigned char* b;
    std::size_t tam;
    bool troca = false;
    uint32_t n = 0, originais = 0, traducoes = 0;
};

idioma atual = idioma::ingles;

// "pt", "pt_BR.UTF-8", "pt_PT@euro": a Portuguese locale or language.
bool portugues(std::string_view nome) {
    return nome.substr(0, 2) == "pt" && (nome.size() == 2 || std::strchr("_.@", nome[2]));
}

}  // namespace

idioma escolheidioma(const char* language, const char* lc_all, const char* lc_messages,
                     const char* lang) {
    const char* local = nullptr;  // the locale of messages, when one is set
    for (const char* v : {lc_all, lc_messages, lang})
        if (!local && v && *v) local = v;
    // A script that pins the C locale gets the code's own English, whatever LANGUAGE says.
    if (local && (!std::strcmp(local, "C") || !std::strcmp(local, "POSIX"))) return idioma::ingles;
    if (language && *language) {
        for (std::string_view lista = language; !lista.empty();) {
            const std::size_t fim = lista.find(':');
            const std::string_view nome = lista.substr(0, fim);
            if (portugues(nome)) return idioma::portugues;
            if (nome == "C" || nome == "POSIX" || nome.substr(0, 2) == "en") return idioma::ingles;
            lista = fim == std::string_view::npos ? std::string_view() : lista.substr(fim + 1);
        }
        return idioma::ingles;  // none of its languages is one that zuno speaks
    }
    return local && portugues(local) ? idioma::portugues : idioma::ingles;
}

void usaidioma(idioma i) { atual = i; }

const char* traduz(const char* texto) {
    if (atual == idioma::ingles) return texto;
    static const catalogo pt(CATALOGO_PT, TAM_CATALOGO_PT);
    const char* t = pt.procura(texto);
    return t ? t : texto;
}

std::string formata(const char* formato, ...) {
    std::va_list a;
    va_start(a, formato);
    std::va_list b;
    va_copy(b, a);
    const int n = std::vsnprintf(nullptr, 0, formato, a);
    va_end(a);
    std::string r(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(r.data(), r.size() + 1, formato, b);
    va_end(b);
    return r;
}

const char* motivo(int erro) {
    for (const auto& r : RAZOES)
        if (r.erro == erro) return traduz(r.texto);
    return std::strerror(erro);
}

}  // namespace zuno
