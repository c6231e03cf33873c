#!/usr/bin/env bash
# Installs what is missing, checks the C++ files' format, builds Norvane and runs every test on
# SQLite and PostgreSQL; ends with the wall time of the build and of the tests and the five
# slowest test programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# Every C++ file as .clang-format leaves it: a file that is not fails the run, after the tests.
formatted=0
"$root/scripts/format-check.sh" || formatted=$?
started=$SECONDS
"$root/scripts/build.sh"
built=$SECONDS
build=${NORVANE_BUILD_DIR:-$root/build}

pgdir=$(mktemp -d /tmp/norvane-pg.XXXXXX)
# The test programs of this run build each database template once and share it, here and as
# databases of this run's own cluster; both go when the run ends.
templates=$(mktemp -d /tmp/norvane-templates.XXXXXX)
cleanup() { "$root/scripts/pg.sh" stop "$pgdir"; rm -rf "$pgdir" "$templates"; }
trap cleanup EXIT
eval "$("$root/scripts/pg.sh" start "$pgdir")"
export NORVANE_REQUIRE_PG=1 QT_QPA_PLATFORM=offscreen NORVANE_TEST_TEMPLATES=$templates

# Database tests mostly wait on their server, so CTest runs twice as many jobs as there are
# cores; a test without a database counts as two jobs (PROCESSORS), so those never outnumber
# the cores.
cd "$build"
log=$build/Testing/test-run.log
mkdir -p "$build/Testing"
status=0
ctest --output-on-failure --no-tests=error -j "${NORVANE_TEST_JOBS:-$(($(nproc) * 2))}" "$@" \
    | tee "$log" || status=$?
tested=$SECONDS

echo
echo "Build: $((built - started)) s; tests: $((tested - built)) s (wall time)"
echo "Slowest test programs:"
# awk reads every line: a reader that stops early (head) would end sort with SIGPIPE, which
# pipefail and -e would turn into the run's failure.
sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/p' "$log" \
    | sort -rn | awk 'NR <= 5 { printf "  %8.2f s  %s\n", $1, $2 }'
# The run's count, last, in the plain form every reader of a test run knows.
summary=$(sed -nE 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/p' "$log" | tail -1)
if [ -n "$summary" ]; then
    read -r failed total <<<"$summary"
    echo "$((total - failed)) passed, $failed failed"
fi
[ "$status" -ne 0 ] || status=$formatted
exit "$status"
