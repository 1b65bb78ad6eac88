#include "volume/imagem.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

#include "platform/saida/console.h"
#include "platform/saida/idioma.h"
#include "platform/saida/texto.h"
#include "volume/granulos.h"
#include "volume/verifica.h"
#include "volume/volume.h"

namespace zuno {

using json = nlohmann::json;

namespace {

const int VERSAO = 1;

// The most arrays and objects, one inside the other, that a file may nest, the whole text
// counted. The deepest volume nests 22 (ten directories, each an object in its parent's list,
// and then a file's chain). A deeper text is refused before a value is built from it, so that
// nothing that walks a value (the library's dump, its copies, its comparisons) recurses as
// deep as a file may drive it: a web page's stack ends a few thousand levels down.
const int MAX_NIVEIS = 64;

// The most characters of the file that a message echoes: a key or a string value is cut there,
// "...".
const std::size_t MAX_ECO = 40;

// Bytes of the valid UTF-8 sequence (RFC 3629: no overlong form, no surrogate, nothing past
// U+10FFFF) that starts at s[i], or 0 when none does.
std::size_t sequenciautf8(const std::string& s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    auto segue = [&](std::size_t k, unsigned lo, unsigned hi) {
        return k < s.size() && b(k) >= lo && b(k) <= hi;
    };
    unsigned c = b(i);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return segue(i + 1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return segue(i + 1, lo, hi) && segue(i + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return segue(i + 1, lo, hi) && segue(i + 2, 0x80, 0xBF) && segue(i + 3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

int valorhex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ---- Writing ----

std::string doisdigitos(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// "name", "ext", "date" and "time" of an entry, as one run of fields.
std::string camposcomuns(const dados* e) {
    char data[32];
    std::snprintf(data, sizeof data, "%04d-%02d-%02d", e->d.da_year, e->d.da_mon, e->d.da_day);
    return "\"name\": " + textojson(escapanome(e->nome)) +
           ", \"ext\": " + textojson(escapanome(e->ext)) + ", \"date\": \"" + data +
           "\", \"time\": \"" + doisdigitos(e->t.ti_hour) + ":" + doisdigitos(e->t.ti_min) + ":" +
           doisdigitos(e->t.ti_sec) + "." + doisdigitos(e->t.ti_hund) + "\"";
}

void escrevelistas(const dados* d, const std::string& margem, std::string& r);

void escrevelista(const apoio* no, int16_t cont, bool diretorios, const std::string& margem,
                  std::string& r) {
    r += margem + (diretorios ? "\"directories\": [" : "\"files\": [");
    if (cont == 0) {
        r += "]";
        return;
    }
    r += "\n";
    const std::string dentro = margem + "  ";
    for (int16_t i = 0; i < cont; ++i, no = no->prox) {
        const dados* e = no->pont;
        if (diretorios) {
            r += dentro + "{\n" + dentro + "  " + camposcomuns(e) +
                 ", \"granule\": " + std::to_string(e->granulo) + ",\n";
            escrevelistas(e, dentro + "  ", r);
            r += dentro + "}";
        } else {
            r += dentro + "{" + camposcomuns(e) + ", \"size\": " + std::to_string(e->tamanho) +
                 ", \"granules\": [";
            for (int16_t g = e->granulo;; g = granulos[g]) {
                r += std::to_string(g);
                if (granulos[g] == GRAN_FIM) break;
                r += ", ";
            }
            r += "]}";
        }
        r += i + 1 < cont ? ",\n" : "\n";
    }
    r += margem + "]";
}

void escrevelistas(const dados* d, const std::string& margem, std::string& r) {
    escrevelista(d->dir, d->dircont, true, margem, r);
    r += ",\n";
    escrevelista(d->arq, d->arqcont, false, margem, r);
    r += "\n";
}

// Whether every name fits its limit when each byte is a character.
bool cabeembytes(const dados* d) {
    for (const apoio* no = d->dir; no; no = no->prox)
        if (!cabeembytes(no->pont)) return false;
    const apoio* listas[] = {d->dir, d->arq};
    for (const apoio* no : listas)
        for (; no; no = no->prox)
            if (std::strlen(no->pont->nome) > MAX_NOME || std::strlen(no->pont->ext) > MAX_EXT)
                return false;
    return true;
}

// ---- Reading ----

}  // namespace

// Cut after MAX_ECO characters (valid UTF-8 sequences, or else single bytes), never inside a
// sequence.
std::string citatexto(const std::string& s) {
    std::size_t fim = 0;
    for (std::size_t n = 0; fim < s.size() && n < MAX_ECO; ++n) {
        std::size_t k = sequenciautf8(s, fim);
        fim += k > 0 ? k : 1;
    }
    std::string r(1, '"');
    r.append(s, 0, fim);
    r += fim < s.size() ? "...\"" : "\"";
    return r;
}

namespace {

// A value as a message echoes it, without walking it: "2", "1.5", "true", "\"abc\"", "[...]".
std::string citavalor(const json& j) {
    if (j.is_string()) return citatexto(j.get<std::string>());
    if (j.is_array()) return "[...]";
    if (j.is_object()) return "{...}";
    return j.dump();  // a number, true, false or null: nothing nested
}

}  // namespace

// By the rule that shows typed names on a terminal (platform/saida/texto.h), in the run's
// character set.
std::string limpalinha(const std::string& s) {
    std::string r;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t k = controleem(s, i, saidautf8());
        if (k) r += '?';
        else r += s[i];
        i += k ? k : 1;
    }
    return r;
}

namespace {

// Builds a tree from the parsed file into the live volume's fresh root; the caller puts the
// earlier volume back when it fails. `onde` is the path of a value in the file, which a
// failure keeps for its message (descreve): "directories[0].files[2].size".
struct montador {
    bool utf8;                  // the file's "limits"
    bool usado[NUM_GRAN] = {};  // granules claimed so far
    std::string erro;           // what is wrong, at `ondefalha`
    std::string ondefalha;
    std::optional<std::string> chavefalha;  // the key of the object at ondefalha at fault
    bool nolugar = true;      // the fault is at ondefalha, not in the volume as a whole
    bool nomeiacampo = true;  // the message names the field at ondefalha (erro names it not)

    bool falha(const std::string& onde, const std::string& oque, bool campo = true) {
        ondefalha = onde;
        chavefalha.reset();
        erro = oque;
        nomeiacampo = campo;
        return false;
    }

    // Only the fields in `nomes` may stand in `j`, and every one of them must.
    bool campos(const json& j, const std::string& onde, std::initializer_list<const char*> nomes) {
        if (!j.is_object()) return falha(onde, traduz("not an object"));
        for (const char* n : nomes)
            if (!j.contains(n)) return falha(onde, formata(traduz("no field \"%s\""), n));
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool conhecido = false;
            for (const char* n : nomes) conhecido = conhecido || it.key() == n;
            if (!conhecido) {
                falha(onde, formata(traduz("unknown field %s"), citatexto(it.key()).c_str()));
                chavefalha = it.key();
                return false;
            }
        }
        return true;
    }

    bool inteiro(const json& j, const std::string& onde, int64_t min, int64_t max, int64_t& v) {
        if (!j.is_number_integer()) return falha(onde, traduz("not a whole number"));
        v = j.get<int64_t>();
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
            v = INT64_MAX;
        if (v < min || v > max)
            return falha(onde,
                         formata(traduz("%lld is not from %lld to %lld"), static_cast<long long>(v),
                                 static_cast<long long>(min), static_cast<long long>(max)));
        return true;
    }

    bool nome(const json& j, const std::string& onde, int limite, char* destino,
              std::size_t tamanho) {
        if (!j.is_string()) return falha(onde, traduz("not a string"));
        std::string bytes;
        if (!desescapanome(j.get<std::string>(), bytes))
            return falha(onde, traduz("a backslash that does not begin \\xHH"));
        // None of these can be typed in a name: the path syntax splits at the first two, a
        // line ends at the third, and what follows a NUL byte is not kept.
        if (bytes.find_first_of(std::string(".\\\n\0", 4)) != std::string::npos)
            return falha(onde, traduz("holds a dot, a backslash, a line end or a NUL byte"));
        if (bytes.size() >= tamanho || contacaracteres(bytes, utf8) > std::size_t(limite))
            return falha(onde, formata(traduz("longer than %d characters"), limite));
        copianome(destino, tamanho, bytes.c_str());
        return true;
    }

    // "1999-03-05" and "09:07:00.00", digits exactly so, each field in its range.
    bool momento(const json& jd, const json& jt, const std::string& onde, dados* e) {
        auto le = [](const std::string& s, const char* forma, int* v) {
            if (s.size() != std::strlen(forma)) return false;
            int k = 0;
            for (std::size_t i = 0; i < s.size(); ++i) {
                if (forma[i] == '9') {
                    if (s[i] < '0' || s[i] > '9') return false;
                    if (i == 0 || forma[i - 1] != '9') v[k++] = 0;
                    v[k - 1] = v[k - 1] * 10 + (s[i] - '0');
                } else if (s[i] != forma[i]) {
                    return false;
                }
            }
            return true;
        };
        int d[3], t[4];
        if (!jd.is_string() || !le(jd.get<std::string>(), "9999-99-99", d))
            return falha(onde + ".date", traduz("not a date written YYYY-MM-DD"));
        if (!jt.is_string() || !le(jt.get<std::string>(), "99:99:99.99", t))
            return falha(onde + ".time", traduz("not a time written HH:MM:SS.hh"));
        static const int dias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        bool bissexto = (d[0] % 4 == 0 && d[0] % 100 != 0) || d[0] % 400 == 0;
        if (d[1] < 1 || d[1] > 12 || d[2] < 1 || d[2] > dias[d[1] - 1] ||
            (d[1] == 2 && d[2] == 29 && !bissexto))
            return falha(onde + ".date", traduz("no such day"));
        if (t[0] > 23 || t[1] > 59 || t[2] > 59)
            return falha(onde + ".time", traduz("no such time of day"));
        e->d =
            date{static_cast<int16_t>(d[0]), static_cast<int8_t>(d[2]), static_cast<int8_t>(d[1])};
        e->t = time{static_cast<uint8_t>(t[1]), static_cast<uint8_t>(t[0]),
                    static_cast<uint8_t>(t[3]), static_cast<uint8_t>(t[2])};
        return true;
    }

    bool granulo(const json& j, const std::string& onde, int16_t& g) {
        int64_t v;
        if (!inteiro(j, onde, 0, NUM_GRAN - 1, v)) return false;
        if (usado[v])
            return falha(onde,
                         formata(traduz("granule %lld in two chains"), static_cast<long long>(v)));
        usado[v] = true;
        g = static_cast<int16_t>(v);
        return true;
    }

    // A new entry at the tail of the list that ends at `fim`, its count raised.
    dados* liga(apoio**& fim, int16_t& cont) {
        dados* e = new dados{};
        *fim = new apoio{nullptr, e};
        fim = &(*fim)->prox;
        ++cont;
        return e;
    }

    bool arquivo(const json& j, const std::string& onde, dados* e) {
        if (!campos(j, onde, {"name", "ext", "date", "time", "size", "granules"}) ||
            !nome(j["name"], onde + ".name", MAX_NOME, e->nome, sizeof e->nome) ||
            !nome(j["ext"], onde + ".ext", MAX_EXT, e->ext, sizeof e->ext) ||
            !momento(j["date"], j["time"], onde, e))
            return false;
        int64_t tamanho;
        if (!inteiro(j["size"], onde + ".size", 1, int64_t{NUM_GRAN} * TAM_GRAN, tamanho))
            return false;
        e->tamanho = static_cast<int32_t>(tamanho);
        const json& cadeia = j["granules"];
        const std::string ondeg = onde + ".granules";
        if (!cadeia.is_array()) return falha(ondeg, traduz("not an array"));
        const std::size_t precisa = static_cast<std::size_t>(contagran(e->tamanho));
        if (cadeia.size() != precisa)
            return falha(ondeg, formata(traduz("%zu granules for a size of %lld, which takes %zu"),
                                        cadeia.size(), static_cast<long long>(tamanho), precisa));
        int16_t lista[NUM_GRAN];  // precisa is at most NUM_GRAN, the size's limit
        for (std::size_t i = 0; i < precisa; ++i)
            if (!granulo(cadeia[i], ondeg + "[" + std::to_string(i) + "]", lista[i])) return false;
        // Claimed and distinct, in a table that was all free: taken whole.
        e->granulo = tomacadeia(lista, static_cast<int>(precisa));
        return true;
    }

    // The two lists of `d`, which lies `profundidade` levels below the root.
    bool listas(const json& j, const std::string& onde, dados* d, int profundidade) {
        const std::string prefixo = onde.empty() ? "" : onde + ".";
        const json& dirs = j["directories"];
        const json& arqs = j["files"];
        if (!dirs.is_array()) return falha(prefixo + "directories", traduz("not an array"));
        if (!arqs.is_array()) return falha(prefixo + "files", traduz("not an array"));
        if (dirs.size() > std::size_t(MAX_DIR))
            return falha(prefixo + "directories",
                         formata(traduz("%zu directories, more than %d"), dirs.size(), MAX_DIR));
        if (arqs.size() > std::size_t(MAX_ARQ))
            return falha(prefixo + "files",
                         formata(traduz("%zu files, more than %d"), arqs.size(), MAX_ARQ));
        // A path names at most MAX_COMP components, the entry itself the last of them.
        if (profundidade >= MAX_COMP && (!dirs.empty() || !arqs.empty()))
            return falha(
                onde,
                formata(traduz("entries deeper than a path of %d components reaches"), MAX_COMP));
        apoio** fim = &d->dir;
        for (std::size_t i = 0; i < dirs.size(); ++i) {
            const std::string o = prefixo + "directories[" + std::to_string(i) + "]";
            const json& jd = dirs[i];
            dados* e = liga(fim, d->dircont);
            if (!campos(jd, o,
                        {"name", "ext", "date", "time", "granule", "directories", "files"}) ||
                !nome(jd["name"], o + ".name", MAX_NOME, e->nome, sizeof e->nome) ||
                !nome(jd["ext"], o + ".ext", MAX_EXT, e->ext, sizeof e->ext) ||
                !momento(jd["date"], jd["time"], o, e) ||
                !granulo(jd["granule"], o + ".granule", e->granulo))
                return false;
            tomacadeia(&e->granulo, 1);
            if (!listas(jd, o, e, profundidade + 1)) return false;
        }
        fim = &d->arq;
        for (std::size_t i = 0; i < arqs.size(); ++i) {
            const std::string o = prefixo + "files[" + std::to_string(i) + "]";
            if (!arquivo(arqs[i], o, liga(fim, d->arqcont))) return false;
        }
        return true;
    }
};

// The parser's words, each marked for the catalog: the part of the text it was reading, the
// tokens it names, and the lexer's reasons.
const char* const PARTES[] = {
    traduzivel("value"),
    traduzivel("object key"),
    traduzivel("object separator"),
    traduzivel("object"),
    traduzivel("array"),
    traduzivel("true literal"),
    traduzivel("false literal"),
    traduzivel("null literal"),
    traduzivel("string literal"),
    traduzivel("number literal"),
    traduzivel("end of input"),
    traduzivel("'[', '{', or a literal"),
    traduzivel("invalid literal"),
    traduzivel("invalid number; expected digit after '-'"),
    traduzivel("invalid number; expected digit after '.'"),
    traduzivel("invalid number; expected digit after exponent sign"),
    traduzivel("invalid number; expected '+', '-', or digit after exponent"),
    traduzivel("invalid BOM; must be 0xEF 0xBB 0xBF if given"),
    traduzivel("invalid string: '\\u' must be followed by 4 hex digits"),
    traduzivel("invalid string: forbidden character after backslash"),
    traduzivel("invalid string: ill-formed UTF-8 byte"),
    traduzivel("invalid string: missing closing quote"),
    traduzivel("invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF"),
    traduzivel("invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF"),
};

// The lexer's reasons for a control character in a string, one for each of the 32, in one
// shape: "invalid string: control character U+0009 (HT) must be escaped to \u0009 or \t".
const char* const CONTROLE = traduzivel("invalid string: control character %s must be escaped");

// One of the parser's words in the language in use: its own when the catalog lacks it.
std::string palavra(const std::string& p) {
    for (const char* t : PARTES)
        if (p == t) return traduz(t);
    return p;
}

// The parser's message, "[json.exception.parse_error.101] parse error at line 3, column 5:
// syntax error while parsing object key - invalid literal; last read: 'x'; expected string
// literal", as its place (`linha`, `coluna`) and its reason, in the language in use: "syntax
// error while parsing object key - invalid literal; expected string literal". The bytes it
// last read, which may be anything ("'; " included), are left out: what follows them can only
// be "; expected" and a token's name, so the end is matched against those names, never
// searched for. Columns count from 1: the parser says 0 for a place at the very start of a
// line.
std::string razaodoparser(const char* oque, std::size_t& linha, std::size_t& coluna) {
    const char* p = std::strstr(oque, "parse error ");
    std::string r = p ? p + std::strlen("parse error ") : oque;
    int lidos = 0;
    if (std::sscanf(r.c_str(), "at line %zu, column %zu: %n", &linha, &coluna, &lidos) == 2 &&
        lidos > 0)
        r.erase(0, static_cast<std::size_t>(lidos));
    if (coluna == 0) coluna = 1;
    std::string esperado;
    std::size_t lido = r.find("; last read: '");
    if (lido != std::string::npos) {
        static const char* const TOKENS[] = {"true literal",
                                             "false literal",
                                             "null literal",
                                             "string literal",
                                             "number literal",
                                             "'['",
                                             "'{'",
                                             "']'",
                                             "'}'",
                                             "':'",
                                             "','",
                                             "end of input",
                                             "'[', '{', or a literal"};
        for (const char* t : TOKENS) {
            const std::string fim = std::string("'; expected ") + t;
            if (r.size() >= lido + 14 + fim.size() &&
                r.compare(r.size() - fim.size(), fim.size(), fim) == 0)
                esperado = t;
        }
        r.erase(lido);
    } else if (std::size_t e = r.rfind("; expected "); e != std::string::npos) {
        esperado = r.substr(e + 11);
        r.erase(e);
    }
    // "syntax error while parsing CONTEXT - DETAIL", DETAIL the lexer's reason or "unexpected
    // TOKEN".
    const std::string INICIO = "syntax error while parsing ";
    const std::size_t traco = r.find(" - ");
    if (r.compare(0, INICIO.size(), INICIO) == 0 && traco != std::string::npos) {
        const std::string contexto = r.substr(INICIO.size(), traco - INICIO.size());
        std::string detalhe = r.substr(traco + 3);
        if (detalhe.compare(0, 11, "unexpected ") == 0)
            detalhe = formata(traduz("unexpected %s"), palavra(detalhe.substr(11)).c_str());
        else if (detalhe.compare(0, 35, "invalid string: control character U") == 0 &&
                 traduz(CONTROLE) != CONTROLE)  // "... U+0009 (HT) must be escaped to ..."
            detalhe = formata(traduz(CONTROLE), detalhe.substr(34, detalhe.find(')') - 33).c_str());
        else detalhe = palavra(detalhe);
        r = formata(traduz("syntax error while parsing %s - %s"), palavra(contexto).c_str(),
                    detalhe.c_str());
    }
    if (!esperado.empty()) r += formata(traduz("; expected %s"), palavra(esperado).c_str());
    return r;
}

// "at line 3, column 12"
std::string lugar(std::size_t linha, std::size_t coluna) {
    return formata(traduz("at line %zu, column %zu"), linha, coluna);
}

// One step of a path in the file: a key, or (indice >= 0) a place in an array.
struct passo {
    std::string chave;
    long indice = -1;
};

// "directories[0].files[2].size": directories, 0, files, 2, size.
std::vector<passo> passosde(const std::string& onde) {
    std::vector<passo> r;
    for (std::size_t i = 0; i < onde.size();) {
        if (onde[i] == '.') ++i;
        if (onde[i] == '[') {
            const std::size_t fim = onde.find(']', i);
            r.push_back({"", std::stol(onde.substr(i + 1, fim - i - 1))});
            i = fim + 1;
        } else {
            const std::size_t fim = onde.find_first_of(".[", i);
            r.push_back({onde.substr(i, fim - i), -1});
            i = fim == std::string::npos ? onde.size() : fim;
        }
    }
    return r;
}

// Reads a text through before anything is built from it: refuses, besides what is not JSON,
// what the parser takes and the DOM would hide or could not walk (a value nested past
// MAX_NIVEIS, a key twice in one object, where the DOM keeps the last; an integer past 64 bits,
// which the parser turns into a float). The parser tells a place only in its own errors, so
// `pos` follows it through the text: each token but "," and ":" is one event, in order, and
// a token has been read as valid JSON by the time its event comes, so it is skipped simply.
// With `alvo`, the same walk finds where a value begins: it stops there, `achado` set.
struct conferente {
    const std::string& texto;
    const std::vector<passo>* alvo = nullptr;
    bool alvochave = false;       // alvo's last step is a key, found at the key itself
    std::size_t pos = 0;          // just past the token of the last event
    std::size_t linha = 1;        // of `pos`
    std::size_t iniciolinha = 0;  // where that line begins
    struct nivel {                // an open array or object
        bool lista;
        long indice = 0;               // of the next value in a list
        std::string chave;             // of the next value in an object
        std::set<std::string> chaves;  // an object's keys so far
    };
    std::vector<nivel> niveis;
    bool achado = false;
    std::string erro;

    conferente(const std::string& t, const std::vector<passo>* a = nullptr) : texto(t), alvo(a) {
        if (texto.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = iniciolinha = 3;  // a BOM, skipped
    }

    // Moves `pos` to the start of the next token.
    void chega() {
        for (; pos < texto.size(); ++pos) {
            const char c = texto[pos];
            if (c == '\n') {
                ++linha;
                iniciolinha = pos + 1;
            } else if (c != ' ' && c != '\t' && c != '\r' && c != ',' && c != ':') {
                return;
            }
        }
    }

    // Moves `pos` past the token that starts there: a bracket, a string, a number or a literal.
    void passa() {
        const char c = texto[pos++];
        if (c == '"') {
            for (; pos < texto.size() && texto[pos] != '"'; ++pos)
                if (texto[pos] == '\\') ++pos;
            ++pos;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            auto numero = [](char d) { return (d >= '0' && d <= '9') || std::strchr("+-.eE", d); };
            while (pos < texto.size() && numero(texto[pos])) ++pos;
        } else if (c >= 'a' && c <= 'z') {
            while (pos < texto.size() && texto[pos] >= 'a' && texto[pos] <= 'z') ++pos;
        }
    }

    // The place of the next token, counted as the parser counts: bytes from 1.
    std::size_t coluna() const { return pos - iniciolinha + 1; }
    std::string onde() {
        chega();
        return lugar(linha, coluna());
    }

    bool falha(const std::string& oque) {
        erro = oque;
        return false;
    }

    // A value begins: whether it is the one `alvo` names.
    bool eoalvo() {
        if (!alvo || alvo->size() != niveis.size()) return false;
        for (std::size_t i = 0; i < niveis.size(); ++i) {
            const nivel& n = niveis[i];
            const passo& p = (*alvo)[i];
            if (n.lista ? p.indice != n.indice : p.indice >= 0 || p.chave != n.chave) return false;
        }
        chega();
        return achado = true;
    }

    // A value ends: the next one in a list has the next place.
    void segue() {
        if (!niveis.empty() && niveis.back().lista) ++niveis.back().indice;
    }

    bool valor() {
        if (!alvochave && eoalvo()) return false;
        chega();
        passa();
        segue();
        return true;
    }

    bool abre(bool lista) {
        if (!alvochave && eoalvo()) return false;
        if (niveis.size() == std::size_t(MAX_NIVEIS))
            return falha(onde() + ": " +
                         formata(traduz("nested deeper than %d levels"), MAX_NIVEIS));
        niveis.emplace_back();
        niveis.back().lista = lista;
        chega();
        passa();
        return true;
    }

    bool fecha() {
        niveis.pop_back();
        chega();
        passa();
        segue();
        return true;
    }

    bool null() { return valor(); }
    bool boolean(bool) { return valor(); }
    bool number_integer(json::number_integer_t) { return valor(); }
    bool number_unsigned(json::number_unsigned_t) { return valor(); }
    bool number_float(json::number_float_t, const std::string& lido) {
        if (lido.find_first_of(".eE") == std::string::npos)
            return falha(onde() + ": " + traduz("a number too large"));
        return valor();
    }
    bool string(std::string&) { return valor(); }
    bool binary(json::binary_t&) { return true; }  // JSON text holds none
    bool start_object(std::size_t) { return abre(false); }
    bool key(std::string& k) {
        const std::string o = onde();
        if (!niveis.back().chaves.insert(k).second)
            return falha(o + ": " + formata(traduz("%s twice"), citatexto(k).c_str()));
        niveis.back().chave = k;
        if (alvochave && eoalvo()) return false;
        passa();
        return true;
    }
    bool end_object() { return fecha(); }
    bool start_array(std::size_t) { return abre(true); }
    bool end_array() { return fecha(); }
    // 406 is a number past what a double holds, "1e400": its token has had no event, so it is
    // the next one after `pos`.
    bool parse_error(std::size_t, const std::string&, const json::exception& e) {
        if (e.id == 406) return falha(onde() + ": " + traduz("a number too large"));
        std::size_t l = 0, c = 0;
        const std::string r = razaodoparser(e.what(), l, c);
        // The parser counts a BOM's three bytes in the first line's columns; zuno, as an
        // editor, does not.
        if (l == 1 && texto.compare(0, 3, "\xEF\xBB\xBF") == 0) c = c > 3 ? c - 3 : 1;
        return falha(lugar(l, c) + ": " + traduz("not JSON") + ": " + r);
    }
};

// Whether the entry `e` of the file has a name that the shell could show, and then that name
// as typed, "carta.txt".
bool nomemostravel(const json& e, std::string& nome) {
    if (!e.is_object() || !e.contains("name") || !e.contains("ext")) return false;
    std::string partes[2];
    const char* campos[2] = {"name", "ext"};
    const int limites[2] = {MAX_NOME, MAX_EXT};
    for (int i = 0; i < 2; ++i) {
        const json& v = e[campos[i]];
        if (!v.is_string() || !desescapanome(v.get<std::string>(), partes[i]) ||
            partes[i].find_first_of(std::string(".\\\n\0", 4)) != std::string::npos ||
            contacaracteres(partes[i], true) > std::size_t(limites[i]))
            return false;
    }
    nome = nomedigitado(partes[0], partes[1]);
    return true;
}

// A fault of the file as a person finds it there: its line and column, the entry as the shell
// names it and the field of the entry that holds it (a path of the file's own below the
// entry), then `oque`. "directories[0].files[2].size" ->
// "at line 9, column 20: docs\carta.txt: size: 0 is not from 1 to 131072". An entry whose
// own name is at fault, or cannot be shown, is named by its place: "file 3 in docs\". A
// `chave` is the key of that object where the fault lies (an unknown field), which the place
// points at and the message names itself.
std::string descreve(const std::string& texto, const json& j, const std::string& onde,
                     const std::optional<std::string>& chave, const std::string& oque,
                     bool nomeiacampo) {
    std::vector<passo> p = passosde(onde);
    std::string entrada, pasta;
    const json* atual = &j;
    std::size_t i = 0;
    while (i + 1 < p.size() && (p[i].chave == "directories" || p[i].chave == "files") &&
           p[i + 1].indice >= 0 && atual->is_object() && atual->contains(p[i].chave)) {
        const json& lista = (*atual)[p[i].chave];
        const std::size_t k = static_cast<std::size_t>(p[i + 1].indice);
        if (!lista.is_array() || k >= lista.size()) break;
        const bool diretorio = p[i].chave == "directories";
        const json& e = lista[k];
        const bool nomeerrado =
            i + 3 == p.size() && (p[i + 2].chave == "name" || p[i + 2].chave == "ext");
        std::string nome;
        const std::string em = pasta.empty() ? "\\" : pasta;
        if (!nomeerrado && nomemostravel(e, nome)) entrada = pasta + nome + (diretorio ? "\\" : "");
        else if (diretorio) entrada = formata(traduz("directory %zu in %s"), k + 1, em.c_str());
        else entrada = formata(traduz("file %zu in %s"), k + 1, em.c_str());
        pasta = entrada;
        atual = &e;
        i += 2;
        if (!diretorio) break;
    }
    std::string campo;
    for (; i < p.size(); ++i)
        campo += p[i].indice >= 0 ? "[" + std::to_string(p[i].indice) + "]"
                                  : (campo.empty() ? "" : ".") + p[i].chave;
    if (chave) p.push_back({*chave, -1});
    conferente c(texto, &p);
    c.alvochave = chave.has_value();
    json::sax_parse(texto, &c);
    std::string r = c.achado ? lugar(c.linha, c.coluna()) + ": " : std::string();
    if (!entrada.empty()) r += entrada + ": ";
    if (!campo.empty() && nomeiacampo) r += campo + ": ";
    return r + oque;
}

bool monta(const json& j, montador& m) {
    if (!j.is_object() || !j.contains("format") || j["format"] != "zuno-volume")
        return m.falha(j.is_object() && j.contains("format") ? "format" : "",
                       traduz("not a zuno volume: no \"format\": \"zuno-volume\""), false);
    if (!j.contains("version"))
        return m.falha("", formata(traduz("no version: this zuno reads version %d"), VERSAO));
    if (!j["version"].is_number_integer() || j["version"] != VERSAO)
        return m.falha("version",
                       formata(traduz("version %s: this zuno reads version %d"),
                               citavalor(j["version"]).c_str(), VERSAO),
                       false);
    if (!m.campos(j, "", {"format", "version", "limits", "directories", "files"})) return false;
    if (j["limits"] != "utf-8" && j["limits"] != "bytes")
        return m.falha("limits", traduz("neither \"utf-8\" nor \"bytes\""));
    m.utf8 = j["limits"] == "utf-8";
    if (!m.listas(j, "", raiz, 0)) return false;
    const std::string quebra = verificavolume(m.utf8);
    if (quebra.empty()) return true;
    m.nolugar = false;
    return m.falha("", formata(traduz("broken volume: %s"), quebra.c_str()));
}

}  // namespace

std::string textojson(const std::string& s) { return json(s).dump(-1, ' ', false); }

bool conferejson(const std::string& texto, std::string& erro) {
    conferente c(texto);
    if (json::sax_parse(texto, &c)) return true;
    erro = limpalinha(c.erro);
    return false;
}

std::string lugarem(const std::string& texto, const std::string& caminho, const char* chave) {
    std::vector<passo> p = passosde(caminho);
    if (chave) p.push_back({chave, -1});
    conferente c(texto, &p);
    c.alvochave = chave != nullptr;
    json::sax_parse(texto, &c);
    return c.achado ? lugar(c.linha, c.coluna()) : std::string();
}

bool trechode(const std::string& texto, const std::string& caminho, std::size_t& inicio,
              std::size_t& fim) {
    const std::vector<passo> p = passosde(caminho);
    conferente c(texto, &p);
    json::sax_parse(texto, &c);
    if (!c.achado) return false;
    inicio = c.pos;
    // The text is JSON: the value ends where its brackets close, outside its strings.
    int abertos = 0;
    std::size_t i = inicio;
    do {
        const char ch = texto[i++];
        if (ch == '"') {
            for (; texto[i] != '"'; ++i)
                if (texto[i] == '\\') ++i;
            ++i;
        } else if (ch == '{' || ch == '[') {
            ++abertos;
        } else if (ch == '}' || ch == ']') {
            --abertos;
        }
    } while (abertos > 0 && i < texto.size());
    fim = i;
    return true;
}

std::string escapanome(const std::string& bytes) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string r;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = sequenciautf8(bytes, i);
        if (n > 0) {
            r.append(bytes, i, n);
            i += n;
        } else {
            unsigned char c = static_cast<unsigned char>(bytes[i++]);
            r += "\\x";
            r += HEX[c >> 4];
            r += HEX[c & 15];
        }
    }
    return r;
}

bool desescapanome(const std::string& texto, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '\\') {
            bytes += texto[i];
            continue;
        }
        if (texto.size() - i < 4 || texto[i + 1] != 'x') return false;
        int alto = valorhex(texto[i + 2]), baixo = valorhex(texto[i + 3]);
        if (alto < 0 || baixo < 0) return false;
        bytes += static_cast<char>(alto * 16 + baixo);
        i += 3;
    }
    return true;
}

bool limitesdotexto(const std::string& texto) {
    const json j = json::parse(texto, nullptr, false);
    return j.is_object() && j.contains("limits") && j["limits"] == "utf-8";
}

bool pareceimagem(const std::string& inicio) {
    std::size_t p = inicio.find_first_not_of(" \t\r\n");
    if (inicio.compare(0, 3, "\xEF\xBB\xBF") == 0) p = inicio.find_first_not_of(" \t\r\n", 3);
    return p != std::string::npos && inicio[p] == '{' &&
           inicio.find("\"zuno-volume\"") != std::string::npos;
}

std::string escrevevolume() {
    bool utf8 = limitesutf8 || !cabeembytes(raiz);
    std::string r = "{\n  \"format\": \"zuno-volume\",\n  \"version\": " + std::to_string(VERSAO) +
                    ",\n  \"limits\": \"" + (utf8 ? "utf-8" : "bytes") + "\",\n";
    escrevelistas(raiz, "  ", r);
    r += "}\n";
    return r;
}

bool levolume(const std::string& texto, std::string& erro) {
    // Read through first; then parsed without exceptions (a build may catch none, the web
    // page's). What was read through is JSON, so the parse discards nothing.
    if (!conferejson(texto, erro)) return false;
    json j = json::parse(texto, nullptr, false);
    montador m{};

    // The new tree is built in the live globals, the earlier volume kept aside meanwhile.
    dados* velho = raiz;
    int16_t velhos[NUM_GRAN];
    std::memcpy(velhos, granulos, sizeof granulos);
    int16_t velholivres = glivres;
    const bool velhoslimites = limitesutf8;
    raiz = nullptr;
    iniciavolume();
    if (monta(j, m)) {
        dados* novo = raiz;
        raiz = velho;
        liberavolume();
        raiz = novo;
        limitesutf8 = m.utf8;
        return true;
    }
    limitesutf8 = velhoslimites;
    liberavolume();
    raiz = velho;
    std::memcpy(granulos, velhos, sizeof granulos);
    glivres = velholivres;
    atual = aux = nullptr;
    apoioatual = apoioaux = nullptr;
    erro = limpalinha(
        m.nolugar ? descreve(texto, j, m.ondefalha, m.chavefalha, m.erro, m.nomeiacampo) : m.erro);
    return false;
}

}  // namespace zuno
