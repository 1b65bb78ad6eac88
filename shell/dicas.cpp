/*
 * Turns a command word into one hint line, keeping no state between calls. A lower-case copy of
 * the word is searched in the table from the top, and only then compared with the real command
 * words, so the first match decides. No match gives an empty string.
 */
#include "shell/dicas.h"

#include "shell/shell.h"

namespace zuno {

namespace {

struct dicatabela {
    std::string_view palavras;  // words of other shells, lower case, one space between them
    std::string_view dica;
};

const dicatabela dicas[] = {
    {"help man h ? info", "Dica: ajuda lista os comandos deste sistema."},
    {"ls dir ll", "Dica: verd lista um diretorio (verd docs); ajuda lista os comandos."},
    {"cd pwd", "Dica: nao ha diretorio atual, todo caminho parte da RAIZ (verd docs\\cartas)."},
    {"exit quit logout bye halt poweroff", "Dica: shutdown encerra o sistema."},
    {"cls", "Dica: clear limpa a tela."},
    {"mkdir md", "Dica: criad cria um diretorio (criad docs); ajuda lista os comandos."},
    {"rmdir rd", "Dica: deletad apaga um diretorio vazio; ajuda lista os comandos."},
    {"rm del erase", "Dica: deletaa apaga um arquivo; ajuda lista os comandos."},
    {"touch", "Dica: criaa cria um arquivo e pergunta o tamanho; ajuda lista os comandos."},
    {"tree", "Dica: arvore desenha os diretorios; ajuda lista os comandos."},
    {"cat type more less", "Dica: um arquivo aqui nao tem conteudo, so tamanho: verd o mostra."},
    {"df free du", "Dica: mapa mostra os granulos do disco; ajuda lista os comandos."},
    {"uname version", "Dica: ver mostra a versao."},
};

// Compares whole words: for "dir" in "ls dir ll", "ls" is dropped first, then "dir" matches. An
// empty palavra matches nothing as long as single spaces separate the words.
bool contem(std::string_view palavras, std::string_view palavra) {
    while (!palavras.empty()) {
        std::size_t espaco = palavras.find(' ');
        if (palavras.substr(0, espaco) == palavra) return true;
        // After the last word there is no space, and npos + 1 would wrap to 0 and repeat the same
        // text forever.
        palavras = espaco == std::string_view::npos ? "" : palavras.substr(espaco + 1);
    }
    return false;
}

}  // namespace

std::string dicapara(std::string_view palavra) {
    std::string minusculas(palavra);
    for (char& c : minusculas)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const dicatabela& d : dicas)
        if (contem(d.palavras, minusculas)) return std::string(d.dica);
    // A word already in lower case skips the command list: the hint would only tell the user to
    // type the same word again.
    if (minusculas != palavra)
        for (const palavracomando& c : palavrasdecomando())
            if (c.palavra == minusculas)
                return "Dica: os comandos se escrevem em minusculas: " + c.palavra + ".";
    return "";
}

}  // namespace zuno
