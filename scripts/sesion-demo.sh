#!/usr/bin/env bash
# Runs the demo on a build that holds it (scripts/run-demo.sh builds it first): the demo's
# server stand-ins, then the report editor on the demo installation (or, with --lanzador, the
# launcher).
#
#   scripts/sesion-demo.sh BUILD_DIR [--lanzador] [arguments for the program...]
#
# The stand-ins stay up until every program of the demo installation has ended, with or
# without a terminal: an update closes the launcher while the updater downloads and installs,
# and the updater starts the launcher again once it is done. Ctrl+C stops them earlier.
# Only one demo of a build runs at a time; a second one is refused before it touches the
# first one's servers or log.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [--lanzador] [arguments...]" >&2
    exit 2
fi
build=$1
shift
root="$build/demo/KORVENAT"
program="$root/QUELM07/QUELM07"
# --lanzador: start the family from the launcher, as a user would.
if [ "${1:-}" = "--lanzador" ]; then
    shift
    program="$root/Rivido"
fi
if [ ! -x "$program" ]; then
    echo "The demo installation is laid out in $root; ${program#"$root/"} is not built yet."
    exit 0
fi

# One demo of this build at a time: its servers take fixed ports, and its log is its own.
# The lock is held by this script alone (no program inherits it) and goes with it.
mkdir -p "$build/demo"
exec {cerrojo}>>"$build/demo/.sesion.lock"
if ! flock -n "$cerrojo"; then
    echo "A demo of $build is already running: use its windows, or close them (its servers" \
        "stop with its last program) before starting it again." >&2
    exit 1
fi

# Every program of the demo is one whose executable lies in the installation: the launcher,
# the updater, the report editor, the setups and the converter they run. A help page or a PDF
# reader the desktop opens is not one of them.
raiz_real=$(cd "$root" && pwd -P)
patron=$(printf '%s' "$raiz_real" | sed 's/[][*?\\]/\\&/g')
algun_programa_abierto() {
    # Processes of other users cannot be read, and a process may end while it is looked at.
    local abierto
    abierto=$(find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$patron/*" -print -quit \
        2>/dev/null || true)
    [ -n "$abierto" ]
}

# Qt needs a private runtime folder, and the family's programs find each other's windows in
# it: without a usable one every program would warn on the terminal. The demo then has one of
# its own, shared by all its programs and removed once they have all ended.
runtime_propio=
carpeta_privada() {
    [ -n "$1" ] && [ -d "$1" ] && [ -O "$1" ] && [ ! -L "$1" ] && [ "$(stat -c %a "$1")" = 700 ]
}
if ! carpeta_privada "${XDG_RUNTIME_DIR:-}"; then
    runtime_propio=$(mktemp -d "${TMPDIR:-/tmp}/qlm-demo-XXXXXX")
    chmod 700 "$runtime_propio"
    export XDG_RUNTIME_DIR=$runtime_propio
fi
al_salir() {
    # After Ctrl+C programs may still be open: their runtime folder stays while they need it.
    if [ -n "$runtime_propio" ] && ! algun_programa_abierto; then
        rm -rf "$runtime_propio"
    fi
}
trap al_salir EXIT

# The agency's submission server and the update server stand-ins, on the ports the demo
# configuration names. They end when their standard input, held by this script, closes.
log="$build/demo/servidores.log"
: >"$log"
coproc servidores { exec {cerrojo}>&-; ./scripts/servidores-demo.sh "$build" >"$log" 2>&1; }
servidores_pid=$servidores_PID
entrada_servidores=${servidores[1]}
parar_servidores() {
    exec {entrada_servidores}>&-
    wait "$servidores_pid" 2>/dev/null || true
}
trap 'echo; parar_servidores; echo "The demo'"'"'s servers are stopped."; exit 130' INT TERM HUP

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

estado=0
"$program" "$@" {cerrojo}>&- || estado=$?
# Two looks a second apart: a program that hands over to the next one (the updater starting
# the launcher again) is never caught between the two.
if algun_programa_abierto; then
    echo "The demo's servers keep running while a program of the demo is open (log: $log)."
fi
while algun_programa_abierto || { sleep 1 && algun_programa_abierto; }; do
    sleep 1
done
parar_servidores
echo "Every program of the demo has ended; its servers are stopped."
exit "$estado"
