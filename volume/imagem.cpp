#include "volume/imagem.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "platform/console.h"
#include "platform/texto.h"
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

std::string textojson(const std::string& s) { return json(s).dump(-1, ' ', false); }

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

// A text of the file as a message echoes it: in quotes, cut after MAX_ECO characters (valid
// UTF-8 sequences, or else single bytes), never inside a sequence.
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

// A value as a message echoes it, without walking it: "2", "1.5", "true", "\"abc\"", "[...]".
std::string citavalor(const json& j) {
    if (j.is_string()) return citatexto(j.get<std::string>());
    if (j.is_array()) return "[...]";
    if (j.is_object()) return "{...}";
    return j.dump();  // a number, true, false or null: nothing nested
}

// A message as a terminal may be shown it: each control character as "?", as the shell shows
// names on a terminal (console.h) but whatever stderr is. The controls are C0, DEL, U+0080 to
// U+009F (C2 80 to C2 9F) and the single bytes 80 to 9F that begin no UTF-8 sequence, the same
// controls to a terminal of 8-bit characters. "x\x1b[2J" -> "x?[2J"
std::string limpalinha(const std::string& s) {
    std::string r;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = sequenciautf8(s, i);
        bool controle = c < 0x20 || c == 0x7F || (n == 0 && c <= 0x9F) ||
                        (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F);
        if (controle) r += '?';
        else r.append(s, i, n > 0 ? n : 1);
        i += n > 0 ? n : 1;
    }
    return r;
}

// Builds a tree from the parsed file into the live volume's fresh root; the caller puts the
// earlier volume back when it fails. `onde` names the place in the file for messages:
// "directories[0].files[2].size".
struct montador {
    bool utf8;                  // the file's "limits"
    bool usado[NUM_GRAN] = {};  // granules claimed so far
    std::string erro;

    bool falha(const std::string& onde, const std::string& oque) {
        erro = (onde.empty() ? "" : onde + ": ") + oque;
        return false;
    }

    // Only the fields in `nomes` may stand in `j`, and every one of them must.
    bool campos(const json& j, const std::string& onde, std::initializer_list<const char*> nomes) {
        if (!j.is_object()) return falha(onde, "not an object");
        for (const char* n : nomes)
            if (!j.contains(n)) return falha(onde, std::string("no field \"") + n + "\"");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool conhecido = false;
            for (const char* n : nomes) conhecido = conhecido || it.key() == n;
            if (!conhecido) return falha(onde, "unknown field " + citatexto(it.key()));
        }
        return true;
    }

    bool inteiro(const json& j, const std::string& onde, int64_t min, int64_t max, int64_t& v) {
        if (!j.is_number_integer()) return falha(onde, "not a whole number");
        v = j.get<int64_t>();
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
            v = INT64_MAX;
        if (v < min || v > max)
            return falha(onde, std::to_string(v) + " is not from " + std::to_string(min) + " to " +
                                   std::to_string(max));
        return true;
    }

    bool nome(const json& j, const std::string& onde, int limite, char* destino,
              std::size_t tamanho) {
        if (!j.is_string()) return falha(onde, "not a string");
        std::string bytes;
        if (!desescapanome(j.get<std::string>(), bytes))
            return falha(onde, "a backslash that does not begin \\xHH");
        // None of these can be typed in a name: the path syntax splits at the first two, a
        // line ends at the third, and what follows a NUL byte is not kept.
        if (bytes.find_first_of(std::string(".\\\n\0", 4)) != std::string::npos)
            return falha(onde, "holds a dot, a backslash, a line end or a NUL byte");
        if (bytes.size() >= tamanho || contacaracteres(bytes, utf8) > std::size_t(limite))
            return falha(onde, "longer than " + std::to_string(limite) + " characters");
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
            return falha(onde + ".date", "not a date written YYYY-MM-DD");
        if (!jt.is_string() || !le(jt.get<std::string>(), "99:99:99.99", t))
            return falha(onde + ".time", "not a time written HH:MM:SS.hh");
        static const int dias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        bool bissexto = (d[0] % 4 == 0 && d[0] % 100 != 0) || d[0] % 400 == 0;
        if (d[1] < 1 || d[1] > 12 || d[2] < 1 || d[2] > dias[d[1] - 1] ||
            (d[1] == 2 && d[2] == 29 && !bissexto))
            return falha(onde + ".date", "no such day");
        if (t[0] > 23 || t[1] > 59 || t[2] > 59)
            return falha(onde + ".time", "no such time of day");
        e->d =
            date{static_cast<int16_t>(d[0]), static_cast<int8_t>(d[2]), static_cast<int8_t>(d[1])};
        e->t = time{static_cast<uint8_t>(t[1]), static_cast<uint8_t>(t[0]),
                    static_cast<uint8_t>(t[3]), static_cast<uint8_t>(t[2])};
        return true;
    }

    bool granulo(const json& j, const std::string& onde, int16_t& g) {
        int64_t v;
        if (!inteiro(j, onde, 0, NUM_GRAN - 1, v)) return false;
        if (usado[v]) return falha(onde, "granule " + std::to_string(v) + " in two chains");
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
        if (!cadeia.is_array()) return falha(ondeg, "not an array");
        const std::size_t precisa = static_cast<std::size_t>(contagran(e->tamanho));
        if (cadeia.size() != precisa)
            return falha(ondeg, std::to_string(cadeia.size()) + " granules for a size of " +
                                    std::to_string(tamanho) + ", which takes " +
                                    std::to_string(precisa));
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
        if (!dirs.is_array()) return falha(prefixo + "directories", "not an array");
        if (!arqs.is_array()) return falha(prefixo + "files", "not an array");
        if (dirs.size() > std::size_t(MAX_DIR))
            return falha(
                prefixo + "directories",
                std::to_string(dirs.size()) + " directories, more than " + std::to_string(MAX_DIR));
        if (arqs.size() > std::size_t(MAX_ARQ))
            return falha(prefixo + "files", std::to_string(arqs.size()) + " files, more than " +
                                                std::to_string(MAX_ARQ));
        // A path names at most MAX_COMP components, the entry itself the last of them.
        if (profundidade >= MAX_COMP && (!dirs.empty() || !arqs.empty()))
            return falha(onde, "entries deeper than a path of " + std::to_string(MAX_COMP) +
                                   " components reaches");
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

// The parser's own message without its prefix and without the bytes it last read, which may
// be anything, "'; " included: "at line 3, column 5: syntax error while parsing object key -
// invalid literal; expected string literal". What follows those bytes can only be "; expected"
// and the name of a token, so the end is matched against those names, never searched for.
// Columns count from 1: the parser says 0 for a place at the very start of a line.
std::string semprefixo(const char* oque) {
    const char* p = std::strstr(oque, "parse error ");
    std::string r = p ? p + std::strlen("parse error ") : oque;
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
        std::string fim;
        for (const char* t : TOKENS) {
            const std::string esperado = std::string("'; expected ") + t;
            if (r.size() >= lido + 14 + esperado.size() &&
                r.compare(r.size() - esperado.size(), esperado.size(), esperado) == 0)
                fim = esperado.substr(1);
        }
        r.erase(lido);
        r += fim;
    }
    std::size_t coluna = r.find(", column 0:");
    if (coluna != std::string::npos && coluna == r.find(", column ")) r[coluna + 9] = '1';
    return r;
}

// Reads a text through before anything is built from it: refuses, besides what is not JSON,
// what the parser takes and the DOM would hide or could not walk (a value nested past
// MAX_NIVEIS, a key twice in one object, where the DOM keeps the last; an integer past 64 bits,
// which the parser turns into a float). The parser tells a place only in its own errors, so
// `pos` follows it through the text: each token but "," and ":" is one event, in order, and
// a token has been read as valid JSON by the time its event comes, so it is skipped simply.
struct conferente {
    const std::string& texto;
    std::size_t pos = 0;                        // just past the token of the last event
    std::size_t linha = 1;                      // of `pos`
    std::size_t iniciolinha = 0;                // where that line begins
    std::vector<std::set<std::string>> chaves;  // one set for each open array or object
    std::string erro;

    explicit conferente(const std::string& t) : texto(t) {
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

    // "at line 3, column 12" for the next token, counted as the parser counts: bytes from 1.
    std::string onde() {
        chega();
        return "at line " + std::to_string(linha) + ", column " +
               std::to_string(pos - iniciolinha + 1);
    }

    bool falha(const std::string& oque) {
        erro = oque;
        return false;
    }

    bool valor() {
        chega();
        passa();
        return true;
    }

    bool abre() {
        if (chaves.size() == std::size_t(MAX_NIVEIS))
            return falha("nested deeper than " + std::to_string(MAX_NIVEIS) + " levels " + onde());
        chaves.emplace_back();
        return valor();
    }

    bool fecha() {
        chaves.pop_back();
        return valor();
    }

    bool null() { return valor(); }
    bool boolean(bool) { return valor(); }
    bool number_integer(json::number_integer_t) { return valor(); }
    bool number_unsigned(json::number_unsigned_t) { return valor(); }
    bool number_float(json::number_float_t, const std::string& lido) {
        if (lido.find_first_of(".eE") == std::string::npos)
            return falha("a number too large " + onde());
        return valor();
    }
    bool string(std::string&) { return valor(); }
    bool binary(json::binary_t&) { return true; }  // JSON text holds none
    bool start_object(std::size_t) { return abre(); }
    bool key(std::string& k) {
        const std::string o = onde();
        if (!chaves.back().insert(k).second) return falha(citatexto(k) + " twice " + o);
        return valor();
    }
    bool end_object() { return fecha(); }
    bool start_array(std::size_t) { return abre(); }
    bool end_array() { return fecha(); }
    // 406 is a number past what a double holds, "1e400": its token has had no event, so it is
    // the next one after `pos`.
    bool parse_error(std::size_t, const std::string&, const json::exception& e) {
        if (e.id == 406) return falha("a number too large " + onde());
        return falha("not JSON: " + semprefixo(e.what()));
    }
};

bool monta(const json& j, std::string& erro) {
    montador m{};
    if (!j.is_object() || !j.contains("format") || j["format"] != "zuno-volume") {
        erro = "not a zuno volume: no \"format\": \"zuno-volume\"";
        return false;
    }
    if (!j.contains("version") || !j["version"].is_number_integer() || j["version"] != VERSAO) {
        erro = (j.contains("version") ? "version " + citavalor(j["version"]) : "no version") +
               ": this zuno reads version " + std::to_string(VERSAO);
        return false;
    }
    if (!m.campos(j, "", {"format", "version", "limits", "directories", "files"})) {
        erro = m.erro;
        return false;
    }
    if (j["limits"] != "utf-8" && j["limits"] != "bytes") {
        erro = "limits: neither \"utf-8\" nor \"bytes\"";
        return false;
    }
    m.utf8 = j["limits"] == "utf-8";
    bool certo = m.listas(j, "", raiz, 0);
    if (certo) {
        m.erro = verificavolume(m.utf8);
        certo = m.erro.empty();
        if (!certo) m.erro = "broken volume: " + m.erro;
    }
    erro = m.erro;
    return certo;
}

}  // namespace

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

bool pareceimagem(const std::string& inicio) {
    std::size_t p = inicio.find_first_not_of(" \t\r\n");
    if (inicio.compare(0, 3, "\xEF\xBB\xBF") == 0) p = inicio.find_first_not_of(" \t\r\n", 3);
    return p != std::string::npos && inicio[p] == '{' &&
           inicio.find("\"zuno-volume\"") != std::string::npos;
}

std::string escrevevolume() {
    bool utf8 = saidautf8() || !cabeembytes(raiz);
    std::string r = "{\n  \"format\": \"zuno-volume\",\n  \"version\": " + std::to_string(VERSAO) +
                    ",\n  \"limits\": \"" + (utf8 ? "utf-8" : "bytes") + "\",\n";
    escrevelistas(raiz, "  ", r);
    r += "}\n";
    return r;
}

bool levolume(const std::string& texto, std::string& erro) {
    // Read through first; then parsed without exceptions (a build may catch none, the web
    // page's). What was read through is JSON, so the parse discards nothing.
    conferente c(texto);
    if (!json::sax_parse(texto, &c)) {
        erro = limpalinha(c.erro);
        return false;
    }
    json j = json::parse(texto, nullptr, false);

    // The new tree is built in the live globals, the earlier volume kept aside meanwhile.
    dados* velho = raiz;
    int16_t velhos[NUM_GRAN];
    std::memcpy(velhos, granulos, sizeof granulos);
    int16_t velholivres = glivres;
    raiz = nullptr;
    iniciavolume();
    if (monta(j, erro)) {
        dados* novo = raiz;
        raiz = velho;
        liberavolume();
        raiz = novo;
        return true;
    }
    liberavolume();
    raiz = velho;
    std::memcpy(granulos, velhos, sizeof granulos);
    glivres = velholivres;
    atual = aux = nullptr;
    apoioatual = apoioaux = nullptr;
    erro = limpalinha(erro);
    return false;
}

}  // namespace zuno
