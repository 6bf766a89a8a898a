#!/usr/bin/env bash
# Installs what is needed, builds, lays out the demo installation and starts the report
# editor on it (or, with --lanzador, the launcher), with the demo's server stand-ins
# (scripts/sesion-demo.sh: the demo ends when its last program closes).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
# A demo of this build that is still running keeps its programs, servers and log: nothing is
# installed, built or laid out under it.
if [ -e "$build/demo/.sesion.lock" ] && ! flock -n "$build/demo/.sesion.lock" true; then
    echo "A demo of $build is already running: use its windows, or close them (its servers" \
        "stop with its last program) before starting it again." >&2
    exit 1
fi

./scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQLM_SKIP_DIRS=""
# Only what the demo runs: its programs, libraries, server stand-ins and installation tree
# (target "demo"), not the tests and benchmarks. The first build takes some minutes.
echo "Building the demo (the first time takes some minutes)..."
cmake --build "$build" -j "$(nproc)" --target demo

exec ./scripts/sesion-demo.sh "$build" "$@"
