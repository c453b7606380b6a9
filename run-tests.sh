#!/bin/bash
# Runs the whole test suite: installs the Debian packages the tests need (only
# those missing), builds with warnings as errors and runs every test (component,
# asset, packaging, benchmark guard and end-to-end under Xvfb), prints the
# frame-cost benchmark's table, then builds again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the component tests,
# and last fuzzes the three file readers briefly (tests/fuzz/run.sh).
#   ./run-tests.sh              everything
#   ./run-tests.sh --packages   only print the Debian packages the tests need
# BUILD_DIR (default build-check; the sanitizer build goes to BUILD_DIR-sanitize)
# and JOBS (default 2) change where and how it builds.
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    g++ make cmake pkg-config
    libsdl1.2-dev libsdl-mixer1.2-dev libsdl-image1.2-dev
    libgtest-dev libcairo2-dev
    xvfb xdotool x11-utils x11-apps imagemagick
    xmp openmpt123 mikmod
    desktop-file-utils appstream man-db file dpkg-dev
    valgrind
    clang libclang-rt-dev
)

# --packages: print the list and stop (.ci/run installs from it).
if [ "${1:-}" = --packages ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

tools/install-missing.sh "${packages[@]}"

build=${BUILD_DIR:-build-check}
jobs=${JOBS:-2}

failed=()

echo "== Build with -Wall -Wextra -Wshadow -Werror in $build"
cmake -S . -B "$build" -DFIZZWICK_WERROR=ON -DFIZZWICK_TESTS=ON -DFIZZWICK_ASSETGEN=ON -DFIZZWICK_SANITIZE=OFF
cmake --build "$build" -j "$jobs"
echo "== All tests"
(cd "$build" && ctest --output-on-failure -j "$jobs") || failed+=("tests in $build")

# Once, for its table; it fails only when a heavy frame's instruction count is
# above twice its target (or the benchmark cannot run at all).
echo "== Frame-cost benchmark"
"$build/bench/fizzwick-bench" || failed+=("the frame-cost benchmark")

# The sanitizer run goes on after a failure above, so one run shows everything.
echo "== Component tests under AddressSanitizer and UndefinedBehaviorSanitizer in $build-sanitize"
cmake -S . -B "$build-sanitize" -DFIZZWICK_WERROR=ON -DFIZZWICK_TESTS=ON -DFIZZWICK_ASSETGEN=OFF -DFIZZWICK_SANITIZE=ON
cmake --build "$build-sanitize" -j "$jobs"
(cd "$build-sanitize" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j "$jobs" -L component) || failed+=("component tests in $build-sanitize")

echo "== Fuzzing the options reader, the score loader and the replay reader"
tests/fuzz/run.sh || failed+=("fuzz targets")

if [ ${#failed[@]} -gt 0 ]; then
    printf '== FAILED: %s\n' "${failed[@]}"
    exit 1
fi
echo "== All tests passed"
