#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and gives each a short, bounded, seeded run from its
# seed corpus: the JSON reader, the preference store on arbitrary file bytes, the city loader
# with the resource reader, and the check of a saved navigation tile. A crash, a
# sanitizer report, a broken round trip or a lost save fails the script. The closing line says
# how many inputs each target actually ran (a time bound may end a run before FUZZ_RUNS).
# FUZZ_BUILD_DIR, FUZZ_RUNS and FUZZ_SECONDS (per target) may be set from outside.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD_DIR:-build-fuzz}
runs=${FUZZ_RUNS:-20000}
seconds=${FUZZ_SECONDS:-60}
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target json_reader_fuzz store_file_fuzz city_loader_fuzz nav_tile_fuzz
# New inputs go to scratch copies, so the run leaves the corpus in the repo as it was.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
summary=""
run() {  # target, max_len, extra libFuzzer flags...
    local target=$1 maxlen=$2
    shift 2
    mkdir -p "$work/$target"
    cp fuzz/corpus/"${target%_fuzz}"/* "$work/$target"/
    "$build/$target" -seed=1 -runs="$runs" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 \
        -artifact_prefix="$work/$target-" "$@" "$work/$target" 2>&1 | tee "$work/$target.log" | grep -v -e '^#' -e '^"' || true
    # libFuzzer exits non-zero on a finding; the pipeline hides it, so check its closing line.
    local done
    done=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$work/$target.log" | tail -1 || true)
    if [[ -z "$done" ]]; then
        echo "fuzz smoke: $target stopped without finishing its run" >&2
        exit 1
    fi
    summary+="$target $(echo "$done" | awk '{print $2" runs in "$5" s"}'), "
}
run json_reader_fuzz 4096 -dict=fuzz/json_reader.dict
run store_file_fuzz 8192
run city_loader_fuzz 4096 -dict=fuzz/json_reader.dict
run nav_tile_fuzz 8192
echo "fuzz smoke: ${summary%, } without a crash or a lost save"
