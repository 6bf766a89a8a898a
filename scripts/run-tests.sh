#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
build=${BUILD_DIR:-build-tests}
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQLM_SKIP_DIRS=""
cmake --build "$build" -j "$jobs"
cmake --build "$build" --target format-check
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300

# The PDF form library owns object graphs: its tests also run under AddressSanitizer.
if [ -x scripts/test-asan-pdfform.sh ]; then
    ./scripts/test-asan-pdfform.sh "$build-asan"
fi

# The parsers and writers that outside bytes reach stay under fuzzing: a short run of each
# target, built apart with clang and libFuzzer.
if [ -x scripts/fuzz-smoke.sh ]; then
    ./scripts/fuzz-smoke.sh "$build-fuzz"
fi
