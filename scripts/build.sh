#!/usr/bin/env bash
# Configures and builds Norvane into build/ (or $NORVANE_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NORVANE_BUILD_DIR:-$root/build}
jobs=${NORVANE_JOBS:-$(nproc)}
launcher=()
# A compiler cache, where the machine has one, makes rebuilds of several checkouts cheap.
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
    # Without these the compiler cache passes over every file built with a precompiled header.
    sloppy=pch_defines,time_macros,include_file_mtime,include_file_ctime
    export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-$sloppy}
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Optimised without debug information unless NORVANE_DEBUG_INFO=1; mold or lld links where present.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNORVANE_DEBUG_INFO="${NORVANE_DEBUG_INFO:-0}" "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" -j "$jobs"
