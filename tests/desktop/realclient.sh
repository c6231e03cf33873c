#!/usr/bin/env bash
# The real client on a desktop: norvane-server started headless on a fresh home with a store
# and an item, then for each language norvane-client under Xvfb (1366x768) with openbox: the
# login typed into its login box, the receiving voucher opened from the side menu, a line
# entered with the keyboard (store, F12, F4, item, Enter, F12), Esc, Esc; the line must be in
# the database. Screenshots of each step go to build/screenshots/desktop/.
#   realclient.sh            (NORVANE_BIN_DIR names the programs' folder)
set -euo pipefail
bin=${NORVANE_BIN_DIR:?NORVANE_BIN_DIR names the folder of the programs}
# Without the desktop tools (openbox, xdotool and imagemagick, installed by hand) the test is skipped.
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

port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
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

# A store and an item with its units, as the setup screens would have made them.
database=$(find "$work/server" -name '*.db' | head -1)
[ -n "$database" ] || { echo "no database in the server's home" >&2; exit 1; }
python3 - "$database" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1], timeout=30)
c.executescript('''
INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES (1, 'المخزن الرئيسي', 'Main store');
INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (1, 'حبة', 'Piece'), (2, 'كرتون', 'Box');
INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy, Can_sell)
    VALUES ('AB-12X', 'ودجت', 'Widget', 1, 1, 1);
INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)
    VALUES ('AB-12X', 1, 1, 0, 0), ('AB-12X', 2, 12, 0, 0);
''')
c.commit()
PY
export DATABASE=$database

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
