#!/bin/sh
# Runs one transcript case through the real program, its stdout to a pipe, with the cases' fixed
# moment as its clock (and --echo when the case asks for it), and compares the bytes. The case's
# env is the program's whole environment beside PATH: without LC_ALL, LC_CTYPE or LANG it runs
# in the C locale.
# Usage: roda_transcrito.sh ZUNO CASE_DIR MOMENT
set -eu
zuno=$1
caso=$2
momento=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

ambiente=""
[ -f "$caso/env" ] && ambiente=$(cat "$caso/env")
eco=""
[ -f "$caso/echo" ] && eco=--echo

# shellcheck disable=SC2086
{ env -i PATH="$PATH" $ambiente "$zuno" --clock="$momento" $eco <"$caso/in"
  echo $? >"$tmp/rc"; } | cat >"$tmp/saida"

status=$(cat "$tmp/rc")
if [ "$status" != 0 ]; then
    echo "zuno ended with status $status"
    exit 1
fi
if ! cmp -s "$caso/out" "$tmp/saida"; then
    echo "case $(basename "$caso"): output differs"
    diff -u --label expected --label actual "$caso/out" "$tmp/saida" | cat -A | head -n 200
    exit 1
fi
