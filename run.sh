#!/usr/bin/env bash
# Installs what is missing, builds, starts the demo databases and runs the main tool.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [ -x scripts/demo ]; then
  eval "$(scripts/demo iniciar)"
fi
exec build/tarimo-retaguarda "$@"
