#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps
# A compiler cache, where the machine has one, makes rebuilds of a fresh clone cheap.
# Paths are made relative to the clone, so a clone in another folder reuses it.
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
export QT_QPA_PLATFORM=offscreen
scripts/pg-temporario -- ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
