#!/bin/bash
# The frame cost of the port's arm64 build against x86-64: the benchmark built as
# the port's game is (tools/port/toolchain.cmake: Debian 11, sdl12-compat, the
# port's flags), counted under qemu-user by tools/qemu-count/table.sh beside a
# native build with the tests.
#   tools/port/bench.sh [NATIVE_BUILD]     (default build-check)
# Run tools/port/build.sh first (as root); this adds GoogleTest's and GoogleMock's
# headers and libraries (the benchmark's bot includes them) to its arm64 sysroot.
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:-build-check}
out=$(realpath "${FIZZWICK_PORT_OUT:-build-port}")
cache=$(realpath "${FIZZWICK_PORT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fizzwick-port}")
sysroot=$cache/sysroot-arm64
stage=$cache/libs-aarch64
drivers=$cache/drivers-aarch64
[ -f "$stage/.fizzwick-key" ] && [ -x "$drivers/c++" ] || { echo "no port libraries in $cache: run tools/port/build.sh first" >&2; exit 2; }
[ -f "$native/CMakeCache.txt" ] || { echo "$native is no configured native build (with the tests)" >&2; exit 2; }
if [ ! -f "$sysroot/usr/lib/aarch64-linux-gnu/libgmock.a" ]; then
    aptdir=$cache/apt
    (cd "$cache" && rm -f libgtest-dev_*.deb libgmock-dev_*.deb &&
     apt-get -o "Dir::Etc::SourceList=$aptdir/sources.list" -o Dir::Etc::SourceParts=/dev/null \
         -o "Dir::State::Lists=$aptdir/lists" -o "Dir::State::status=$aptdir/status" \
         -o "Dir::Cache=$aptdir/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User=root \
         -o APT::Architecture=arm64 -o APT::Architectures::=arm64 -q download libgtest-dev:arm64 libgmock-dev:arm64 >/dev/null &&
     for deb in libgtest-dev_*_arm64.deb libgmock-dev_*_arm64.deb; do dpkg -x "$deb" "$sysroot"; done && rm -f libg*-dev_*.deb)
fi
build=$out/build-bench-aarch64
mkdir -p "$build"
"$drivers/cc" -O2 -c -o "$build/bench-glibc.o" tools/port/bench-glibc.c
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/port/toolchain.cmake" \
    -DCMAKE_EXE_LINKER_FLAGS="-static-libstdc++ -static-libgcc -Wl,-rpath-link,$stage/lib $build/bench-glibc.o" \
    -DFIZZWICK_PORT_ARCH=aarch64 -DFIZZWICK_SYSROOT="$sysroot" -DFIZZWICK_PORT_DRIVERS="$drivers" \
    -DFIZZWICK_PORT_STAGE="$stage" -DCMAKE_BUILD_TYPE=Release -DFIZZWICK_TESTS=ON \
    -DFIZZWICK_ASSETGEN=OFF -DFIZZWICK_SANITIZE=OFF -DFIZZWICK_CROSS_ARCH=arm64-port >/dev/null
# The emulated program finds the port's libraries as the launch script makes it.
LD_LIBRARY_PATH=$stage/lib tools/qemu-count/table.sh "$native" "$build"
