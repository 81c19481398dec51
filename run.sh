#!/usr/bin/env bash
# Installs what is missing, builds, starts the demo databases and runs the main
# tool on them: the window PDV_MOV, or, with no display, the command-line check
# of every cash desk of the demo month.
set -euo pipefail
cd "$(dirname "$0")"

# Only the programs are built (tests and benchmarks are for ./test.sh and
# bench/), and quietly: nothing of the build mixes with the report on standard
# output; a failed build shows its log on standard error.
scripts/install-deps >&2
# The compiler cache, as ./test.sh uses it: the two scripts share their objects.
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
programas=()
for pasta in apps/*/; do programas+=("$(basename "$pasta")"); done
if ! cmake --build build --target "${programas[@]}" >build/run-build.log 2>&1; then
  cat build/run-build.log >&2
  exit 1
fi
# Assigned first: a demo that fails to start stops here (eval alone would not).
exporta=$(scripts/demo iniciar)
eval "$exporta"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  echo "Sem tela: conferência de todas as filiais e caixas do mês de demonstração" >&2
  exec build/tarimo-conferencia --todas --de 01/11/2026 --ate 30/11/2026
fi
exec build/tarimo-retaguarda "$@"
