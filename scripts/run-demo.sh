#!/usr/bin/env bash
# Installs what is needed, builds, lays out the demo installation and starts the report
# editor on it (or, with --lanzador, the launcher).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQLM_SKIP_DIRS=""
cmake --build "$build" -j "$(nproc)"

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
# The agency's submission server stand-in, on the port the demo configuration names.
agency="$build/bin/servidor-korvenat"
if [ -x "$agency" ]; then
    QLM_PASSPHRASE_FILE="$root/sistema.key" "$agency" --http 18443 --carpeta "$build/demo/agencia" &
    agency_pid=$!
    trap 'kill "$agency_pid" 2>/dev/null || true' EXIT
fi
"$program" "$@"
