// Formats that must not compile, one per value of CASO (tests/CMakeLists.txt compiles each and
// looks for the reason in the compiler's words); CASO 0 compiles, so that the others fail for
// their own reason and not for this file's.
#include <cstddef>
#include <cstdint>

#include "platform/saida/console.h"

namespace zuno {

void caso(const char* nome, long tamanho) {
#if CASO == 0
    printf("%-9s%6li %d%%\n"_f, nome, tamanho, 3);
    printf("%ld %ld %d\n"_f, 5, std::int32_t{6}, std::uint8_t{7});  // each held by a long
#elif CASO == 1
    printf(nome);  // not a literal: no format to compile
#elif CASO == 2
    printf("%x\n"_f, 255);  // a conversion the console does not write
#elif CASO == 3
    printf("%d\n"_f, nome);  // a text for a number
#elif CASO == 4
    printf("%s %ld\n"_f, nome, std::size_t{5});  // a long holds not every size_t
#elif CASO == 5
    printf("%s.%s\n"_f, nome);  // an argument short
#elif CASO == 7
    printf("[%d]\n"_f, 5, 2.5);  // an argument too many, of a kind no conversion takes
#elif CASO == 8
    printf("[%d]\n"_f, 4000000000u);  // unsigned: printf's %d would show it negative
#elif CASO == 9
    printf("[a\0b]\n"_f);  // a NUL inside: C would end the format there
#elif CASO == 10
    printf("Nao é possivel\n"_f);  // UTF-8 typed in a format: the system's é is \x82
#elif CASO == 6
    printf("%70000d\n"_f, 5);  // a width past what a field holds
#endif
    (void)nome;
    (void)tamanho;
}

}  // namespace zuno
