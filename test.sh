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

# Again with every process, the server included, on a faked clock: a day up
# to 12 that differs from its month, so that a date read in the wrong order
# shows. TARIMO_SEM_RELOGIO_FALSO=1 skips this second run.
if [ -z "${TARIMO_SEM_RELOGIO_FALSO:-}" ]; then
  echo "== de novo com o relógio em 05/03/2027 (faketime) =="
  faketime -f '@2027-03-05 10:00:00' \
    scripts/pg-temporario -- ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
fi

# The Debian package of this tree, checked as a workstation would get it
# (scripts/verifica-pacote). TARIMO_SEM_PACOTE=1 skips it.
if [ -z "${TARIMO_SEM_PACOTE:-}" ]; then
  echo "== pacote Debian =="
  scripts/verifica-pacote build
fi
