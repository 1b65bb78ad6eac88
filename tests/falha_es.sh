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

# Input and output the same file: refused at the start, as cat refuses it, with nothing written.
# (Without the check every message is read back as a command; ulimit and timeout bound that.)
printf 'ver\nmapa\n' >"$tmp/s.txt"
cp "$tmp/s.txt" "$tmp/antes"
for forma in script stdin; do
    (
        cd "$tmp" || exit 1
        ulimit -f 2000
        if [ $forma = script ]; then
            LC_ALL=C timeout 10 "$zuno" s.txt >>s.txt 2>erro
        else
            LC_ALL=C timeout 10 "$zuno" <s.txt >>s.txt 2>erro
        fi
        echo $? >rc
    )
    nome=s.txt
    [ $forma = stdin ] && nome=-
    confere "input is output ($forma)" "$(cat "$tmp/rc")" "zuno: $nome: input file is output file"
    if ! cmp -s "$tmp/antes" "$tmp/s.txt"; then
        echo "input is output ($forma): the file changed"
        cp "$tmp/antes" "$tmp/s.txt"
        falhas=1
    fi
done

# A non-blocking stdin and stdout, as a parent may leave them: zuno waits for each to be ready
# (it is seen asleep, blocked, before the test writes or reads) and goes on to the same output as
# through ordinary pipes.
printf 'mapa\n%.0s' $(seq 2000) >"$tmp/mapas"
LC_ALL=C "$zuno" <"$tmp/mapas" >"$tmp/esperado"
LC_ALL=C /usr/bin/python3 - "$zuno" "$tmp/mapas" "$tmp/esperado" <<'EOF_PY' || falhas=1
import os, subprocess, sys, time
zuno, mapas, esperado = sys.argv[1:]

def dormindo(p):
    """True once the process sleeps (blocked in a wait); False if it has ended."""
    fim = time.monotonic() + 10
    while time.monotonic() < fim:
        if p.poll() is not None:
            return False
        with open("/proc/%d/stat" % p.pid) as f:
            if f.read().rsplit(")", 1)[1].split()[0] == "S":
                return True
        time.sleep(0.01)
    return False

entrada_l, entrada_e = os.pipe()
saida_l, saida_e = os.pipe()
os.set_blocking(entrada_l, False)
os.set_blocking(saida_e, False)
p = subprocess.Popen([zuno], stdin=entrada_l, stdout=saida_e, stderr=subprocess.PIPE)
os.close(entrada_l)
os.close(saida_e)
falhou = []
if not dormindo(p):  # waiting for its first line, on an empty pipe
    falhou.append("did not wait for its input")
with open(mapas, "rb") as f:
    try:
        os.write(entrada_e, f.read())  # 10 kB: fits the pipe
    except BrokenPipeError:
        falhou.append("ended before its input came")
os.close(entrada_e)
if not dormindo(p):  # its output, 600 kB, does not fit the pipe: it waits for the reader
    falhou.append("did not wait for its output")
saida = b""
while True:
    bloco = os.read(saida_l, 65536)
    if not bloco:
        break
    saida += bloco
erro = p.stderr.read()
p.wait()
with open(esperado, "rb") as f:
    if saida != f.read():
        falhou.append("output differs (%d bytes)" % len(saida))
if p.returncode != 0 or erro:
    falhou.append("status %d, stderr %r" % (p.returncode, erro))
for f in falhou:
    print("non-blocking stdin and stdout: " + f)
sys.exit(1 if falhou else 0)
EOF_PY

# --echo on one endless line (200 MB of NUL bytes): shown as it comes, in flat memory, then
# refused as too long.
pico=$(head -c 200000000 /dev/zero | LC_ALL=C /usr/bin/time -f %M "$zuno" --echo 2>&1 >"$tmp/eco" |
       tail -n 1)
if [ "$pico" -gt 150000 ]; then
    echo "--echo of a 200 MB line: peak memory $pico kB"
    falhas=1
fi
tamanho=$(wc -c <"$tmp/eco")
inicio=$(wc -c <"$casos/shell-startup-plain/out")
if [ "$tamanho" != $((inicio + 200000000 + 1 + 47 + 2)) ] ||
    [ "$(tail -c 50 "$tmp/eco" | tr -d '\0')" != "$(printf '\nErro: Linha muito longa (maximo 59 caracteres)\n#\n')" ]; then
    echo "--echo of a 200 MB line: $tamanho bytes, ending:"
    tail -c 60 "$tmp/eco" | cat -A
    falhas=1
fi

exit $falhas
