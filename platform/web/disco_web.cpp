// The files of a run in the web page, for the build compiled to WebAssembly: the disk holds one
// file, the volume's, which the page keeps (in its memory, and in the browser's storage when
// asked). The page starts every session with --volume and the file's name; main reads it from
// here before the banner and hands each save back here. There is no other program to lock it
// against, no folder, and no other file to read: the log goes to the page (editor_web.cpp).
//
// What the page must provide on its Module object (web/pagina.js), beside editor_web.cpp's:
//   volume                  the file's bytes (a Uint8Array), or null for none
//   guardavolume(bytes)     a save: the file is now `bytes` (a copy); returns false when the
//                           browser's storage refused to keep it
//   passo(json)             optional: the report of a step, a command that changed the volume
//                           (volume/relato.h: relatojson), as the command ends
#include <emscripten.h>

#include <cstddef>
#include <string>

#include "platform/arquivos/disco.h"
#include "platform/saida/idioma.h"

// clang-format off
EM_JS(int, zuno_tamanhovolume, (), {
    return Module.volume ? Module.volume.length : -1;
});

EM_JS(void, zuno_copiavolume, (char* destino), {
    HEAPU8.set(Module.volume, destino);
});

EM_JS(int, zuno_guardavolume, (const char* texto, std::size_t n), {
    return Module.guardavolume(HEAPU8.slice(texto, texto + n)) ? 1 : 0;
});

EM_JS(void, zuno_mostrapasso, (const char* texto, std::size_t n), {
    if (Module.passo) Module.passo(new TextDecoder().decode(HEAPU8.subarray(texto, texto + n)));
});
// clang-format on

// The descriptor of the session's log, which the page's writes take (editor_web.cpp).
extern const int REGISTRO;

namespace zuno {

int abrearquivo(const std::string&, std::string& texto, std::string& erro) {
    texto.clear();
    int n = zuno_tamanhovolume();
    if (n < 0) return 0;
    if (static_cast<std::size_t>(n) > MAX_ARQUIVO) {
        erro = formata(traduz("larger than %zu MiB, no volume is"), MAX_ARQUIVO >> 20);
        return -1;
    }
    texto.assign(static_cast<std::size_t>(n), '\0');
    if (n > 0) zuno_copiavolume(&texto[0]);
    return 1;
}

gravacao gravaarquivo(const std::string& texto, std::string& erro) {
    if (zuno_guardavolume(texto.data(), texto.size())) return gravacao::FEITA;
    erro = traduz("the browser's storage refused it (full, or turned off)");
    return gravacao::FALHOU;
}

// The page starts no session from a second file: what it reads is its one volume.
std::vector<lido> learquivos(const std::vector<std::string>& nomes) {
    std::vector<lido> r(nomes.size());
    for (lido& l : r) l.estado = abrearquivo("", l.texto, l.erro);
    return r;
}

lido learquivo(const std::string& nome) { return learquivos({nome})[0]; }

// The page keeps no file of its own for a lab's result, nor reads a second one beside it.
int abreresultado(const std::string&, std::string& texto, std::string& erro) {
    texto.clear();
    erro = traduz("the page keeps no file but its volume");
    return -1;
}

gravacao gravaresultado(const std::string&, std::string& erro) {
    erro = traduz("the page keeps no file but its volume");
    return gravacao::FALHOU;
}

void fecharesultado() {}

lido leaolado(const std::string&, const std::string& nome, std::string& caminho) {
    caminho = nome;
    lido l;
    l.estado = -1;
    l.erro = traduz("the page keeps no file but its volume");
    return l;
}

bool mesmoarquivo(const std::string&, const std::string&) { return false; }

bool arquivoperdido() { return false; }  // the page's file is its own

void fechaarquivo() {}

void desfazarquivo() {}

// The page's log is its own: whatever the name, the bytes go to the page.
bool aceitaregistro(const std::string&, const std::vector<int>&, const std::vector<const char*>&,
                    const std::string&, bool (*)(const std::string&), std::string&) {
    return true;
}

int criaregistro(const std::string&, std::string&) { return REGISTRO; }

bool passosnapagina() { return true; }

void mostrapasso(const std::string& relato) { zuno_mostrapasso(relato.data(), relato.size()); }

}  // namespace zuno
