#!/bin/bash
# The browser stage: installs what the web build and its test need (only what is
# missing), builds the web build with warnings as errors, and runs the browser
# test in headless chromium against the desktop build's screens.
#   tests/web/run.sh [NATIVE_BUILD]    the desktop build to compare with
#                                      (default build-check, built if it has no fizzwick)
# WEB_BUILD_DIR (default build-web-check) and JOBS (default 2) change where and how.
set -euo pipefail
cd "$(dirname "$0")/../.."

packages=(
    emscripten dpkg-dev cmake make
    chromium python3-websocket python3-pil
    xvfb xdotool x11-apps imagemagick
    g++ pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libsdl-image1.2-dev
)
tools/install-missing.sh "${packages[@]}"

native=${1:-build-check}
web=${WEB_BUILD_DIR:-build-web-check}
jobs=${JOBS:-2}
started=$(date +%s)

if [ ! -x "$native/fizzwick" ] || [ ! -x "$native/fizzwick-replay" ]; then
    echo "== Desktop build for the reference screens in $native"
    cmake -S . -B "$native" -DFIZZWICK_TESTS=OFF -DFIZZWICK_ASSETGEN=OFF >/dev/null
    cmake --build "$native" -j "$jobs" --target fizzwick fizzwick-replay
fi

echo "== Web build with -Werror in $web"
emcmake cmake -S . -B "$web" -DFIZZWICK_WERROR=ON >/dev/null
JOBS=$jobs cmake --build "$web" -j "$jobs"
built=$(date +%s)
echo "== Web build took $((built - started)) s"

echo "== Web music on libxmp, under node"
(cd "$web" && ctest --output-on-failure -L web </dev/null)

# Debian's python3 modules, whatever python3 comes first on PATH.
/usr/bin/python3 tests/web/browser_test.py "$web" "$native" "$web/Testing/browser"
echo "== Browser test took $(($(date +%s) - built)) s; screenshots in $web/Testing/browser"
