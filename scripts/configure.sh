#!/usr/bin/env bash
# The one configuration of a build folder (default build/), shared by test.sh and run-game.sh so
# that either one reuses what the other built. GAME_SANITIZE=ON may be set from outside.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${BUILD_DIR:-build}}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_SANITIZE="${GAME_SANITIZE:-OFF}" \
  -DGAME_TESTS=ON -DGAME_BENCH=ON "${launcher[@]}" >/dev/null
