#!/bin/sh
# Runs COMMAND with every core of the machine kept busy, one spinning loop per core (nproc), and
# gives its status. The loops end with COMMAND: killed by their ids, and waited for, when this
# script exits, and each one stops by itself once this script is gone, however it went.
# Usage: ocupado.sh COMMAND [ARG...]
set -u
lacos=
for _ in $(seq "$(nproc)"); do
    (while kill -0 $$ 2>/dev/null; do :; done) &
    lacos="$lacos $!"
done
trap 'kill $lacos 2>/dev/null; wait' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
"$@"
status=$?
exit $status
