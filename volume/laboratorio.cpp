/*
 * Reads a lab and a result file from JSON text into structs, draws a lab's sizes from a seed and
 * writes a result back as JSON. Both readers reset their output, let conferejson refuse bad text,
 * parse, and walk the tree with a leitura, whose checks stop at the first fault and leave one line
 * in erro. A failed read leaves the output reset, never half filled. lelaboratorio sets each size
 * to its lower bound, and sorteialab must run afterwards to draw the values. escreveresultado
 * writes just the fields that resultado1 requires, so the two have to change together.
 */
#include "volume/laboratorio.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/saida/idioma.h"
#include "platform/saida/texto.h"
#include "volume/imagem.h"
#include "volume/sorteio.h"

namespace zuno {

using json = nlohmann::json;

// The position of a name is the value of its tipoquestao: questao1 casts the index it finds here
// to the enum and uses it for CAMPOS too. All three must keep the same order.
const char* const TIPOS[6] = {"cadeia", "aloca", "livres", "desperdicio", "pedacos", "cabe"};

namespace {

// Shared by labs and results: cabecalho demands it of both and escreveresultado writes it, so
// raising it affects both formats.
const int VERSAO = 1;

// It also fits int32_t, which the narrowing casts in passos and in the judge's "cabe" question
// rely on.
const int64_t MAX_TAMANHO = 2147483647;  // the largest size that criaa's question takes

// The fields of a question besides "tipo", "pontos" and "comando", by kind: those it needs,
// then those it may have.
struct camposdotipo {
    std::vector<const char*> precisa, pode;
};
// One entry for each kind, in the order of TIPOS. A field in neither list is refused by objeto, so
// a new field of a kind has to be entered here before questao1 can read it.
const camposdotipo CAMPOS[6] = {
    {{"arquivo"}, {"em"}}, {{"arquivo", "tamanho"}, {"em"}},
    {{}, {"depois"}},      {{"arquivo"}, {}},
    {{"arquivo"}, {}},     {{"tamanho"}, {}},
};

// Takes `a` by value, so the list written in the call can be extended and returned while the table
// passed as `b` stays unchanged.
std::vector<const char*> mais(std::vector<const char*> a, const std::vector<const char*>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "questoes[2]" and "tipo": "questoes[2].tipo"; "" and "titulo": "titulo".
std::string junta(const std::string& onde, const std::string& campo) {
    return onde.empty() ? campo : onde + "." + campo;
}

// Counts from 0, so the third question is "questoes[2]" in messages and in the paths given to
// lugarem.
std::string indice(const std::string& onde, std::size_t i) {
    return onde + "[" + std::to_string(i) + "]";
}

// Judged by whether escapanome leaves the text as it is; whatever it would rewrite counts as not
// valid. escrevepassos then stores such a line in hexadecimal.
bool utf8valido(const std::string& s) { return escapanome(s) == s; }

// The fields of one file read with their places: each fault is one line naming the place.
struct leitura {
    // A reference, so the text must outlive the leitura. It is kept beside the parsed tree because
    // lugarem and trechode look places up in the text itself.
    const std::string& texto;
    std::string erro;

    explicit leitura(const std::string& t) : texto(t) {}

    // `chave`, when given, is a key of the object at `onde` that the fault is in.
    bool falha(const std::string& onde, const std::string& oque, const char* chave = nullptr) {
        // Returns false in every case, so a check can report and leave with one `return
        // falha(...)`. The place in the text and the path are each left out when empty, and a
        // later call would replace erro, which is why callers stop at the first fault.
        const std::string l = lugarem(texto, onde, chave);
        erro = limpalinha((l.empty() ? "" : l + ": ") + (onde.empty() ? "" : onde + ": ") + oque);
        return false;
    }

    // `j` an object whose fields are all among `precisa` and `pode`, with every one of
    // `precisa`.
    bool objeto(const json& j, const std::string& onde, const std::vector<const char*>& precisa,
                const std::vector<const char*>& pode) {
        if (!j.is_object()) return falha(onde, traduz("not an object"));
        // Missing fields are looked for before unknown ones, so a misspelt required field is
        // reported as missing.
        for (const char* n : precisa)
            if (!j.contains(n)) return falha(onde, formata(traduz("no field \"%s\""), n));
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool conhecido = false;
            for (const char* n : precisa) conhecido = conhecido || it.key() == n;
            for (const char* n : pode) conhecido = conhecido || it.key() == n;
            if (!conhecido) {
                // The key is passed on as chave, so the place reported is that of the unknown key
                // and not just of the object around it.
                const std::string k = it.key();
                return falha(onde, formata(traduz("unknown field %s"), citatexto(k).c_str()),
                             k.c_str());
            }
        }
        return true;
    }

    bool inteiro(const json& j, const std::string& onde, int64_t min, int64_t max, int64_t& v) {
        // A number written as 3.0 is refused too: the parser stores it as floating point.
        if (!j.is_number_integer()) return falha(onde, traduz("not a whole number"));
        // A value above INT64_MAX is clamped, since converting it directly would wrap to a
        // negative number: 18446744073709551615 would be reported as -1. v is written before the
        // range test, so it is meaningful only when the result is true.
        v = j.is_number_unsigned() && j.get<uint64_t>() > uint64_t{INT64_MAX} ? INT64_MAX
                                                                              : j.get<int64_t>();
        if (v < min || v > max)
            return falha(onde,
                         formata(traduz("%lld is not from %lld to %lld"), static_cast<long long>(v),
                                 static_cast<long long>(min), static_cast<long long>(max)));
        return true;
    }

    // A text of at most `maximo` characters, none of them a control character.
    bool texto1(const json& j, const std::string& onde, std::size_t maximo, std::string& v) {
        if (!j.is_string()) return falha(onde, traduz("not a string"));
        v = j.get<std::string>();
        // textolimpo also refuses text that is not valid UTF-8, so the count below, in characters
        // and not bytes, works on well-formed text.
        if (!textolimpo(v)) return falha(onde, traduz("holds a control character"));
        if (contacaracteres(v, true) > maximo)
            return falha(onde, formata(traduz("longer than %zu characters"), maximo));
        return true;
    }

    // Accepts one number or a pair. 600 gives minimo, maximo and valor 600 with nothing to draw;
    // [100, 900] gives a drawn range whose valor is 100 until sorteialab runs.
    bool faixa1(const json& j, const std::string& onde, int64_t min, int64_t max, faixa& f) {
        f = faixa{};
        if (!j.is_array()) {
            if (!inteiro(j, onde, min, max, f.minimo)) return false;
            f.maximo = f.valor = f.minimo;
            return true;
        }
        if (j.size() != 2) return falha(onde, traduz("a range is two numbers, [from, to]"));
        if (!inteiro(j[0], indice(onde, 0), min, max, f.minimo) ||
            !inteiro(j[1], indice(onde, 1), min, max, f.maximo))
            return false;
        if (f.minimo > f.maximo)
            return falha(
                onde, formata(traduz("a range from %lld down to %lld"),
                              static_cast<long long>(f.minimo), static_cast<long long>(f.maximo)));
        // A pair such as [5, 5] is valid but not drawn, so sorteialab spends no random number on
        // it.
        f.sorteada = f.minimo < f.maximo;
        f.valor = f.minimo;
        return true;
    }

    // A command: its line alone, or {"linha": ..., "tamanho": ...}.
    bool comando(const json& j, const std::string& onde, comandolab& c) {
        c = comandolab{};
        // Path and place are recorded before the checks, while the text they refer to is still at
        // hand.
        c.campo = onde;
        c.onde = lugarem(texto, onde);
        // The short form has no size: comtamanho stays false from the reset above.
        if (j.is_string()) return texto1(j, onde, MAX_TITULO, c.linha);
        if (!j.is_object()) return falha(onde, traduz("neither a command line nor an object"));
        // objeto has to come first: indexing a const json object with a key it lacks is undefined
        // behaviour, so j["linha"] may be read only once the field is known to exist.
        if (!objeto(j, onde, {"linha"}, {"tamanho"}) ||
            !texto1(j["linha"], junta(onde, "linha"), MAX_TITULO, c.linha))
            return false;
        c.comtamanho = j.contains("tamanho");
        return !c.comtamanho ||
               faixa1(j["tamanho"], junta(onde, "tamanho"), 1, MAX_TAMANHO, c.tamanho);
    }

    // Reads "tipo" before anything else, because the kind decides which other fields are required
    // or allowed. That is why the object and "tipo" are tested by hand before objeto gets the full
    // field lists.
    bool questao1(const json& j, const std::string& onde, questao& q) {
        q = questao{};
        q.campo = onde;
        if (!j.is_object()) return falha(onde, traduz("not an object"));
        if (!j.contains("tipo")) return falha(onde, formata(traduz("no field \"%s\""), "tipo"));
        const json& t = j["tipo"];
        int k = 0;
        while (k < 6 && !(t.is_string() && t.get<std::string>() == TIPOS[k])) ++k;
        if (k == 6) {
            std::string tipos;
            for (const char* n : TIPOS) tipos += std::string(tipos.empty() ? "" : ", ") + n;
            // Handled apart because get<std::string>() throws on a value that is not a string; the
            // message after this one quotes the value.
            if (!t.is_string())
                return falha(
                    junta(onde, "tipo"),
                    formata(traduz("not a string, a kind of question (%s)"), tipos.c_str()));
            return falha(junta(onde, "tipo"),
                         formata(traduz("%s is no kind of question (%s)"),
                                 citatexto(t.get<std::string>()).c_str(), tipos.c_str()));
        }
        q.tipo = static_cast<tipoquestao>(k);
        const camposdotipo& c = CAMPOS[k];
        // From here on the fields the kind requires are present and no foreign ones are, so the
        // contains() tests below pick out what applies without naming the kind again.
        if (!objeto(j, onde, mais({"tipo"}, c.precisa), mais({"pontos", "comando"}, c.pode)))
            return false;
        // A question without "pontos" is worth 1; an explicit 0 is allowed.
        int64_t v = 1;
        if (j.contains("pontos") && !inteiro(j["pontos"], junta(onde, "pontos"), 0, MAX_PONTOS, v))
            return false;
        q.pontos = static_cast<int>(v);
        if (j.contains("arquivo")) {
            if (!texto1(j["arquivo"], junta(onde, "arquivo"), MAX_TITULO, q.arquivo)) return false;
            if (q.arquivo.empty()) return falha(junta(onde, "arquivo"), traduz("empty"));
            q.ondearquivo = lugarem(texto, junta(onde, "arquivo"));
        }
        if (j.contains("tamanho") &&
            !faixa1(j["tamanho"], junta(onde, "tamanho"), 1, MAX_TAMANHO, q.tamanho))
            return false;
        if (j.contains("em")) {
            const json& em = j["em"];
            // A value that is not a string differs from both words and is refused here as well.
            // Without "em", setores keeps its default from the reset.
            if (em != "granulos" && em != "setores")
                return falha(junta(onde, "em"), traduz("neither \"granulos\" nor \"setores\""));
            q.setores = em == "setores";
        }
        q.temdepois = j.contains("depois");
        if (q.temdepois && !comando(j["depois"], junta(onde, "depois"), q.depois)) return false;
        // "comando" is allowed for every kind, "depois" only where CAMPOS lists it; both go
        // through the same reader.
        q.temcomando = j.contains("comando");
        return !q.temcomando || comando(j["comando"], junta(onde, "comando"), q.comando);
    }

    // "format" and "version" first, as the volume file's reader has them.
    bool cabecalho(const json& j, const char* formato) {
        // The short-circuit order matters: "format" may be indexed only after j is known to be an
        // object that has it. The fault points at "format" if it exists and at the whole file
        // otherwise.
        if (!j.is_object() || !j.contains("format") || j["format"] != formato)
            return falha(j.is_object() && j.contains("format") ? "format" : "",
                         formata(traduz("not a %s file: no \"format\": \"%s\""), formato, formato));
        if (!j.contains("version"))
            return falha("", formata(traduz("no version: this zuno reads version %d"), VERSAO));
        // The type is tested as well as the value because the library compares 1.0 equal to 1. In
        // the message, the temporary string behind c_str() lives until the whole call is done.
        if (!j["version"].is_number_integer() || j["version"] != VERSAO)
            return falha("version",
                         formata(traduz("version %s: this zuno reads version %d"),
                                 j["version"].is_number_integer()
                                     ? std::to_string(j["version"].get<int64_t>()).c_str()
                                     : "?",
                                 VERSAO));
        return true;
    }

    bool lista(const json& j, const std::string& onde, std::size_t minimo, std::size_t maximo) {
        if (!j.is_array()) return falha(onde, traduz("not an array"));
        // Callers pass a minimum of 0 or 1, so falling short of it can only mean an empty array.
        if (j.size() < minimo) return falha(onde, traduz("empty"));
        if (j.size() > maximo)
            return falha(onde, formata(traduz("%zu entries, more than %zu"), j.size(), maximo));
        return true;
    }

    bool laboratorio1(const json& j, laboratorio& lab) {
        // The header is checked before the fields, so a file of another kind or version is
        // reported as that and not as having an unknown field.
        if (!cabecalho(j, "zuno-lab") ||
            !objeto(j, "", {"format", "version", "titulo", "questoes"}, {"volume", "preparo"}) ||
            !texto1(j["titulo"], "titulo", MAX_TITULO, lab.titulo))
            return false;
        if (lab.titulo.empty()) return falha("titulo", traduz("empty"));
        if (j.contains("volume")) {
            const json& v = j["volume"];
            lab.ondevolume = lugarem(texto, "volume");
            if (v.is_object()) {
                // The embedded volume is handed on as text the size of the whole file, with the
                // rest blanked. An object that starts at byte 40 of the lab still starts at byte
                // 40 there, so places found in it hold for the lab's file too.
                std::size_t inicio = 0, fim = 0;
                trechode(texto, "volume", inicio, fim);
                // Blanked but for its line ends, and a byte-order mark, which the reader skips
                // only at the very start.
                lab.textovolume.assign(texto.size(), ' ');
                // The range is half open: inicio is the first byte kept and fim the first one
                // after it.
                for (std::size_t i = 0; i < texto.size(); ++i)
                    if (texto[i] == '\n' || (i >= inicio && i < fim) ||
                        (i < 3 && texto.compare(0, 3, "\xEF\xBB\xBF") == 0))
                        lab.textovolume[i] = texto[i];
                lab.volume = laboratorio::PROPRIO;
            } else if (v.is_string()) {
                if (!texto1(v, "volume", 255, lab.arquivovolume)) return false;
                const std::string& n = lab.arquivovolume;
                // The name must mean a file beside the lab, so an empty name, the two dot names
                // and any '/' are refused.
                if (n.empty() || n == "." || n == ".." || n.find('/') != std::string::npos)
                    return falha("volume", traduz("not a plain file name in the lab's folder"));
                lab.volume = laboratorio::AOLADO;
            } else {
                return falha("volume", traduz("neither a volume file's name nor a volume"));
            }
        }
        if (j.contains("preparo")) {
            const json& p = j["preparo"];
            // An empty "preparo" is accepted and means the same as leaving it out, whereas
            // "questoes" below needs at least one entry.
            if (!lista(p, "preparo", 0, MAX_PREPARO)) return false;
            lab.preparo.resize(p.size());
            for (std::size_t i = 0; i < p.size(); ++i)
                if (!comando(p[i], indice("preparo", i), lab.preparo[i])) return false;
        }
        const json& qs = j["questoes"];
        if (!lista(qs, "questoes", 1, MAX_QUESTOES)) return false;
        lab.questoes.resize(qs.size());
        for (std::size_t i = 0; i < qs.size(); ++i) {
            if (!questao1(qs[i], indice("questoes", i), lab.questoes[i])) return false;
            // Adds to whatever total holds, so lab must come in freshly reset, as lelaboratorio
            // hands it over.
            lab.total += lab.questoes[i].pontos;
        }
        return true;
    }

    bool passos(const json& j, const std::string& onde, std::vector<passoaluno>& r) {
        if (!lista(j, onde, 0, 100000)) return false;
        r.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string o = indice(onde, i);
            const json& p = j[i];
            // Neither field is listed as required, so that a step with none of them gets the more
            // precise message below.
            if (!objeto(p, o, {}, {"linha", "linhahex", "tamanho"})) return false;
            // Equal answers mean both or neither, and both cases are faults: a step has exactly
            // one form of its line.
            if (p.contains("linha") == p.contains("linhahex"))
                return falha(o, traduz("one of \"linha\" and \"linhahex\""));
            if (p.contains("linha")) {
                // Only the type is checked: texto1 would refuse control characters, and a recorded
                // line may hold them.
                if (!p["linha"].is_string())
                    return falha(junta(o, "linha"), traduz("not a string"));
                r[i].linha = p["linha"].get<std::string>();
            } else {
                const json& h = p["linhahex"];
                std::string bytes;
                // Decoding goes through the escape reader: the digits are first rewritten as \x
                // escapes, and desescapanome then refuses whatever is not a valid one.
                if (!h.is_string() || !desescapanome(hexcomoescape(h.get<std::string>()), bytes))
                    return falha(junta(o, "linhahex"), traduz("not bytes in hexadecimal"));
                r[i].linha = bytes;
            }
            // Measured in bytes after decoding, so a hexadecimal line may have up to 8192 digits.
            if (r[i].linha.size() > 4096) return falha(o, traduz("a line too long"));
            // 0 stands for a step without a size. Since a given size is at least 1 the two cannot
            // be mixed up, and escrevepassos writes the field only when it is above 0.
            int64_t t = 0;
            if (p.contains("tamanho") &&
                !inteiro(p["tamanho"], junta(o, "tamanho"), 1, MAX_TAMANHO, t))
                return false;
            r[i].tamanho = static_cast<int32_t>(t);
        }
        return true;
    }

    // "6a7b" -> "\\x6a\\x7b", for desescapanome; anything but pairs of hex digits fails there.
    static std::string hexcomoescape(const std::string& h) {
        // An odd number of digits cannot form pairs, so a lone backslash is returned, an
        // unfinished escape for desescapanome to refuse.
        if (h.size() % 2 != 0) return "\\";
        std::string r;
        for (std::size_t i = 0; i < h.size(); i += 2) r += "\\x" + h.substr(i, 2);
        return r;
    }

    // Unlike texto1, this sets no limit on length or characters; callers that need one add their
    // own test, as for the student's name.
    bool textode(const json& j, const std::string& onde, std::string& v) {
        if (!j.is_string()) return falha(onde, traduz("not a string"));
        v = j.get<std::string>();
        return true;
    }

    // Every field is required and no other is allowed. In each chain of tests objeto stands first,
    // because the indexing after it needs the fields to exist.
    bool resultado1(const json& j, resultado& r) {
        if (!cabecalho(j, "zuno-lab-result") ||
            !objeto(j, "",
                    {"format", "version", "laboratorio", "aluno", "semente", "limits", "questoes",
                     "pendentes", "pontos", "total"},
                    {}))
            return false;
        const json& l = j["laboratorio"];
        if (!objeto(l, "laboratorio", {"titulo", "hash"}, {}) ||
            !textode(l["titulo"], "laboratorio.titulo", r.titulo))
            return false;
        std::string h;
        if (!textode(l["hash"], "laboratorio.hash", h)) return false;
        unsigned long long hv = 0;
        int lidos = 0;
        // 24 is the 8 characters of "fnv1a64:" plus 16 digits. Both tests are needed: %16llx stops
        // at the first character that is not a digit, so 12 digits followed by "zzzz" have the
        // right length but leave lidos at 20. %n does not count in sscanf's return value, hence 1.
        if (h.size() != 24 || std::sscanf(h.c_str(), "fnv1a64:%16llx%n", &hv, &lidos) != 1 ||
            lidos != 24)
            return falha("laboratorio.hash", traduz("not \"fnv1a64:\" and 16 hex digits"));
        r.hash = hv;
        // null means that no name was given. An empty string is not the same thing: alunovalido
        // refuses it.
        r.temaluno = !j["aluno"].is_null();
        if (r.temaluno && !textode(j["aluno"], "aluno", r.aluno)) return false;
        if (r.temaluno && !alunovalido(r.aluno))
            return falha("aluno", formata(traduz("not a student's name of up to %zu characters, "
                                                 "none of them a control character"),
                                          MAX_ALUNO));
        std::string s;
        if (!textode(j["semente"], "semente", s)) return false;
        unsigned long long sv = 0;
        // The digit test keeps out signs and blanks, which sscanf would accept. Writing the number
        // back and comparing refuses leading zeros such as "007" and values too large for 64 bits,
        // which do not come back as the same digits.
        if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos ||
            std::sscanf(s.c_str(), "%llu%n", &sv, &lidos) != 1 ||
            static_cast<std::size_t>(lidos) != s.size() || std::to_string(sv) != s)
            return falha("semente", traduz("not a number from 0 to 18446744073709551615"));
        r.semente = sv;
        if (j["limits"] != "utf-8" && j["limits"] != "bytes")
            return falha("limits", traduz("neither \"utf-8\" nor \"bytes\""));
        r.limitesutf8 = j["limits"] == "utf-8";
        const json& qs = j["questoes"];
        if (!lista(qs, "questoes", 0, MAX_QUESTOES)) return false;
        r.questoes.resize(qs.size());
        for (std::size_t i = 0; i < qs.size(); ++i) {
            const std::string o = indice("questoes", i);
            registroquestao& q = r.questoes[i];
            const json& jq = qs[i];
            int64_t n = 0, p = 0, v = 0;
            // The tests run left to right and stop at the first fault, so erro names the earliest
            // bad field. "resposta" may be null, for a skipped question, and then stays empty.
            if (!objeto(jq, o,
                        {"numero", "tipo", "pergunta", "passos", "resposta", "esperada", "veredito",
                         "pontos", "valendo"},
                        {}) ||
                !inteiro(jq["numero"], junta(o, "numero"), 1, MAX_QUESTOES, n) ||
                !textode(jq["tipo"], junta(o, "tipo"), q.tipo) ||
                !textode(jq["pergunta"], junta(o, "pergunta"), q.pergunta) ||
                !passos(jq["passos"], junta(o, "passos"), q.passos) ||
                (!jq["resposta"].is_null() &&
                 !textode(jq["resposta"], junta(o, "resposta"), q.resposta)) ||
                !textode(jq["esperada"], junta(o, "esperada"), q.esperada) ||
                !textode(jq["veredito"], junta(o, "veredito"), q.veredito) ||
                !inteiro(jq["pontos"], junta(o, "pontos"), 0, MAX_PONTOS, p) ||
                !inteiro(jq["valendo"], junta(o, "valendo"), 0, MAX_PONTOS, v))
                return false;
            // The int64_t values were range-checked above, so they are narrowed only here, once
            // the whole entry has passed.
            q.numero = static_cast<int>(n);
            q.pontos = static_cast<int>(p);
            q.valendo = static_cast<int>(v);
        }
        int64_t p = 0, t = 0;
        // The limits for the sums are multiplied in 64 bits, so the product is not computed in
        // int.
        if (!passos(j["pendentes"], "pendentes", r.pendentes) ||
            !inteiro(j["pontos"], "pontos", 0, int64_t{MAX_PONTOS} * MAX_QUESTOES, p) ||
            !inteiro(j["total"], "total", 0, int64_t{MAX_PONTOS} * MAX_QUESTOES, t))
            return false;
        r.pontos = static_cast<int>(p);
        r.total = static_cast<int>(t);
        return true;
    }
};

// The bytes of `s` in hexadecimal, two lower-case digits each.
std::string hexadecimal(const std::string& s) {
    static const char HEX[] = "0123456789abcdef";
    std::string r;
    // unsigned char is needed: with a signed char a byte such as 0xE3 would be negative and index
    // before the table. Here it gives 14 and 3, "e3".
    for (unsigned char c : s) {
        r += HEX[c >> 4];
        r += HEX[c & 15];
    }
    return r;
}

// `margem` is the indent of the line that holds the array: the steps go two spaces deeper and the
// closing bracket returns to it. An empty list stays on that line as "[]".
std::string escrevepassos(const std::vector<passoaluno>& ps, const std::string& margem) {
    if (ps.empty()) return "[]";
    std::string r = "[\n";
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const passoaluno& p = ps[i];
        r += margem + "  {";
        // JSON text must be valid Unicode, so a line with other bytes is written in hexadecimal,
        // and passos turns it back into the same bytes.
        if (utf8valido(p.linha)) r += "\"linha\": " + textojson(p.linha);
        else r += "\"linhahex\": \"" + hexadecimal(p.linha) + "\"";
        if (p.tamanho > 0) r += ", \"tamanho\": " + std::to_string(p.tamanho);
        r += i + 1 < ps.size() ? "},\n" : "}\n";
    }
    return r + margem + "]";
}

// Text that may come from anywhere (a name from the command line is checked where it comes,
// the rest is the program's or a valid file's): never a byte that JSON cannot hold.
std::string textoseguro(const std::string& s) { return textojson(utf8valido(s) ? s : "?"); }

}  // namespace

bool lelaboratorio(const std::string& texto, laboratorio& lab, std::string& erro) {
    lab = laboratorio{};
    if (!conferejson(texto, erro)) return false;
    // The last argument turns exceptions off: a failed parse would give a discarded value, which
    // is no object and which cabecalho would refuse.
    const json j = json::parse(texto, nullptr, false);
    leitura l(texto);
    if (!l.laboratorio1(j, lab)) {
        erro = l.erro;
        // Drops what was filled in before the fault, so no caller sees part of a lab.
        lab = laboratorio{};
        return false;
    }
    // Taken over the raw text, so a change of spacing alone gives a different hash, even if the
    // lab means the same.
    lab.hash = fnv1a64(texto);
    return true;
}

// The order of the draws is part of what a seed means: the preparation commands first, then for
// each question its own size, its "depois" and its "comando". Reordering them, or adding a draw in
// between, gives other numbers for the same seed.
void sorteialab(laboratorio& lab, uint64_t semente) {
    sorteio s(semente);
    // A fixed size consumes no random number. The draw goes by minimo and maximo and not by the
    // previous valor, so a lab can be drawn again with another seed.
    auto tira = [&](faixa& f) { f.valor = f.sorteada ? s.entre(f.minimo, f.maximo) : f.minimo; };
    for (comandolab& c : lab.preparo)
        if (c.comtamanho) tira(c.tamanho);
    for (questao& q : lab.questoes) {
        // No test is needed here: a question without a size has a default faixa, which tira
        // resolves to its minimo.
        tira(q.tamanho);
        if (q.temdepois && q.depois.comtamanho) tira(q.depois.tamanho);
        if (q.temcomando && q.comando.comtamanho) tira(q.comando.tamanho);
    }
}

std::string escreveresultado(const resultado& r) {
    char hash[32];
    // The %016llx pads with zeros to the 16 digits that resultado1 insists on; with the prefix and
    // the terminator that is 25 bytes of the 32.
    std::snprintf(hash, sizeof hash, "fnv1a64:%016llx", static_cast<unsigned long long>(r.hash));
    std::string t =
        "{\n  \"format\": \"zuno-lab-result\",\n  \"version\": " + std::to_string(VERSAO) +
        ",\n  \"laboratorio\": {\"titulo\": " + textoseguro(r.titulo) + ", \"hash\": \"" + hash +
        "\"},\n  \"aluno\": ";
    t += r.temaluno ? textoseguro(r.aluno) : std::string("null");
    // The seed is written as a string because many JSON readers keep numbers as doubles, which are
    // exact only up to 2^53.
    t += ",\n  \"semente\": \"" + std::to_string(r.semente) + "\",\n  \"limits\": \"";
    t += r.limitesutf8 ? "utf-8" : "bytes";
    t += "\",\n  \"questoes\": [";
    for (std::size_t i = 0; i < r.questoes.size(); ++i) {
        const registroquestao& q = r.questoes[i];
        t += i == 0 ? "\n" : ",\n";
        t += "    {\"numero\": " + std::to_string(q.numero) + ", \"tipo\": " + textoseguro(q.tipo) +
             ",\n     \"pergunta\": " + textoseguro(q.pergunta) +
             ",\n     \"passos\": " + escrevepassos(q.passos, "     ") + ",\n     \"resposta\": ";
        // null depends on the verdict and not on the text, so an empty answer that was judged is
        // written as "" and stays distinct from a skipped question.
        t += q.veredito == "pulada" ? std::string("null") : textoseguro(q.resposta);
        t += ", \"esperada\": " + textoseguro(q.esperada) +
             ", \"veredito\": " + textoseguro(q.veredito) +
             ", \"pontos\": " + std::to_string(q.pontos) +
             ", \"valendo\": " + std::to_string(q.valendo) + "}";
    }
    // Without questions the bracket closes on the same line, giving "[]", to match the opening
    // written before the loop.
    t += r.questoes.empty() ? "],\n" : "\n  ],\n";
    t += "  \"pendentes\": " + escrevepassos(r.pendentes, "  ") +
         ",\n  \"pontos\": " + std::to_string(r.pontos) +
         ",\n  \"total\": " + std::to_string(r.total) + "\n}\n";
    return t;
}

// Follows the same steps as lelaboratorio, so a fault in the syntax and a fault in a field both
// end as one line in erro with r reset.
bool leresultado(const std::string& texto, resultado& r, std::string& erro) {
    r = resultado{};
    if (!conferejson(texto, erro)) return false;
    const json j = json::parse(texto, nullptr, false);
    leitura l(texto);
    if (!l.resultado1(j, r)) {
        erro = l.erro;
        r = resultado{};
        return false;
    }
    return true;
}

bool textolimpo(const std::string& s) {
    // Validity is settled first, so the scan with controleem runs only over well-formed text.
    if (!utf8valido(s)) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (controleem(s, i, true)) return false;
    return true;
}

bool alunovalido(const std::string& nome) {
    // The first test refuses both an empty name and one of spaces and tabs alone. The count comes
    // last, after textolimpo has accepted the text.
    return nome.find_first_not_of(" \t") != std::string::npos && textolimpo(nome) &&
           contacaracteres(nome, true) <= MAX_ALUNO;
}

// A quick look without parsing: `inicio` need only reach as far as the format's name. The closing
// quote in the pattern keeps a result file, whose format is "zuno-lab-result", from passing for a
// lab.
bool parecelaboratorio(const std::string& inicio) {
    std::size_t p = inicio.find_first_not_of(" \t\r\n");
    // A byte-order mark is not in the set of blanks, so the search for the brace starts again
    // after its 3 bytes.
    if (inicio.compare(0, 3, "\xEF\xBB\xBF") == 0) p = inicio.find_first_not_of(" \t\r\n", 3);
    return p != std::string::npos && inicio[p] == '{' &&
           inicio.find("\"zuno-lab\"") != std::string::npos;
}

}  // namespace zuno
