#!/bin/bash
# Installs the Debian packages Fizzwick needs (only those missing), builds the
# game and starts it from the repository root, where it finds data/.
#   ./play.sh [fizzwick options, e.g. --disable-sound or --fullscreen]
# BUILD_DIR (default build) and JOBS (default 2) change where and how it builds.
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ make cmake pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libsdl-image1.2-dev)

tools/install-missing.sh "${packages[@]}"

build=${BUILD_DIR:-build}
# The tests and the asset generator need more packages; ./run-tests.sh builds them.
cmake -S . -B "$build" -DFIZZWICK_TESTS=OFF -DFIZZWICK_ASSETGEN=OFF
cmake --build "$build" -j "${JOBS:-2}"
exec "$build/fizzwick" "$@"
