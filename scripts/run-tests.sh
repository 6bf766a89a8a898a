#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
build=${BUILD_DIR:-build-tests}
jobs=$(nproc)
# One build, and a checked one: every test and every program the tests start runs under
# AddressSanitizer and UBSan, and a leak fails the test too. -Og keeps the build short on
# two cores; the line tables are enough for the reports.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQLM_SKIP_DIRS="" \
    -DQLM_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG"
cmake --build "$build" -j "$jobs"
cmake --build "$build" --target format-check
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
# The same options for the tests registered without the project's helper (and their children).
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/cmake/lsan.supp:print_suppressions=0
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300

# The parsers and writers that outside bytes reach stay under fuzzing: a short run of each
# target, built apart with clang and libFuzzer.
if [ -x scripts/fuzz-smoke.sh ]; then
    # Twice, the second time from another folder: the figures must not vary.
    ./scripts/fuzz-smoke.sh "$build-fuzz" --dos-veces
fi
