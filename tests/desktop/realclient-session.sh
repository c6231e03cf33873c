#!/usr/bin/env bash
# One client session on the display of DISPLAY: openbox, the client, the login typed in, a
# receiving line entered with the keyboard and checked in DATABASE, the screenshots, then the
# client closed. Run by realclient.sh.
set -euo pipefail
client=$1
home=$2
openbox >/dev/null 2>&1 &
wm=$!
# On the X display, whatever platform the test run chose for the other tests.
QT_QPA_PLATFORM=xcb "$client" --home "$home" >"$home/client.out" 2>&1 &
app=$!
finish() {
    kill "$app" 2>/dev/null || true
    kill "$wm" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap finish EXIT
shot() { import -window root "$SHOTS/$1_$CLIENT_LANG.png"; }
# Waits up to 30 s until the query on DATABASE counts at least the number wanted.
rows_at_least() {
    python3 - "$DATABASE" "$1" "$2" <<'PY'
import sqlite3, sys, time
for _ in range(300):
    c = sqlite3.connect(sys.argv[1], timeout=30)
    n = c.execute(sys.argv[2]).fetchone()[0]
    c.close()
    if n >= int(sys.argv[3]):
        sys.exit(0)
    time.sleep(0.1)
sys.exit(f"{n} rows of: {sys.argv[2]}; {sys.argv[3]} wanted")
PY
}
# Waits up to 30 s until the client shows a window as wide as the screen (the main window).
main_window_shown() {
    for _ in $(seq 300); do
        for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null || true); do
            width=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^WIDTH=//p')
            [ "${width:-0}" -ge 1000 ] && return 0
        done
        sleep 0.1
    done
    echo "no main window" >&2
    return 1
}
# The vouchers written so far: one per language run before this one.
before=0
[ "$CLIENT_LANG" = ar ] && before=1
# The login box: the only window of the client until the login is done.
login=
for _ in $(seq 600); do
    login=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | tail -1 || true)
    [ -n "$login" ] && break
    kill -0 "$app" 2>/dev/null || { cat "$home/client.out" >&2; exit 1; }
    sleep 0.1
done
[ -n "$login" ] || { echo "no client window" >&2; exit 1; }
sleep 1
shot Login
xdotool windowactivate --sync "$login" 2>/dev/null || true
xdotool type --delay 20 "Admin"
xdotool key Tab
xdotool type --delay 20 "807"
xdotool key Return
# Logged in: the client writes the name of the last login into its settings.
for _ in $(seq 300); do
    grep -qi "Admin" "$home/norvane-client.ini" && break
    kill -0 "$app" 2>/dev/null || { echo "client ended at the login" >&2; exit 1; }
    sleep 0.1
done
grep -qi "Admin" "$home/norvane-client.ini" || { echo "login not done" >&2; exit 1; }
main_window_shown
sleep 2
shot MainWindow
# The items group of the side menu, opened with the mouse where the menu stands in the language.
x=83
[ "$CLIENT_LANG" = ar ] && x=1282
xdotool mousemove "$x" 439 click 1
sleep 1
shot ItemsMenu
# The receiving voucher from that group, then Esc, Esc from the keyboard: it opens and closes.
x=269
[ "$CLIENT_LANG" = ar ] && x=1097
xdotool mousemove "$x" 107 click 1
sleep 3
shot ReceivingVoucher
# The header: store 1 typed where the focus stands, saved with F12.
xdotool type --delay 30 "1"
xdotool key F12
rows_at_least "SELECT COUNT(*) FROM Trans_a WHERE Store_id = 1" $((before + 1))
sleep 1
# The lines: a click into the grid, then F4, the item typed, Enter, F12.
x=540
[ "$CLIENT_LANG" = ar ] && x=818
xdotool mousemove "$x" 440 click 1
sleep 0.3
xdotool key F4
sleep 0.5
xdotool type --delay 30 "AB-12X"
xdotool key Return
sleep 0.5
xdotool key F12
rows_at_least "SELECT COUNT(*) FROM Trans_b WHERE Item_id = 'AB-12X'" $((before + 1))
sleep 1
shot ReceivingLine
xdotool key Escape
sleep 0.3
xdotool key Escape
sleep 1
shot AfterEsc
kill -0 "$app" 2>/dev/null || { echo "the client ended" >&2; exit 1; }
# The stocktaking sheet from the same group, for its picture.
menu=83 item=269
[ "$CLIENT_LANG" = ar ] && menu=1282 item=1097
xdotool mousemove "$menu" 439 click 1
sleep 1
xdotool mousemove "$item" 181 click 1
sleep 2
shot StocktakingSheet
# The line is in the database, once per language run so far.
python3 - "$DATABASE" "$CLIENT_LANG" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1], timeout=30)
lines = c.execute("SELECT COUNT(*) FROM Trans_b"
                  " WHERE Item_id = 'AB-12X' AND Unit_id = 1 AND Qty = 1").fetchone()[0]
wanted = 1 if sys.argv[2] == 'en' else 2
if lines != wanted:
    sys.exit(f"{lines} receiving lines of AB-12X, {wanted} wanted")
PY
