#!/usr/bin/env bash
# Builds the PDF form library's tests with AddressSanitizer and runs them with leak detection,
# so that a double free, a use after free or a leak in its object graphs fails the run.
# Usage: scripts/test-asan-pdfform.sh [build folder]   (default: build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-asan}
targets=(tst_pdfform tst_pdfform_documento)

cmake -S . -B "$build" -G Ninja -DQLM_ASAN=ON
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
ctest --test-dir "$build" -R '^tst_pdfform' --output-on-failure --no-tests=error
