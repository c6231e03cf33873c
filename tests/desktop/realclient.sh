#!/usr/bin/env bash
# The real client on a desktop: norvane-server started headless on a fresh home, then for each
# language norvane-client under Xvfb (1366x768) with openbox, logged in through its login box
# with the keyboard only. Screenshots of the login box and of the main window go to
# build/screenshots/desktop/. Fails when the client does not come up or the login is refused.
#   realclient.sh            (NORVANE_BIN_DIR names the programs' folder)
set -euo pipefail
bin=${NORVANE_BIN_DIR:?NORVANE_BIN_DIR names the folder of the programs}
# Without the desktop tools (scripts/setup.sh installs them) the test is skipped.
for tool in Xvfb openbox xdotool import python3; do
    command -v "$tool" >/dev/null || { echo "no $tool here: skipped"; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
shots=$(cd "$bin/.." && pwd)/screenshots/desktop
mkdir -p "$shots"
work=$(mktemp -d "${TMPDIR:-/tmp}/norvane-desktop.XXXXXX")
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
tcp=$(port)
http=$(port)
mkdir -p "$work/server"
printf '[Port]\nTCP=%s\nHTTP=%s\n' "$tcp" "$http" >"$work/server/norvane-server.ini"
env -u DISPLAY -u QT_QPA_PLATFORM "$bin/norvane-server" --headless --home "$work/server" \
    >"$work/server.out" 2>&1 &
server=$!
for _ in $(seq 600); do
    grep -q "Schema upgrade" "$work/server/norvane-server.LOG" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || { cat "$work/server.out" >&2; exit 1; }
    sleep 0.1
done

for lang in en ar; do
    home=$work/client-$lang
    mkdir -p "$home"
    gui=0
    [ "$lang" = ar ] && gui=1
    printf '[Global]\nGUI=%s\n[Connection]\nType=1\nHost=127.0.0.1\nTCP=%s\n' "$gui" "$tcp" \
        >"$home/norvane-client.ini"
    NORVANE_HOME=$home CLIENT_LANG=$lang SHOTS=$shots \
        bash "$here/../support/xvfb-run.sh" -screen 0 1366x768x24 -- \
        bash "$here/realclient-session.sh" "$bin/norvane-client" "$home"
done
echo "screenshots in $shots"
