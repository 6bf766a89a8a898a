#!/usr/bin/env bash
# Open-ended fuzzing, for a developer before and after touching a parser: builds the targets
# like scripts/fuzz-smoke.sh and runs each for the given time from a random seed, a few at a
# time. New inputs and findings go to a scratch folder (printed at the end), never into the
# repository, and the script never fails the test command: it is not part of it.
#   scripts/fuzz.sh [seconds-per-target] [target...]     (default 600 s, every target)
# A finding is kept, once mended, by copying its file into tests/fuzz/regressions/<target>/,
# where every build replays it.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
build=${FUZZ_BUILD:-build-fuzz}
parallel=${FUZZ_JOBS:-3}
scratch=${FUZZ_SCRATCH:-$(mktemp -d -t qlm-fuzz.XXXXXX)}
cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null || exit 0
cmake --build "$build" -j "$(nproc)" || exit 0

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for corpus in tests/fuzz/corpus/*/; do
        targets+=("$(basename "$corpus")")
    done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
explore() {
    local target=$1 dir=$scratch/$1
    mkdir -p "$dir/corpus" "$dir/findings"
    local inputs=("tests/fuzz/corpus/$target")
    [ -d "tests/fuzz/regressions/$target" ] && inputs+=("tests/fuzz/regressions/$target")
    nice -n 10 "$build/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$dir/findings/" \
        "$dir/corpus" "${inputs[@]}" >"$dir/log" 2>&1
    local executed new
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log")
    new=$(sed -n 's/^stat::new_units_added: *//p' "$dir/log")
    echo "$target: ${executed:-?} executions, ${new:-?} new units, $(ls "$dir/findings" | wc -l) findings"
}

running=0
for target in "${targets[@]}"; do
    explore "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait
echo "Inputs and findings: $scratch"
exit 0
