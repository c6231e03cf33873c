#!/usr/bin/env bash
# Builds Norvane, starts the server on its embedded SQLite database in a fresh home and starts
# the client against it. Without a display the server runs in the foreground and says where it
# listens.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
bin=${NORVANE_BUILD_DIR:-$root/build}/bin
home=${NORVANE_HOME:-$(mktemp -d /tmp/norvane-home.XXXXXX)}
echo "Norvane home: $home"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin/norvane-server" --headless --home "$home"
fi
"$bin/norvane-server" --headless --home "$home" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 2
"$bin/norvane-client" --home "$home"
