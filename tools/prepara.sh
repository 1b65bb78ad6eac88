#!/bin/sh
# Installs the Debian packages that zuno needs and that this machine lacks: those of the build
# and the program alone, or with --testes also those of every test. Nothing is installed when
# all of them are there; otherwise apt-get runs, through sudo when not root.
# Usage: tools/prepara.sh [--testes]
set -eu

# Build and run: the compiler, CMake, GNU readline for the line editor, nlohmann-json for the
# volume file.
programa="cmake make g++ libreadline-dev nlohmann-json3-dev gettext"
# Every test of `cmake --workflow --preset test` and of .ci/run; the web page's test builds
# the site with emscripten, runs `npm ci` and drives Chromium and Firefox ESR, whose fonts draw
# the page.
testes="libgtest-dev python3 python3-pyte python3-jsonschema groff-base bsdutils clang libclang-rt-14-dev
        valgrind time emscripten nodejs npm chromium firefox-esr fonts-dejavu-core clang-format"

case "${1-}" in
    "") pacotes=$programa ;;
    --testes) pacotes="$programa $testes" ;;
    *) echo "usage: tools/prepara.sh [--testes]" >&2; exit 2 ;;
esac

# A package is there when it is installed, or when an installed package provides it (a
# nodejs that carries its own npm, say).
fornecidos=$(dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null |
    sed -n 's/^install ok installed|//p' | tr ',' '\n' | sed 's/ *(.*//; s/^ *//')
falta=""
for p in $pacotes; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' ||
        printf '%s\n' "$fornecidos" | grep -qx "$p" ||
        falta="$falta $p"
done
[ -z "$falta" ] && exit 0

echo "tools/prepara.sh: installing$falta" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $falta
