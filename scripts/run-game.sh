#!/usr/bin/env bash
# Installs the build's packages, builds the game and opens it in a window. Arguments go to the
# game; `--headless [--seconds N] ...` runs it without a window, as the tests do. It builds in the
# same folder and configuration as test.sh (build/, BUILD_DIR to change it), so after the tests
# only what is missing is built.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD_DIR:-build}
headless=0
if [ "${1:-}" = "--headless" ]; then headless=1; shift; fi
if [ $headless -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-game.sh: no display; run headless with '$0 --headless --seconds 10' or in a virtual display with 'xvfb-run -a $0'" >&2
  exit 3
fi
target=$([ $headless -eq 1 ] && echo game || echo game_window)
./scripts/configure.sh "$build"
cmake --build "$build" --target "$target" -j "$(nproc)"
exec "$build/app/$target" "$@"
