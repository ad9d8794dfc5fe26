#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and gives each a short, bounded, seeded run from its
# seed corpus. A crash, a sanitizer report or a broken round trip fails the script.
# FUZZ_BUILD_DIR, FUZZ_RUNS and FUZZ_SECONDS may be set from outside.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD_DIR:-build-fuzz}
runs=${FUZZ_RUNS:-20000}
seconds=${FUZZ_SECONDS:-60}
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target json_reader_fuzz
# New inputs go to a scratch copy, so the run leaves the corpus in the repo as it was.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp fuzz/corpus/json_reader/* "$work"/
# libFuzzer stops at whichever bound comes first; its own closing "Done N runs" says how many ran.
"$build/json_reader_fuzz" -seed=1 -runs="$runs" -max_total_time="$seconds" -max_len=4096 \
  -dict=fuzz/json_reader.dict -artifact_prefix="$work/" "$work" 2> >(tee "$work/fuzz.log" >&2)
made=$(sed -n 's/^Done \([0-9][0-9]*\) runs.*/\1/p' "$work/fuzz.log" | tail -n 1)
echo "fuzz smoke: json_reader_fuzz ran ${made:-an unknown number of} inputs (bounds: $runs runs, $seconds s) without a crash"
