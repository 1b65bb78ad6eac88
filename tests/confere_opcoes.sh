#!/bin/sh
# The options that `zuno --help` lists are the options that the manual's OPTIONS section
# describes, each with the same short and long names and the same argument: an option added,
# renamed or dropped in one of them and not in the other fails here.
# Usage: confere_opcoes.sh ZUNO PAGE
set -eu
zuno=$1
pagina=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# grupos: each option as one line of its names, "-i --interactive" or "--clock=WHEN", read from
# fields where a name is "-x", "-x,", "--name", "--name=ARG" or "--name=" followed by ARG.
# A bare "--name" after "--name=ARG" in the same line is the same option's other spelling.
grupos() {
    awk '{
        g = ""; visto = ""
        for (i = 1; i <= NF; i++) {
            t = $i
            if (t !~ /^--?[A-Za-z]/) continue
            sub(/,$/, "", t)
            if (t ~ /=$/ && i < NF) t = t $(++i)
            n = t; sub(/=.*/, "", n)
            if (index(" " visto " ", " " n " ")) continue
            visto = visto " " n
            g = g (g == "" ? "" : " ") t
        }
        if (g != "") print g
    }' | LC_ALL=C sort
}

# --help: the option lines begin with blanks and a dash; the description follows the names.
LC_ALL=C "$zuno" --help >"$tmp/ajuda"
sed -n 's/^ \{1,\}\(-.*\)/\1/p' "$tmp/ajuda" |
    awk '{ s = ""; for (i = 1; i <= NF && $i ~ /^-/; i++) s = s " " $i; print s }' |
    grupos >"$tmp/da_ajuda"

# The manual: the tag line after each .TP of OPTIONS, with its font requests, font escapes and
# quotes taken out and \- read as a dash.
sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$pagina" |
    awk 'pega { print; pega = 0 } /^\.TP/ { pega = 1 }' |
    sed 's/^\.[A-Z]* //; s/\\f[BIRP]//g; s/\\-/-/g; s/"/ /g' |
    grupos >"$tmp/do_manual"

if [ ! -s "$tmp/da_ajuda" ]; then
    echo "no option found in the output of $zuno --help"
    exit 1
fi
if ! cmp -s "$tmp/da_ajuda" "$tmp/do_manual"; then
    echo "the options of --help (-) and of the manual's OPTIONS (+) differ:"
    diff -u --label help --label manual "$tmp/da_ajuda" "$tmp/do_manual"
    exit 1
fi
