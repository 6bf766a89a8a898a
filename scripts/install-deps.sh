#!/usr/bin/env bash
# Installs every Debian package the build, the demo and the tests need.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
    qt6-httpserver-dev qt6-websockets-dev tinyproxy clang libclang-rt-14-dev clang-format
    libssl-dev openssl libzip-dev libzint-dev libzxing-dev
    xvfb xauth xdg-utils poppler-utils strace
    # A real desktop for the first opening's test: a window manager that activates windows,
    # and the tools that find, focus and type into them.
    openbox xdotool x11-utils
    # The two font sets the layout tests run under (cmake/fuentes-*.conf.in).
    fontconfig fonts-dejavu-core fonts-urw-base35
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
