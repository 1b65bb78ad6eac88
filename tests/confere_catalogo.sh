#!/bin/sh
# The catalog and the code agree: every text that the code marks for translation has its
# translation in po/pt_BR.po, the catalog holds none that the code no longer marks, and every
# translation is ASCII, as the system's own texts are. msgfmt --check, at build time, has seen
# to the formats already.
# Usage: confere_catalogo.sh SOURCE_DIR
set -eu
cd "$1"
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
tools/catalogo.sh --modelo >"$t/zuno.pot"
falha=0
if ! msgcmp po/pt_BR.po "$t/zuno.pot" >"$t/saida" 2>&1; then
    cat "$t/saida"
    echo "texts without a translation: run tools/catalogo.sh and translate them in po/pt_BR.po"
    falha=1
fi
if grep -q 'this message is not used' "$t/saida"; then
    grep 'this message is not used' "$t/saida"
    echo "translations of texts that the code no longer marks: run tools/catalogo.sh"
    falha=1
fi
if LC_ALL=C grep -n '[^ -~]' po/pt_BR.po; then
    echo "a byte outside ASCII in po/pt_BR.po"
    falha=1
fi
exit $falha
