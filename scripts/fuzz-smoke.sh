#!/usr/bin/env bash
# The fuzzing step of the test command: builds the targets of tests/fuzz with clang,
# libFuzzer, AddressSanitizer and UBSan in a build folder of their own (only the libraries
# they need), then runs each one over its seed corpus and kept findings and explores from a
# fixed seed for a fixed number of inputs (the HTTP client runs its seeds and findings
# only). The same commit gives the same verdict every time: nothing here depends on the
# clock or on a random seed. Open-ended exploration is scripts/fuzz.sh.
#   scripts/fuzz-smoke.sh [build-folder] [--dos-veces]
#       FUZZ_RUNS per target (default 1000; the slow targets run a fraction of it).
#       --dos-veces: the whole step runs a second time from a copy of the targets and seeds
#       in a folder of another path length, and the figures of both runs must be the same.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
dos_veces=0
for arg in "$@"; do
    case "$arg" in
    --dos-veces) dos_veces=1 ;;
    *) build=$arg ;;
    esac
done
runs=${FUZZ_RUNS:-1000}
cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)"

# Addresses decide the order of hashes of pointers, and the engine takes compared values
# (pointers among them) as material for its mutations: the targets run without address
# randomisation (they fix Qt's hash seed themselves), and everything they see is the same
# from one run, checkout, build folder, user and date to the next: the program, its seeds,
# its scratch folder and its artifacts at one fixed place, the same arguments and a fixed
# environment. The fixed place is taken by one run at a time.
fijo=(setarch "$(uname -m)" -R)
if ! "${fijo[@]}" true 2>/dev/null; then
    echo "setarch -R is not allowed here: the figures may vary from run to run" >&2
    fijo=()
fi
lugar=/tmp/qlm-fuzz-smoke
cerrojo=/tmp/qlm-fuzz-smoke.lock
# A shared folder: the lock is ours or it is not used, and a run holding it too long is said.
if [ -L "$cerrojo" ] || { [ -e "$cerrojo" ] && [ ! -O "$cerrojo" ]; }; then
    echo "$cerrojo is a link or belongs to another user: not used" >&2
    exit 1
fi
exec 9>>"$cerrojo"
if ! flock -w 1800 9; then
    echo "another fuzzing step has held $lugar for 30 minutes; giving up" >&2
    exit 1
fi

# pasada FOLDER-OF-TARGETS FOLDER-OF-SEEDS FIGURES-FILE FOLDER-OF-LOGS
pasada() {
    local targets=$1 fuzzdir=$2 cifras=$3 registros=$4
    mkdir -p "$registros/artifacts"
    : >"$cifras"
    for corpus in "$fuzzdir"/corpus/*/; do
        target=$(basename "$corpus")
        regressions=$fuzzdir/regressions/$target
        rm -rf "$lugar"
        mkdir -m 700 "$lugar"
        mkdir -m 700 "$lugar/semillas" "$lugar/trabajo" "$lugar/nuevas" "$lugar/tmp" \
            "$lugar/runtime" "$lugar/artefactos"
        ln "$targets/$target" "$lugar/$target" 2>/dev/null || cp "$targets/$target" "$lugar/$target"
        cp -r "$corpus" "$lugar/semillas/corpus"
        [ -d "$regressions" ] && cp -r "$regressions" "$lugar/semillas/regressions"
        # The seeds go in as one list in the order of their names: the engine sorts them by
        # size only, so inputs of one size would otherwise run in the order the folder lists
        # them, which differs from one checkout to another.
        # The list ends without a line break: the engine would take one as part of the last
        # name and skip that file without a word.
        (cd "$lugar" && find semillas -type f | LC_ALL=C sort | sed "s|^|$lugar/|" |
            paste -sd, - | tr -d '\n' >"$lugar/semillas.txt")
        # The engine counts the files it could read and that hold something (it runs the
        # empty input on its own anyway): fewer than this means some never ran.
        listed=$(find "$lugar/semillas" -type f -size +0c | wc -l)
        # The targets that unpack packages or write lists, menus, settings, the key store or
        # reports to disk run far fewer inputs a second.
        # The HTTP client reads what its loopback server sends in as many pieces as the
        # system hands over (before or after the server's close, progress reported once or
        # twice): the machine decides that, so exploring it could not give the same figures
        # twice. Here it runs its seeds and kept findings only, without the engine's leak
        # check between inputs (it runs an input again when that thread's allocations are not
        # all freed yet); scripts/fuzz.sh explores it.
        extra=()
        case "$target" in
        fuzz_paquete | fuzz_listas) n=$((runs / 10)) ;;
        fuzz_menu | fuzz_conf | fuzz_registro | fuzz_respuesta_envio) n=$((runs / 4)) ;;
        fuzz_http) n=0 extra=(-detect_leaks=0) ;;
        *) n=$runs ;;
        esac
        echo "== $target ($n runs)"
        status=0
        # New inputs go to the scratch folder "nuevas": the committed seeds stay as they are.
        # One worker and -seed keep the run the same from one time to the next; -reload=0
        # keeps the clock out of it (the engine would otherwise read its folder again every
        # second, so a slow machine would take another road).
        (cd "$lugar" && env -i PATH=/usr/bin:/bin HOME="$lugar" TMPDIR="$lugar/tmp" LANG=C.UTF-8 \
            XDG_RUNTIME_DIR="$lugar/runtime" QLM_FUZZ_CARPETA="$lugar/trabajo" \
            ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            "${fijo[@]}" "$lugar/$target" -seed=1 -runs="$n" -reload=0 "${extra[@]}" -timeout=60 \
            -rss_limit_mb=2048 -artifact_prefix="$lugar/artefactos/" -print_final_stats=1 \
            -seed_inputs="@$lugar/semillas.txt" "$lugar/nuevas") 2>"$registros/$target.log" ||
            status=$?
        for a in "$lugar"/artefactos/*; do
            [ -e "$a" ] && mv "$a" "$registros/artifacts/$target-$(basename "$a")"
        done
        rm -rf "$lugar"
        grep -E "^(stat::number_of_executed_units|stat::new_units_added)" "$registros/$target.log" |
            tee -a "$cifras" || true
        if [ "$status" -ne 0 ]; then
            tail -n 40 "$registros/$target.log" >&2
            echo "$target failed; see $registros/$target.log and $registros/artifacts/" >&2
            exit "$status"
        fi
        read=$(sed -n 's/^INFO: seed corpus: files: \([0-9]*\) .*/\1/p' "$registros/$target.log" |
            head -n 1)
        echo "seed files read: ${read:-0} of $listed"
        if [ "${read:-0}" -ne "$listed" ]; then
            echo "$target read ${read:-0} of its $listed seed files and kept findings" >&2
            exit 1
        fi
        echo "$target $read" >>"$cifras"
    done
}

primeras=$(mktemp)
segundas=$(mktemp)
otra=$(mktemp -d)
trap 'rm -rf "$primeras" "$segundas" "$otra"' EXIT
pasada "$build" tests/fuzz "$primeras" "$build"
if [ "$dos_veces" -eq 1 ]; then
    # The same targets and seeds from a folder whose path is of another length: the figures
    # may depend on neither the folder nor the run.
    copia=$otra/una/carpeta/de/otra/longitud
    mkdir -p "$copia/bin" "$copia/fuzz"
    for corpus in tests/fuzz/corpus/*/; do
        cp "$build/$(basename "$corpus")" "$copia/bin/"
    done
    cp -r tests/fuzz/corpus tests/fuzz/regressions "$copia/fuzz/"
    echo "== the same step again from $copia"
    pasada "$copia/bin" "$copia/fuzz" "$segundas" "$build/segunda" >/dev/null
    if ! diff -u "$primeras" "$segundas"; then
        echo "the fuzzing step gave other figures the second time, from another folder" >&2
        exit 1
    fi
    echo "the second run, from another folder, gave the same figures"
fi
