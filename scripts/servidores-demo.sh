#!/usr/bin/env bash
# Starts the demo's server stand-ins on loopback, on the ports the demo configuration names:
# the agency's submission server and the update server with the demo's signed update. Both
# read this script's standard input and end when it closes, so they never outlive whoever
# started them; the script ends with them.
#
#   scripts/servidores-demo.sh [BUILD_DIR]
#
# QLM_DEMO_PUERTO_AGENCIA and QLM_DEMO_PUERTO_ACTUALIZACIONES change the ports (0: a free one,
# printed as the servers start: "HTTP <port>" and "PUERTO <port>").
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-${BUILD_DIR:-build}}
root="$build/demo/KORVENAT"
agencia="$build/bin/servidor-korvenat"
actualizaciones="$build/bin/servidor-actualizaciones"
catalogo="$build/demo/actualizaciones"

if [ -x "$agencia" ]; then
    QLM_PASSPHRASE_FILE="$root/sistema.key" "$agencia" --http "${QLM_DEMO_PUERTO_AGENCIA:-18443}" \
        --carpeta "$build/demo/agencia" --vigilar-entrada <&0 &
fi
if [ -x "$actualizaciones" ] && [ -f "$catalogo/catalogo.xml" ]; then
    "$actualizaciones" --catalogo "$catalogo" --prefijo /instalador \
        --puerto "${QLM_DEMO_PUERTO_ACTUALIZACIONES:-18080}" <&0 &
fi
wait
