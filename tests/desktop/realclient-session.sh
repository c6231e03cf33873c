#!/usr/bin/env bash
# One client session on the display of DISPLAY: openbox, the client, the login typed in, the
# screenshots, then the client closed. Run by realclient.sh.
set -euo pipefail
client=$1
home=$2
openbox >/dev/null 2>&1 &
wm=$!
"$client" --home "$home" >"$home/client.out" 2>&1 &
app=$!
finish() {
    kill "$app" 2>/dev/null || true
    kill "$wm" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap finish EXIT
shot() { import -window root "$SHOTS/$1_$CLIENT_LANG.png"; }
# The login box: the only window of the client until the login is done.
login=
for _ in $(seq 300); do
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
sleep 2
shot ReceivingVoucher
xdotool key Escape
sleep 0.3
xdotool key Escape
sleep 1
shot AfterEsc
kill -0 "$app" 2>/dev/null || { echo "the client ended" >&2; exit 1; }
