/*
 * Turns a student's name into a seed and a seed into a repeatable sequence: the plain name is
 * hashed, and the hash starts the state that each draw advances.
 */
#include "volume/sorteio.h"

namespace zuno {

uint64_t fnv1a64(std::string_view texto) {
    uint64_t h = 14695981039346656037ull;
    for (char c : texto) {
        // Unsigned first, or a byte above 0x7F would sign-extend into h where char is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string nomedoaluno(std::string_view nome) {
    std::string r;
    bool espaco = false;
    for (char c : nome) {
        if (c == ' ' || c == '\t') {
            // A blank only waits here for the next character, so trailing ones are never written.
            espaco = !r.empty();
            continue;
        }
        if (espaco) r += ' ';
        espaco = false;
        r += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return r;
}

uint64_t sementedonome(std::string_view nome) { return fnv1a64(nomedoaluno(nome)); }

uint64_t sorteio::proximo() {
    estado += 0x9E3779B97F4A7C15ull;
    uint64_t z = estado;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int64_t sorteio::entre(int64_t minimo, int64_t maximo) {
    // The span in unsigned arithmetic: from INT64_MIN to INT64_MAX it wraps to 0, every number.
    const uint64_t vao = static_cast<uint64_t>(maximo) - static_cast<uint64_t>(minimo) + 1;
    const uint64_t v = proximo();
    // For 3 to 7 vao is 5, so v = 13 gives 3 + 3 = 6.
    return static_cast<int64_t>(static_cast<uint64_t>(minimo) + (vao == 0 ? v : v % vao));
}

}  // namespace zuno
