#!/bin/bash
# The frame cost of the port's arm64 build against x86-64, counted under qemu-user
# by tools/qemu-count/table.sh: the benchmark built as the port's game is
# (tools/port/toolchain.cmake: Debian 11, sdl12-compat and the port's libraries,
# the port's flags) for arm64 and, like for like, for x86-64; and, where a native
# build with the tests is named, the arm64 port against it (classic SDL 1.2).
#   tools/port/bench.sh [NATIVE_BUILD]
# As root, like tools/port/build.sh (whose cache it shares): it adds an x86-64
# sysroot and GoogleTest's and GoogleMock's headers and libraries (the
# benchmark's bot includes them) to the sysroots.
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:-}
out=$(realpath "${FIZZWICK_PORT_OUT:-build-port}")
cache=$(realpath "${FIZZWICK_PORT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fizzwick-port}")
FIZZWICK_PORT_ARCHES="aarch64 x86_64" FIZZWICK_PORT_LIBS_ONLY=1 tools/port/build.sh
aptdir=$cache/apt
builds=()
for arch in x86_64 aarch64; do
    case $arch in
        aarch64) debarch=arm64 triplet=aarch64-linux-gnu name=arm64-port ;;
        x86_64) debarch=amd64 triplet=x86_64-linux-gnu name= ;;  # no name: the x86-64 column
    esac
    sysroot=$cache/sysroot-$debarch stage=$cache/libs-$arch drivers=$cache/drivers-$arch
    if [ ! -f "$sysroot/usr/lib/$triplet/libgmock.a" ]; then
        (cd "$cache" && rm -f libgtest-dev_*.deb libgmock-dev_*.deb &&
         apt-get -o "Dir::Etc::SourceList=$aptdir/sources.list" -o Dir::Etc::SourceParts=/dev/null \
             -o "Dir::State::Lists=$aptdir/lists" -o "Dir::State::status=$aptdir/status" \
             -o "Dir::Cache=$aptdir/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User=root \
             -o APT::Architecture=$debarch -o APT::Architectures::=$debarch \
             -q download "libgtest-dev:$debarch" "libgmock-dev:$debarch" >/dev/null &&
         for deb in libgtest-dev_*.deb libgmock-dev_*.deb; do dpkg -x "$deb" "$sysroot"; done &&
         rm -f libgtest-dev_*.deb libgmock-dev_*.deb)
    fi
    build=$out/build-bench-$arch
    mkdir -p "$build"
    "$drivers/cc" -O2 -c -o "$build/bench-glibc.o" tools/port/bench-glibc.c
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/port/toolchain.cmake" \
        -DCMAKE_EXE_LINKER_FLAGS="-static-libstdc++ -static-libgcc -Wl,-rpath-link,$stage/lib $build/bench-glibc.o" \
        -DFIZZWICK_PORT_ARCH=$arch -DFIZZWICK_SYSROOT="$sysroot" -DFIZZWICK_PORT_DRIVERS="$drivers" \
        -DFIZZWICK_PORT_STAGE="$stage" -DCMAKE_BUILD_TYPE=Release -DFIZZWICK_TESTS=ON \
        -DFIZZWICK_ASSETGEN=OFF -DFIZZWICK_SANITIZE=OFF -DFIZZWICK_CROSS_ARCH="$name" >/dev/null
    builds+=("$build")
done
# The emulated programs find the port's libraries as the launch script makes them
# (each loader skips the other architecture's).
echo "== Like for like: both builds on the port's libraries (sdl12-compat on Debian 11's SDL2)"
LD_LIBRARY_PATH=$cache/libs-aarch64/lib:$cache/libs-x86_64/lib tools/qemu-count/table.sh "${builds[@]}"
if [ -n "$native" ]; then
    echo "== The arm64 port against the native build $native (the machine's own SDL 1.2)"
    LD_LIBRARY_PATH=$cache/libs-aarch64/lib tools/qemu-count/table.sh "$native" "${builds[1]}"
fi
