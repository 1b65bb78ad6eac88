#!/bin/sh
# Runs one transcript case through the real program, its stdout to a pipe, and compares the
# bytes. The case's fixed stamp "5/3/1999  09:07" stands for the moment of the run, read from
# the system clock before and after it (once more if a minute turned meanwhile).
# Usage: roda_transcrito.sh ZUNO CASE_DIR
set -eu
zuno=$1
caso=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

ambiente=""
[ -f "$caso/env" ] && ambiente=$(cat "$caso/env")

roda() {
    antes=$(env -i date '+%-d/%-m/%Y  %H:%M')
    # shellcheck disable=SC2086
    { env -i PATH="$PATH" LC_ALL=C $ambiente "$zuno" <"$caso/in"; echo $? >"$tmp/rc"; } | cat >"$tmp/saida"
    depois=$(env -i date '+%-d/%-m/%Y  %H:%M')
}
roda
[ "$antes" = "$depois" ] || roda

status=$(cat "$tmp/rc")
if [ "$status" != 0 ]; then
    echo "zuno ended with status $status"
    exit 1
fi
LC_ALL=C sed "s|5/3/1999  09:07|$antes|g" "$caso/out" >"$tmp/esperado"
if ! cmp -s "$tmp/esperado" "$tmp/saida"; then
    echo "case $(basename "$caso"): output differs"
    diff -u --label expected --label actual "$tmp/esperado" "$tmp/saida" | cat -A | head -n 200
    exit 1
fi
