#!/bin/sh
# Faults of standard input and output, through the real program: one line on stderr, status 1,
# and nothing written after the fault.
# Usage: falha_es.sh ZUNO TRANSCRIPTS_DIR
set -u
zuno=$1
casos=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
falhas=0

# confere NAME STATUS EXPECTED_STDERR: compares the last run's status and stderr.
confere() {
    printf '%s\n' "$3" >"$tmp/esperado"
    if [ "$2" != 1 ] || ! cmp -s "$tmp/esperado" "$tmp/erro"; then
        echo "$1: status $2, stderr:"
        cat -A "$tmp/erro"
        falhas=1
    fi
}

# Every write fails. A long session that keeps writing still says so once and stops at once.
printf 'mapa\nver\n%.0s' $(seq 200) >"$tmp/sessao"
LC_ALL=C "$zuno" <"$tmp/sessao" >/dev/full 2>"$tmp/erro"
confere "stdout /dev/full" $? "zuno: write error: No space left on device"

# A closed pipe while SIGPIPE is ignored: the write fails with EPIPE instead of the signal.
# The reading end is opened and closed here, so that the pipe has no reader before zuno runs.
mkfifo "$tmp/cano"
(
    trap '' PIPE
    exec 3<>"$tmp/cano" 4>"$tmp/cano"
    exec 3<&-
    LC_ALL=C "$zuno" <"$tmp/sessao" >&4 2>"$tmp/erro"
    echo $? >"$tmp/rc"
)
confere "closed pipe, SIGPIPE ignored" "$(cat "$tmp/rc")" "zuno: write error: Broken pipe"

# A directory as stdin: the start-up and the first prompt reach stdout before the read fails,
# and no line end or anything else follows them.
LC_ALL=C "$zuno" </ >"$tmp/saida" 2>"$tmp/erro"
confere "stdin a directory" $? "zuno: read error: Is a directory"
if ! cmp -s "$casos/shell-startup-plain/out" "$tmp/saida"; then
    echo "stdin a directory: stdout differs from the start-up and one prompt:"
    cat -A "$tmp/saida"
    falhas=1
fi

exit $falhas
