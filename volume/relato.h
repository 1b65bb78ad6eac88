// The report of a step: what one command that changed the volume did to the granule table, from
// the allocator's own record (granulos.h: passoatual), with the command line as typed and the
// allocator's work in the shell's words. The log carries it behind --steps, one line a step, and
// the page's picture draws its steps from it.
//
//   criad docs             granulo 0 (primeiro livre)
//   criaa b.txt            granulos 1, 2, 6, 7 (primeiro livre, num buraco)
//   criad c                granulo 3 (primeiro livre, reusando o liberado no passo anterior)
//   deletaa nota           granulos 3, 4, 5 livres
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zuno {

struct relato {
    unsigned numero = 0;              // the step: 1 for the session's first change
    std::string linha;                // the command line as typed
    std::string entrada;              // the entry made or removed, as the shell writes its path
    bool diretorio = false;           // that entry is a directory
    long tamanho = -1;                // the bytes of a file made, or -1
    std::vector<int16_t> tomados;     // granules taken, in the order of their chain
    std::vector<int16_t> devolvidos;  // granules given back, in the order of their chain
    std::string palavras;             // what the allocator did, "granulos 1, 2 (primeiro livre)"
};

// The steps of one session, numbered from 1; it remembers what the step before gave back.
class relator {
public:
    // Turns the allocator's record on (granulos.h: passogran::ligado).
    relator();
    ~relator();
    relator(const relator&) = delete;
    relator& operator=(const relator&) = delete;

    // The report of the command `linha`, which has just changed the volume, from the allocator's
    // record, the parsed line (caminho.h) and the table as the command left it. "Num buraco": a
    // granule taken lies below one that was in use before the command; "reusando": it was given
    // back by the step before.
    relato relata(std::string_view linha);

    // Forgets what the allocator kept of a command that changed nothing.
    void esquece();

private:
    unsigned feitos = 0;
    std::vector<int16_t> anteriores;  // given back by the step before
};

// The report as the log's line, its line end included:
//   "--- passo 3: criaa b.txt: granulos 1, 2, 6, 7 (primeiro livre, num buraco)\n"
std::string relatolinha(const relato& r);

// The report as one line of JSON, for the page: {"step":3,"line":"criaa b.txt","entry":"b.txt",
// "dir":false,"size":2000,"taken":[1,2,6,7],"freed":[],"sectors_taken":[11,12,16,17],
// "sectors_freed":[],"words":"granulos 1, ..."} ("size" only for a file made). The command line
// and the entry are escaped as the volume file escapes a name (imagem.h: escapanome).
std::string relatojson(const relato& r);

}  // namespace zuno
