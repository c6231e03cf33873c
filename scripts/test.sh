#!/usr/bin/env bash
# Installs what is missing, builds Norvane and runs every test on SQLite and PostgreSQL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${NORVANE_BUILD_DIR:-$root/build}

pgdir=$(mktemp -d /tmp/norvane-pg.XXXXXX)
cleanup() { "$root/scripts/pg.sh" stop "$pgdir"; rm -rf "$pgdir"; }
trap cleanup EXIT
eval "$("$root/scripts/pg.sh" start "$pgdir")"
export NORVANE_REQUIRE_PG=1 QT_QPA_PLATFORM=offscreen

cd "$build"
ctest --output-on-failure --no-tests=error -j "${NORVANE_TEST_JOBS:-$(nproc)}" "$@"
