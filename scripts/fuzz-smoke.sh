#!/usr/bin/env bash
# The fuzzing step of the test command: builds the targets of tests/fuzz with clang,
# libFuzzer, AddressSanitizer and UBSan in a build folder of their own (only the libraries
# they need), then runs each one over its seed corpus and kept findings and explores from a
# fixed seed for a fixed number of inputs (the HTTP client runs its seeds and findings
# only). The same commit gives the same verdict every time: nothing here depends on the
# clock or on a random seed. Open-ended exploration is scripts/fuzz.sh.
#   scripts/fuzz-smoke.sh [build-folder]      FUZZ_RUNS per target (default 1000; the
#                                             slow targets run a fraction of it)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-fuzz}
runs=${FUZZ_RUNS:-1000}
cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)"

mkdir -p "$build/artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Addresses decide the order of hashes of pointers and so the road a run takes: the targets
# run with address randomisation off (they fix Qt's hash seed themselves).
fijo=(setarch "$(uname -m)" -R)
if ! "${fijo[@]}" true 2>/dev/null; then
    echo "setarch -R is not allowed here: the figures may vary from run to run" >&2
    fijo=()
fi
for corpus in tests/fuzz/corpus/*/; do
    target=$(basename "$corpus")
    regressions=tests/fuzz/regressions/$target
    # The seeds go in as one list in the order of their names: the engine sorts them by size
    # only, so inputs of one size would otherwise run in the order the folder lists them,
    # which differs from one checkout to another.
    # The list ends without a line break: the engine would take one as part of the last name
    # and skip that file without a word.
    seeds=$(mktemp)
    find "$corpus" $([ -d "$regressions" ] && echo "$regressions") -type f | LC_ALL=C sort |
        paste -sd, - | tr -d '\n' >"$seeds"
    # The engine counts the files it could read and that hold something (it runs the empty
    # input on its own anyway): fewer than this means some never ran.
    listed=$(find "$corpus" $([ -d "$regressions" ] && echo "$regressions") -type f -size +0c |
        wc -l)
    # New inputs go to a scratch folder: the committed seeds stay as they are. One worker
    # and -seed keep the run the same from one time to the next; -reload=0 keeps the clock
    # out of it (the engine would otherwise read its folder again every second, so a slow
    # machine would take another road).
    scratch=$(mktemp -d)
    # The targets that unpack packages or write lists, menus, settings, the key store or
    # reports to disk run far fewer inputs a second.
    # The HTTP client reads what its loopback server sends in as many pieces as the system
    # hands over (before or after the server's close, progress reported once or twice): the
    # machine decides that, so exploring it could not give the same figures twice.
    # Here it runs its seeds and kept findings only, without the engine's leak check between
    # inputs (it runs an input again when that thread's allocations are not all freed yet);
    # scripts/fuzz.sh explores it.
    extra=()
    case "$target" in
    fuzz_paquete | fuzz_listas) n=$((runs / 10)) ;;
    fuzz_menu | fuzz_conf | fuzz_registro | fuzz_respuesta_envio) n=$((runs / 4)) ;;
    fuzz_http) n=0 extra=(-detect_leaks=0) ;;
    *) n=$runs ;;
    esac
    echo "== $target ($n runs)"
    status=0
    "${fijo[@]}" "$build/$target" -seed=1 -runs="$n" -reload=0 "${extra[@]}" -timeout=60 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
        -seed_inputs="@$seeds" "$scratch" 2>"$build/$target.log" || status=$?
    rm -rf "$scratch" "$seeds"
    grep -E "^(stat::number_of_executed_units|stat::new_units_added)" "$build/$target.log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$build/$target.log"
        echo "$target failed; see $build/$target.log and $build/artifacts/" >&2
        exit "$status"
    fi
    read=$(sed -n 's/^INFO: seed corpus: files: \([0-9]*\) .*/\1/p' "$build/$target.log" | head -n 1)
    echo "seed files read: ${read:-0} of $listed"
    if [ "${read:-0}" -ne "$listed" ]; then
        echo "$target read ${read:-0} of its $listed seed files and kept findings" >&2
        exit 1
    fi
done
