#!/usr/bin/env bash
# Checks that every C++ file of the tree is as clang-format leaves it under the tree's
# .clang-format; names each file that is not and exits 1. With --fix, formats them in place.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v clang-format >/dev/null 2>&1; then
    echo "Format: clang-format is not installed (scripts/setup.sh installs it)." >&2
    exit 2
fi
files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z -- '*.cpp' '*.h'
    else
        find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -type f -print0
    fi
}
# clang-format names each file it would change in its warnings. Batches run in parallel; each
# prints its few names in one short write, so names of parallel batches never interleave.
mapfile -t bad < <(files | xargs -0 -n 32 -P "$(nproc)" sh -c \
    'out=$(clang-format --dry-run "$@" 2>&1 | sed -nE "s/^(.+\.(cpp|h)):[0-9]+:[0-9]+: (warning|error):.*/\1/p" | sort -u)
     [ -z "$out" ] || printf "%s\n" "$out"' sh | sort)
if [ ${#bad[@]} -eq 0 ]; then
    echo "Format: every C++ file is clean."
    exit 0
fi
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${bad[@]}"
    echo "Format: formatted ${#bad[@]} files."
    exit 0
fi
echo "Format: ${#bad[@]} files differ from .clang-format (scripts/format-check.sh --fix formats them):"
printf '  %s\n' "${bad[@]}"
exit 1
