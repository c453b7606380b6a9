#!/bin/bash
# Builds the fuzz targets of the options reader, the score loader and the replay
# reader (with the game playing what it parses) with clang in
# their own build folder and runs each for a bounded number of inputs, starting
# from the committed seed corpus and dictionary (new finds go to a scratch folder).
#   tests/fuzz/run.sh                                   200,000 inputs each (CI)
#   FIZZWICK_FUZZ_RUNS=10000000 tests/fuzz/run.sh       the long run
# FUZZ_BUILD_DIR (default build-fuzz) and JOBS (default 2) change where and how it builds.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${FUZZ_BUILD_DIR:-build-fuzz}
runs=${FIZZWICK_FUZZ_RUNS:-200000}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DFIZZWICK_FUZZ=ON -DFIZZWICK_TESTS=OFF \
    -DFIZZWICK_ASSETGEN=OFF -DFIZZWICK_WERROR=ON >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target fuzz_options fuzz_score fuzz_replay

status=0
for target in options score replay; do
    scratch=$(mktemp -d)
    echo "== fuzz_$target: $runs inputs"
    # The targets change into a folder of their own, so every path given is absolute.
    if ! "$build/tests/fuzz/fuzz_$target" -runs="$runs" -max_len=4096 -print_final_stats=1 \
            -dict="$root/tests/fuzz/$target.dict" -artifact_prefix="$root/$build/fuzz_$target-" \
            "$scratch" "$root/tests/fuzz/corpus/$target" 2>"$root/$build/fuzz_$target.log"; then
        tail -n 40 "$root/$build/fuzz_$target.log"
        echo "== FAILED: fuzz_$target (input kept as $build/fuzz_$target-*)"
        status=1
    fi
    grep -E '^(#[0-9]+.*DONE|Done|stat::number_of_executed_units)' "$root/$build/fuzz_$target.log" || true
    rm -rf "$scratch"
done
exit $status
