#!/usr/bin/env bash
# Runs a command on a private Xvfb display: xvfb-run -a guesses a free display number from the
# lock files, so two runs started at once can pick the same one; Xvfb chooses the display
# itself here (-displayfd) and reports it once it accepts clients.
#   xvfb-run.sh [Xvfb options] -- command [arguments]
set -euo pipefail
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    options+=("$1")
    shift
done
[ $# -gt 1 ] || { echo "usage: $0 [Xvfb options] -- command [arguments]" >&2; exit 2; }
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/norvane-xvfb.XXXXXX")
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -nolisten tcp "${options[@]}" 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
if ! read -r -t 60 display <"$dir/display"; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
status=0
DISPLAY=:$display "$@" || status=$?
exit "$status"
