#!/usr/bin/env bash
# Installs the build's packages, builds everything (tests and benchmarks) and runs every test.
# BUILD_DIR and GAME_SANITIZE=ON may be set from outside.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD_DIR:-build}
./scripts/configure.sh "$build"
cmake --build "$build" -j "$(nproc)"
# A short, bounded fuzz run of the JSON reader (clang + libFuzzer) that must find no crash.
FUZZ_SECONDS=${FUZZ_SECONDS:-30} ./scripts/fuzz-smoke.sh
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
