// The shell: start-up, the prompt and command loop, the tokenizer and the fixed screens.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/entrada/leitor.h"

namespace zuno {

const std::size_t MAX_LINHA = 59;  // characters of a command line

// The whole life of the system on one input: an empty volume, the cleared screen, the banner
// and welcome line, then prompt, read, split and run, line after line. Returns after a line
// whose command word is "shutdown", or at the end of input; then, when `entradaterminal`, a
// line end is written so that the user's own prompt starts on a new line.
// `aposcomando`, when given, is called with the command line as typed after every command line
// has run: tests check the volume there, and the reports of steps are made there
// (volume/relato.h).
//
// With `como.estrito` (--strict), a line whose command is refused (volume/caminho.h: recusado)
// ends the session when it comes from no keyboard: one line on stderr names the input (as
// `como.estrito` gives it, or "-" for standard input after the script), the line's number in it
// and the line, and true is returned.
//
// With `como.lab` (--lab), the lab's intro follows the welcome line, the lab puts its questions
// before the prompts, its words (questao, pula) are commands, and it is told of every line run
// (shell/aula.h).
class aula;
struct sessao {
    std::string_view aviso;         // a hint under the welcome line (rodasessao)
    const char* estrito = nullptr;  // the input's name, for --strict; null: no stop
    aula* lab = nullptr;            // the lab under way; null: none
};
using aposlinha = std::function<void(std::string_view linha)>;
bool rodashell(leitor& entrada, bool entradaterminal, const aposlinha& aposcomando = nullptr,
               const sessao& como = {});

// The same on the volume as it stands (read from a file, say), which is not emptied first.
// `como.aviso`, when given, is a hint shown under the welcome line (dica: on a terminal alone).
bool rodasessao(leitor& entrada, bool entradaterminal, const aposlinha& aposcomando = nullptr,
                const sessao& como = {});

// Runs one command line as the loop runs it: analisalinha, then its row of the table (a lab's
// words too, while one runs), a command's question read from `entrada`. `linha` must stay
// unchanged while the command runs.
void rodalinha(std::string_view linha, leitor& entrada);

// What a command word takes after it, as Tab completes it.
enum class argumento {
    NENHUM,      // nothing: whatever follows is ignored
    OPCIONAL,    // a path of directories that may be left out (verd)
    DIRETORIOS,  // a path whose last component is looked for among directories
    ALVO,        // the same, the last component being a directory the command acts on (deletad)
    ARQUIVOS,    // a path whose last component is looked for among directories and files
};

struct palavracomando {
    std::string palavra;
    argumento arg;
};

// The command words of the dispatch table, in its order, the empty word left out; while a lab
// runs, its words after them.
std::vector<palavracomando> palavrasdecomando();

// Splits a command line into comando, par_nome, par_ext and z (volume/caminho.h), which view
// the bytes of `com_l`: it must stay unchanged while they are read.
void analisalinha(std::string_view com_l);

void titulo();  // the coloured title banner, on the console
void ajuda();   // the help screen, on standard output
void versao();  // the version line, on standard output

}  // namespace zuno
