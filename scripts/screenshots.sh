#!/usr/bin/env bash
# Renders the five pages of the demo's filled report (data/.../Solicitudes/Ejemplo), in
# Spanish and in Valencian, and the report manager, the error list and the launcher's bar at
# their own sizes, to PNG files for review: scripts/screenshots.sh [output folder].
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
out=${1:-screenshots}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target qlm_capturas qlm_capturas_ventanas -j "$(nproc)"
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" QT_LOGGING_RULES='qt.qpa.*=false' \
    "$build/bin/qlm_capturas" capturar data/KORVENAT/QUELM07 "$out"
# The windows read their throw-away installation with the tests' passphrase.
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" QT_LOGGING_RULES='qt.qpa.*=false' \
    QLM_PASSPHRASE_FILE="$build/test-passphrase.key" "$build/bin/qlm_capturas_ventanas" "$out"
ls "$out"/*.png
