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
echo "Server log:   $home/norvane-server.LOG (ports in section [Port] of $home/norvane-server.ini)"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    cat <<HOW
No display: the server runs here in the foreground (Ctrl+C stops it). On the default ports:
  curl -s -X POST -d '{"_parameters":[]}' http://127.0.0.1:8080/datasnap/rest/TMethodAdmin/GetVersion
  user "Admin", password "807" (change them in section [FirstAdmin] before the first start)
HOW
    exec "$bin/norvane-server" --headless --home "$home"
fi
"$bin/norvane-server" --headless --home "$home" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
# Wait (at most a minute) until the server listens and its database is ready.
for _ in $(seq 600); do
    grep -q "Schema upgrade" "$home/norvane-server.LOG" 2>/dev/null && break
    kill -0 $server 2>/dev/null || { echo "The server ended; see its log." >&2; exit 1; }
    sleep 0.1
done
"$bin/norvane-client" --home "$home"
