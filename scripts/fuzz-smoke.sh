#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, libFuzzer, AddressSanitizer and UBSan in a
# build folder of their own (only the libraries they need), then runs each for a short time
# from its seed corpus. A crash or a broken invariant fails the run; the input that did it
# is kept in <build>/artifacts/.
#   scripts/fuzz-smoke.sh [build-folder]     FUZZ_SECONDS=20 per target by default
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-20}
cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)"

mkdir -p "$build/artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for corpus in tests/fuzz/corpus/*/; do
    target=$(basename "$corpus")
    # New inputs go to a scratch folder: the committed seeds stay as they are.
    scratch=$(mktemp -d)
    echo "== $target (${seconds}s)"
    status=0
    "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
        "$scratch" "$corpus" 2>"$build/$target.log" || status=$?
    rm -rf "$scratch"
    grep -E "^(stat::number_of_executed_units|stat::new_units_added)" "$build/$target.log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$build/$target.log"
        echo "$target failed; see $build/$target.log and $build/artifacts/" >&2
        exit "$status"
    fi
done
