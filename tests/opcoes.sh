#!/bin/sh
# The command line of the real program: each case runs zuno with its arguments and compares the
# exit status, stdout and stderr byte for byte.
# Usage: opcoes.sh ZUNO VERSION TRANSCRIPTS_DIR MOMENT (the transcripts' --clock)
set -u
zuno=$1
versao=$2
casos=$3
momento=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
falhas=0
export LC_ALL=C

falha() {
    echo "FAIL $nome: $1"
    falhas=$((falhas + 1))
}

# difere WHAT EXPECTED ACTUAL: a failure, with the differences, unless the files are equal.
difere() {
    cmp -s "$2" "$3" && return
    falha "$1 differs"
    diff -u --label expected --label actual "$2" "$3" | cat -A | head -n 40
}

# caso NAME STDIN STATUS STDOUT STDERR COMMAND...
# STDOUT and STDERR are files of the exact bytes expected, or - for nothing at all.
caso() {
    nome=$1 entrada=$2 esperado=$3 saida=$4 erro=$5
    shift 5
    "$@" <"$entrada" >"$tmp/saida" 2>"$tmp/erro"
    status=$?
    [ "$status" = "$esperado" ] || falha "exit status $status, expected $esperado"
    [ "$saida" = - ] && saida=/dev/null
    [ "$erro" = - ] && erro=/dev/null
    difere stdout "$saida" "$tmp/saida"
    difere stderr "$erro" "$tmp/erro"
}

relogio="--clock=$momento"
listagem=$casos/view-verd-layout   # a session whose listings show the fixed stamp 5/3/1999 09:07
eco=$casos/echo-session
printf 'zuno %s\nZUNO 99 Kernel 1.6.1\n' "$versao" >"$tmp/versao"
ajuda() { printf "Try '%s --help' for more information.\n" "$zuno"; }
# Every error line begins "zuno: ", whatever path the program was run by; the hint names it as run.
{ printf "zuno: unrecognized option '--frob'\n"; ajuda; } >"$tmp/longa"
{ printf "zuno: invalid option -- 'x'\n"; ajuda; } >"$tmp/curta"
{ printf "zuno: option '--clock' requires an argument\n"; ajuda; } >"$tmp/semvalor"
{ printf "zuno: extra operand 'b.txt'\n"; ajuda; } >"$tmp/outro"
{ printf "zuno: --volume needs a file name\n"; ajuda; } >"$tmp/semvolume"
{ printf "zuno: --from needs a file name\n"; ajuda; } >"$tmp/semorigem"
{ printf "zuno: --compare needs the volume to compare with 'e.json'\n"; ajuda; } >"$tmp/semaluno"
# Two volumes made by the program itself, a minute apart: a file's size and a directory differ.
printf 'criad a\ncriaa a\\x.txt\n600\n' |
    "$zuno" --clock='1999-03-05 09:07' --volume="$tmp/e.json" >/dev/null
printf 'criad a\ncriaa a\\x.txt\n700\ncriad b\n' |
    "$zuno" --clock='1999-03-05 09:08' --volume="$tmp/s.json" >/dev/null
printf 'a\\x.txt: tamanho 700, esperado 600\nsobra b\\\n' >"$tmp/difere"
{ printf 'a\\: data 5/3/1999 09:08:00.00, esperado 5/3/1999 09:07:00.00\n'
  printf 'a\\x.txt: tamanho 700, esperado 600\n'
  printf 'a\\x.txt: data 5/3/1999 09:08:00.00, esperado 5/3/1999 09:07:00.00\n'
  printf 'sobra b\\\n'; } >"$tmp/difere-datas"
printf 'zuno: %s: No such file or directory\n' "$tmp/nada.json" >"$tmp/semvol"
{ printf "zuno: --compare runs no session: --volume has nothing to do\n"; ajuda; } >"$tmp/semsessao"
{ printf "zuno: --dates goes with --compare\n"; ajuda; } >"$tmp/semcompara"
{ printf "zuno: --log needs a file name\n"; ajuda; } >"$tmp/semlog"
{ printf "zuno: --lab needs the student: --student=NAME or --seed=N\n"; ajuda; } >"$tmp/semaluno-lab"
{ printf "zuno: --student and --seed both pick the lab's numbers: give one\n"; ajuda; } >"$tmp/dois"
{ printf "zuno: --grade runs no session: --result has nothing to do\n"; ajuda; } >"$tmp/notasessao"
printf "zuno: invalid --seed '12x': give a whole number from 0 to 18446744073709551615\n" >"$tmp/semente"
printf "zuno: invalid --student 'a?[2Jb': give a name of up to 64 characters, none of them a control character\n" >"$tmp/nome"
printf "zuno: %s: No such file or directory\n" "$tmp/nada-lab.json" >"$tmp/semlab"
printf "zuno: cannot open '%s': No such file or directory\n" "$tmp/nada.txt" >"$tmp/nada"
printf "zuno: cannot open '%s': Is a directory\n" "$tmp" >"$tmp/pasta"
relogiomal() {
    printf "zuno: invalid --clock '%s': give 'YYYY-MM-DD HH:MM[:SS]' or '@SECONDS'\n" "$1"
}
relogiomal "1999-02-29 10:00" >"$tmp/datamal"
relogiomal "@12x" >"$tmp/segmal"
relogiomal "2023-03-26 02:30" >"$tmp/lacuna"
# Central Europe, spelled out so that no zone file is needed: 02:00 to 03:00 on the last Sunday
# of March does not exist there, while 02:30 on the last Sunday of October exists twice.
berlim='CET-1CEST,M3.5.0,M10.5.0/3'
sed 's|5/3/1999  09:07|29/10/2023  02:30|g' "$listagem/out" >"$tmp/duas"
sed 's|5/3/1999  09:07|5/3/1999  06:07|g' "$listagem/out" >"$tmp/brt"

caso version         /dev/null 0 "$tmp/versao" - "$zuno" --version
caso unknown-long    /dev/null 2 - "$tmp/longa" "$zuno" --frob
caso unknown-short   /dev/null 2 - "$tmp/curta" "$zuno" -x
caso clock-no-value  /dev/null 2 - "$tmp/semvalor" "$zuno" --clock
caso two-scripts     /dev/null 2 - "$tmp/outro" "$zuno" a.txt b.txt
caso volume-empty    /dev/null 2 - "$tmp/semvolume" "$zuno" --volume=
caso from-empty      /dev/null 2 - "$tmp/semorigem" "$zuno" --from=
caso compare-equal   /dev/null 0 - - "$zuno" --compare="$tmp/e.json" "$tmp/e.json"
caso compare-differ  /dev/null 1 "$tmp/difere" - "$zuno" --compare="$tmp/e.json" "$tmp/s.json"
caso compare-dates   /dev/null 1 "$tmp/difere-datas" - "$zuno" --dates --compare="$tmp/e.json" "$tmp/s.json"
caso compare-missing /dev/null 2 - "$tmp/semvol" "$zuno" --compare="$tmp/e.json" "$tmp/nada.json"
caso compare-alone   /dev/null 2 - "$tmp/semaluno" "$zuno" --compare=e.json
caso compare-session /dev/null 2 - "$tmp/semsessao" "$zuno" --compare=e.json --volume=v.json s.json
caso dates-alone     /dev/null 2 - "$tmp/semcompara" "$zuno" --dates
caso log-empty       /dev/null 2 - "$tmp/semlog" "$zuno" --log=
caso lab-no-student  /dev/null 2 - "$tmp/semaluno-lab" "$zuno" --lab=l.json
caso lab-two-seeds   /dev/null 2 - "$tmp/dois" "$zuno" --lab=l.json --seed=1 --student=ana
caso grade-session   /dev/null 2 - "$tmp/notasessao" "$zuno" --lab=l.json --grade --result=r.json a.json
caso lab-bad-seed    /dev/null 2 - "$tmp/semente" "$zuno" --lab=l.json --seed=12x
caso lab-bad-name    /dev/null 2 - "$tmp/nome" "$zuno" --lab=l.json "--student=$(printf 'a\033[2Jb')"
caso lab-missing     /dev/null 1 - "$tmp/semlab" "$zuno" --lab="$tmp/nada-lab.json" --student=ana
caso missing-script  /dev/null 1 - "$tmp/nada" "$zuno" "$tmp/nada.txt"
caso script-is-dir   /dev/null 1 - "$tmp/pasta" "$zuno" "$tmp"
caso script          /dev/null 0 "$listagem/out" - "$zuno" "$relogio" "$listagem/in"
caso script-dash     "$listagem/in" 0 "$listagem/out" - "$zuno" "$relogio" -
caso clock-seconds   "$listagem/in" 0 "$listagem/out" - "$zuno" '--clock=1999-03-05 09:07:59'
caso clock-epoch-utc "$listagem/in" 0 "$listagem/out" - env TZ=UTC "$zuno" --clock=@920624820
caso clock-epoch-brt "$listagem/in" 0 "$tmp/brt" - env TZ=BRT3 "$zuno" --clock=@920624820
caso clock-bad-day   "$listagem/in" 2 - "$tmp/datamal" "$zuno" '--clock=1999-02-29 10:00'
caso clock-bad-epoch "$listagem/in" 2 - "$tmp/segmal" "$zuno" --clock=@12x
caso clock-dst-gap   "$listagem/in" 2 - "$tmp/lacuna" env TZ="$berlim" "$zuno" '--clock=2023-03-26 02:30'
caso clock-dst-twice "$listagem/in" 0 "$tmp/duas" - env TZ="$berlim" "$zuno" '--clock=2023-10-29 02:30'
caso clock-dst-after "$listagem/in" 0 "$listagem/out" - env TZ="$berlim" "$zuno" "$relogio"
caso echo-script     /dev/null 0 "$eco/out" - "$zuno" --echo "$relogio" "$eco/in"

# --help: the usage on stdout, every option named.
nome=help
"$zuno" --help >"$tmp/saida" 2>"$tmp/erro" || falha "exit status $?"
[ -s "$tmp/erro" ] && falha "wrote to stderr"
[ "$(head -n 1 "$tmp/saida")" = "Usage: zuno [OPTION]... [SCRIPT]" ] || falha "no usage line"
for opcao in --echo --clock=WHEN --help --version --volume=FILE --from=FILE --compare=FILE \
             --dates --log=FILE --interactive --lab=FILE --student=NAME --seed=N --result=FILE \
             --grade; do
    grep -q -e "$opcao" "$tmp/saida" || falha "$opcao not named"
done

# On a terminal (script(1) gives one) none of these clears the screen or sends any escape.
for args in --help --version --frob; do
    nome="terminal $args"
    script -qec "'$zuno' $args" /dev/null </dev/null >"$tmp/tela" 2>&1
    grep -q 'zuno' "$tmp/tela" || falha "printed nothing"
    grep -q "$(printf '\033')" "$tmp/tela" && falha "sent an escape sequence"
done

# --echo with a terminal as stdin adds nothing: the terminal shows what is typed by itself.
# (stdout goes to a file, so only what zuno writes is there.)
nome="terminal --echo"
printf 'verd\nshutdown\n' | script -qec "'$zuno' --echo >'$tmp/saida'" /dev/null >/dev/null 2>&1
grep -q '^# Arquivo nao encontrado$' "$tmp/saida" || falha "the typed line was shown again"

# With no option the stamp is the moment of the run (read before and after, once more if a
# minute turned meanwhile), and nothing else changes.
nome=system-clock
for tentativa in 1 2; do
    antes=$(date '+%-d/%-m/%Y  %H:%M')
    "$zuno" <"$listagem/in" >"$tmp/saida"
    depois=$(date '+%-d/%-m/%Y  %H:%M')
    [ "$antes" = "$depois" ] && break
done
sed "s|5/3/1999  09:07|$antes|g" "$listagem/out" >"$tmp/agora"
difere stdout "$tmp/agora" "$tmp/saida"

[ "$falhas" = 0 ] || { echo "$falhas failure(s)"; exit 1; }
