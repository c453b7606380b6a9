#!/bin/bash
# Installs the Debian packages Fizzwick needs (only those missing), builds the
# game and starts it from the repository root, where it finds data/.
#   ./play.sh [fizzwick options, e.g. --disable-sound or --fullscreen]
# BUILD_DIR (default build) and JOBS (default 2) change where and how it builds.
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ make cmake pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libsdl-image1.2-dev)

missing=()
for package in "${packages[@]}"; do
    # sdl12-compat (libsdl1.2-compat-dev) provides the same SDL 1.2 and conflicts with it.
    if [ "$package" = libsdl1.2-dev ] && pkg-config --exists sdl 2>/dev/null; then
        continue
    fi
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=${BUILD_DIR:-build}
# The tests and the asset generator need more packages; ./run-tests.sh builds them.
cmake -S . -B "$build" -DFIZZWICK_TESTS=OFF -DFIZZWICK_ASSETGEN=OFF
cmake --build "$build" -j "${JOBS:-2}"
exec "$build/fizzwick" "$@"
