#!/bin/sh
# cmake --install puts the program in bin/ and its manual page in share/man/man1, and the
# installed program runs.
# Usage: instala.sh BUILD_DIR PAGE
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$1" --prefix "$tmp/usr" >/dev/null
"$tmp/usr/bin/zuno" --version | grep -qx 'ZUNO 99 Kernel 1.6.1'
cmp "$2" "$tmp/usr/share/man/man1/zuno.1"
