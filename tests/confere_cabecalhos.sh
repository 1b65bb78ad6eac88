#!/bin/sh
# Every header of the sources compiles alone, as the first include of a file of its own: none
# leans on what its includer happened to include before it, and no two include each other.
# Usage: confere_cabecalhos.sh COMPILER SOURCE_DIR
set -eu
compilador=$1
cd "$2"
erro=$(mktemp)
trap 'rm -f "$erro"' EXIT
falha=0
for h in $(find bench commands fuzz platform shell tests views volume -name '*.h' | LC_ALL=C sort); do
    if ! printf '#include "%s"\n' "$h" |
        "$compilador" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I. -x c++ - 2>"$erro"; then
        echo "$h does not compile alone:"
        head -n 5 "$erro"
        falha=1
    fi
done
exit $falha
