// The numbers of a lab drawn for one student: the same on every machine and every build, so
// that a teacher can draw any student's again from the lab and the student's name or seed.
//
// The rule, which the manual gives in full so that it can be worked by hand:
//   - a name is first made plain (nomedoaluno): its ASCII letters in lower case, each run of
//     spaces and tabs one space, none at either end;
//   - its seed is FNV-1a of 64 bits over its bytes: h = 14695981039346656037, and for each byte
//     h = (h XOR byte) * 1099511628211, modulo 2^64;
//   - a seed given as a number (--seed=N) is the seed itself;
//   - the numbers are SplitMix64's from the seed: the state goes up by 0x9E3779B97F4A7C15 and
//     is mixed (proximo); a range [a, b] takes the next number v and is a + v mod (b - a + 1).
// Nothing here uses std::hash or a distribution of the standard library, whose results differ
// from one library to the next.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zuno {

// FNV-1a of 64 bits over the bytes of `texto`: "" -> 0xcbf29ce484222325, "a" ->
// 0xaf63dc4c8601ec8c. The lab's identity in a result is this hash of the lab file's bytes too.
uint64_t fnv1a64(std::string_view texto);

// "  Ana  SOUZA " -> "ana souza"; bytes above ASCII stay as they are.
std::string nomedoaluno(std::string_view nome);

// The seed of a student by name: fnv1a64(nomedoaluno(nome)).
uint64_t sementedonome(std::string_view nome);

// SplitMix64 (Steele, Lea and Flood, 2014): each call the next number of the sequence that
// `semente` starts. Seed 0 gives 0xe220a8397b1dcdaf first, then 0x6e789e6aa1b965f4.
class sorteio {
public:
    explicit sorteio(uint64_t semente) : estado(semente) {}
    uint64_t proximo();
    // A number from `minimo` to `maximo`, both included (minimo <= maximo): one number of the
    // sequence taken, even when they are equal.
    int64_t entre(int64_t minimo, int64_t maximo);

private:
    uint64_t estado;
};

}  // namespace zuno
