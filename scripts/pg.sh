#!/usr/bin/env bash
# Starts a private PostgreSQL 15 cluster for tests and prints the environment that reaches it.
#   eval "$(scripts/pg.sh start DIR)"   starts (or reuses) a cluster under DIR
#   scripts/pg.sh stop DIR              stops it
# The cluster listens on 127.0.0.1 and a socket in DIR, with password authentication over TCP.
# The password goes to a 0600 pgpass file; nothing secret is passed on a command line.
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?cluster folder}
bin=/usr/lib/postgresql/15/bin
run_as=()
if [ "$(id -u)" -eq 0 ]; then
    run_as=(runuser -u postgres --)
fi
data="$dir/data"

# A free port from 20000-31999, below the kernel's range for outgoing connections' local ports,
# reserved as the test programs reserve theirs: a file named for the port in their lock folder,
# created only where none is (a program's own lock, live or stale, keeps the port from us), and
# held with flock until the server listens. Sets port and port_lock.
port_lock=
take_port() {
    local folder=${TMPDIR:-/tmp}/norvane-test-ports attempt
    mkdir -p "$folder"
    for attempt in $(seq 1000); do
        port=$((20000 + RANDOM % 12000))
        if (set -o noclobber; echo "$$" >"$folder/$port") 2>/dev/null; then
            exec 9<"$folder/$port"
            if flock -n 9 && python3 -c 'import socket,sys
socket.socket().bind(("127.0.0.1", int(sys.argv[1])))' "$port" 2>/dev/null; then
                port_lock=$folder/$port
                return
            fi
            exec 9<&-
            rm -f "$folder/$port"
        fi
    done
    echo "no free port for PostgreSQL" >&2
    exit 1
}
case "$cmd" in
start)
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
    port_file="$dir/port"
    if [ ! -f "$data/PG_VERSION" ]; then
        password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
        pwfile=$(mktemp)
        printf '%s\n' "$password" >"$pwfile"
        chmod 0644 "$pwfile"
        "${run_as[@]}" "$bin/initdb" -D "$data" -U postgres --pwfile="$pwfile" -E UTF8 \
            --locale=C.UTF-8 --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1
        rm -f "$pwfile"
        take_port
        echo "$port" >"$port_file"
        umask 077
        printf '*:*:*:postgres:%s\n' "$password" >"$dir/pgpass"
        chmod 0600 "$dir/pgpass"
        [ "$(id -u)" -eq 0 ] && chown root "$dir/pgpass"
        # Test databases live for seconds: no crash safety, and no background vacuum or analyze,
        # whose snapshots would keep a test's VACUUM from freeing the rows it deleted.
        cat >>"$data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir'
max_connections = 300
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 256MB
autovacuum = off
CONF
    fi
    port=$(cat "$port_file")
    if ! "${run_as[@]}" "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1; then
        "${run_as[@]}" "$bin/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 start \
            >/dev/null 9<&-
    fi
    # The server listens now: the port no longer needs its lock.
    if [ -n "$port_lock" ]; then
        rm -f "$port_lock"
        exec 9<&-
    fi
    echo "export NORVANE_PG_HOST=127.0.0.1 NORVANE_PG_PORT=$port NORVANE_PG_USER=postgres"
    echo "export NORVANE_PG_SOCKET_DIR=$dir PGPASSFILE=$dir/pgpass"
    ;;
stop)
    "${run_as[@]}" "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
