#!/bin/sh
# Brings po/pt_BR.po up to date with the texts that the code marks for translation (traduz,
# traduzivel, falhaes): new texts come in untranslated, texts gone from the code are kept as
# obsolete ("#~") for a translator to reuse or drop. Run from anywhere; needs gettext.
# With --modelo, writes the template alone to standard output and changes nothing.
set -eu
cd "$(dirname "$0")/.."
modelo() {
    find commands platform shell views volume -name '*.cpp' ! -name '*_test.cpp' -o -name '*.h' |
        LC_ALL=C sort | xargs xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=traduz \
            --keyword=traduzivel --keyword=falhaes:1 --no-wrap --sort-by-file --add-location=file \
            --package-name=zuno --output=- | sed "s/charset=CHARSET/charset=ASCII/"
}
if [ "${1-}" = --modelo ]; then modelo; exit 0; fi
t=$(mktemp)
trap 'rm -f "$t"' EXIT
modelo >"$t"
msgmerge --quiet --update --backup=none --no-wrap --no-fuzzy-matching --add-location=file po/pt_BR.po "$t"
