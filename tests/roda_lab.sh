#!/bin/sh
# Runs one lab case of tests/labs through the real program, in a folder of its own that holds a
# copy of the case's files, with the cases' fixed moment as its clock, and compares what it
# wrote byte for byte: stdout to a pipe (`out`), stderr (`err`, or nothing), the exit status
# (`status`, or 0), and each file of `depois/` with the file of that name that the run left.
# `args` holds the arguments, one a line; `env` the program's environment beside PATH, as for a
# transcript case; `in` is standard input.
# Usage: roda_lab.sh ZUNO CASE_DIR MOMENT
set -eu
zuno=$1
caso=$2
momento=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/pasta"
for f in "$caso"/*; do
    case $(basename "$f") in
        args | in | out | err | status | env | depois) ;;
        *) cp -R "$f" "$tmp/pasta/" ;;
    esac
done
set --
if [ -f "$caso/args" ]; then
    while IFS= read -r a; do set -- "$@" "$a"; done <"$caso/args"
fi
ambiente=""
[ -f "$caso/env" ] && ambiente=$(cat "$caso/env")
entrada=/dev/null
[ -f "$caso/in" ] && entrada=$caso/in

status=0
# shellcheck disable=SC2086
(cd "$tmp/pasta" && env -i PATH="$PATH" $ambiente "$zuno" --clock="$momento" "$@" \
    <"$entrada" >"$tmp/saida" 2>"$tmp/erro") || status=$?

falhas=0
difere() {  # WHAT EXPECTED ACTUAL
    cmp -s "$2" "$3" && return
    echo "case $(basename "$caso"): $1 differs"
    diff -u --label expected --label actual "$2" "$3" | cat -A | head -n 200
    falhas=$((falhas + 1))
}
esperado=0
[ -f "$caso/status" ] && esperado=$(cat "$caso/status")
if [ "$status" != "$esperado" ]; then
    echo "case $(basename "$caso"): exit status $status, expected $esperado"
    falhas=$((falhas + 1))
fi
difere stdout "$caso/out" "$tmp/saida"
if [ -f "$caso/err" ]; then difere stderr "$caso/err" "$tmp/erro"; else difere stderr /dev/null "$tmp/erro"; fi
if [ -d "$caso/depois" ]; then
    for f in "$caso"/depois/*; do
        nome=$(basename "$f")
        if [ -f "$tmp/pasta/$nome" ]; then difere "$nome" "$f" "$tmp/pasta/$nome"
        else echo "case $(basename "$caso"): the run left no $nome"; falhas=$((falhas + 1)); fi
    done
fi
[ "$falhas" = 0 ]
