#!/usr/bin/env bash
# Installs what is needed, builds, lays out the demo installation and starts the report
# editor on it (or, with --lanzador, the launcher), with the demo's server stand-ins.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQLM_SKIP_DIRS=""
# Only what the demo runs: its programs, libraries, server stand-ins and installation tree
# (target "demo"), not the tests and benchmarks.
cmake --build "$build" -j "$(nproc)" --target demo

root="$build/demo/KORVENAT"
program="$root/QUELM07/QUELM07"
# --lanzador: start the family from the launcher, as a user would.
if [ "${1:-}" = "--lanzador" ]; then
    shift
    program="$root/Rivido"
fi
if [ ! -x "$program" ]; then
    echo "The demo installation is laid out in $root; the report editor is not built yet."
    exit 0
fi
# The agency's submission server and the update server stand-ins, on the ports the demo
# configuration names. They end when their standard input, held by this script, closes.
log="$build/demo/servidores.log"
: >"$log"
coproc servidores { ./scripts/servidores-demo.sh "$build" >"$log" 2>&1; }
# The agency's stand-in may refuse to start (its port taken, its folder unreadable):
# that is told here, not later as a submission that finds no server. It prints its port once
# it listens.
if [ -x "$build/bin/servidor-korvenat" ]; then
    for _ in $(seq 200); do
        grep -q '^HTTP ' "$log" && break
        sleep 0.1
    done
    if ! grep -q '^HTTP ' "$log"; then
        echo "The agency's server stand-in did not start (log: $log):" >&2
        cat "$log" >&2
        exit 1
    fi
fi
"$program" "$@"
if [ "$program" = "$root/Rivido" ]; then
    # An update closes the launcher, and Montador starts it again once it is done: the
    # servers stay up until the user is through.
    echo "The demo's servers keep running (log: $build/demo/servidores.log)."
    read -r -p "Press Enter to stop them. " _ || true
fi
