#!/usr/bin/env bash
# Installs the build's packages, builds the game and runs it headless. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD_DIR:-build-game}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_TESTS=OFF -DGAME_BENCH=OFF >/dev/null
cmake --build "$build" --target game -j "$(nproc)"
exec "./$build/app/game" "$@"
