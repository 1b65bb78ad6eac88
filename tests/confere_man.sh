#!/bin/sh
# The manual page formats without a single groff warning, and names the program's version.
# Usage: confere_man.sh PAGE VERSION
set -eu
avisos=$(groff -man -ww -z "$1" 2>&1)
if [ -n "$avisos" ]; then
    echo "$avisos"
    exit 1
fi
if ! head -n 1 "$1" | grep -qF "\"zuno $2\""; then
    echo "the .TH line does not name zuno $2"
    exit 1
fi
