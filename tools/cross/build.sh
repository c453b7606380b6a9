#!/bin/bash
# Cross build for a Debian ARM system, tested under qemu-user.
#   tools/cross/build.sh ARCH [--e2e]        ARCH: armhf, arm64 or armel
# Makes a sysroot of Debian's ARM packages with mmdebstrap (or reuses the one made
# before from the same package list), configures BUILD_DIR with
# tools/cross/toolchain.cmake and the asset generator off (data/ is committed),
# builds with warnings as errors, and runs the component, asset, packaging and counter
# tests through the emulator; --e2e adds the end-to-end tests under Xvfb.
# Needs crossbuild-essential-ARCH, qemu-user and mmdebstrap.
# Environment:
#   BUILD_DIR             build folder (default build-cross-ARCH)
#   JOBS                  parallel jobs (default 2)
#   FIZZWICK_CROSS_CACHE  where sysroots are kept (default ~/.cache/fizzwick-cross)
#   FIZZWICK_APT_SOURCES  the apt sources file(s) to make the sysroot from
#                         (default: the machine's own that name its Debian release)
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/cross/sysroot-lib.sh

arch=${1:-}
e2e=0
[ "${2:-}" = --e2e ] && e2e=1
case $arch in
    armhf) triplet=arm-linux-gnueabihf ;;
    arm64) triplet=aarch64-linux-gnu ;;
    armel) triplet=arm-linux-gnueabi ;;
    *) echo "usage: $0 armhf|arm64|armel [--e2e]" >&2; exit 2 ;;
esac
build=${BUILD_DIR:-build-cross-$arch}
jobs=${JOBS:-2}
for tool in "$triplet-g++" mmdebstrap qemu-arm qemu-aarch64; do
    command -v "$tool" >/dev/null ||
        { echo "$tool is missing: apt-get install crossbuild-essential-$arch qemu-user mmdebstrap" >&2; exit 2; }
done

# --- The sysroot ---
. /etc/os-release
suite=${FIZZWICK_CROSS_SUITE:-$VERSION_CODENAME}
gcc_major=$("$triplet-g++" -dumpversion | cut -d. -f1)
packages="libc6-dev,libstdc++-$gcc_major-dev,libsdl1.2-dev,libsdl-mixer1.2-dev,libsdl-image1.2-dev,libgtest-dev"
if [ -n "${FIZZWICK_APT_SOURCES:-}" ]; then
    read -r -a sources <<<"$FIZZWICK_APT_SOURCES"
else
    # The machine's own sources for its release; others (third-party, disabled) stay out.
    sources=()
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && grep -Eq "^[^#]*[[:space:]]$suite([[:space:]]|$)" "$file" && sources+=("$file")
    done
fi
[ ${#sources[@]} -gt 0 ] || { echo "no apt sources file names $suite; set FIZZWICK_APT_SOURCES" >&2; exit 2; }

cache=${FIZZWICK_CROSS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fizzwick-cross}
sysroot=$cache/$arch
key=$( { echo "$arch $suite $packages"; cat "${sources[@]}"; } | sha256sum | cut -d' ' -f1)
mkdir -p "$cache"
exec 9>"$cache/$arch.lock"
flock 9
if [ "$(cat "$sysroot/.fizzwick-key" 2>/dev/null)" = "$key" ]; then
    echo "== Sysroot $sysroot: reused (same packages and sources)"
else
    echo "== Sysroot $sysroot: $packages for $arch from $suite"
    start=$(date +%s)
    # A folder an earlier user-namespace run left belongs to a sub-uid: only that
    # namespace may remove it.
    for old in "$sysroot" "$sysroot.new"; do
        rm -rf "$old" 2>/dev/null || mmdebstrap --unshare-helper rm -rf "$old" ||
            { echo "cannot remove $old: remove it as root" >&2; exit 2; }
    done
    # /lib is a link to usr/lib as on a real system, so that the loader finds every
    # library inside the sysroot: as root the merged-usr hook makes the links; a
    # user extracts the packages without root (nothing of theirs is run) and makes
    # the links itself, so that every file of the sysroot is the user's own.
    if [ "$(id -u)" -eq 0 ]; then
        how=(--mode=root --hook-dir=/usr/share/mmdebstrap/hooks/merged-usr)
    else
        how=(--mode=chrootless
             --setup-hook='for d in bin lib sbin; do mkdir -p "$1/usr/$d" && ln -s "usr/$d" "$1/$d"; done')
    fi
    mmdebstrap --quiet --variant=extract "${how[@]}" --arch="$arch" \
        --include="$packages" "$suite" "$sysroot.new" "${sources[@]}"
    finish_root "$sysroot" "$key"
    echo "== Sysroot made in $(( $(date +%s) - start )) s, $(du -sh "$sysroot" | cut -f1)"
fi
flock -u 9

# --- Build and tests ---
echo "== Cross build for $arch in $build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/cross/toolchain.cmake" \
    -DFIZZWICK_CROSS_ARCH="$arch" -DFIZZWICK_SYSROOT="$sysroot" \
    -DFIZZWICK_WERROR=ON -DFIZZWICK_TESTS=ON -DFIZZWICK_ASSETGEN=OFF -DFIZZWICK_SANITIZE=OFF
cmake --build "$build" -j "$jobs"

failed=0
if [ "$arch" = armel ]; then
    # ARMv4T has no blx (register or immediate), clz, ldrd/strd, or the v5 extras.
    newer=$("$triplet-objdump" -d "$build/libfizzwick_core.a" "$build/CMakeFiles/fizzwick.dir/src/frame/main.cpp.o" |
            grep -E $'^\s+[0-9a-f]+:\t[0-9a-f ]+\t(blx|clz|ldrd|strd|pld|smul[bt][bt]|qadd|qsub)\\b' | head -n 5 || true)
    if [ -n "$newer" ]; then
        echo "== FAILED: instructions newer than ARMv4T in the game's objects:"
        echo "$newer"
        failed=1
    else
        echo "== The game's objects are ARMv4T: no blx, clz, ldrd or strd"
    fi
fi
labels='component|assets|packaging|cross'
[ $e2e -eq 1 ] && labels='component|assets|packaging|cross|e2e'
echo "== Tests ($labels) through qemu-user"
(cd "$build" && ctest --output-on-failure -j "$jobs" -L "$labels" </dev/null) || failed=1
exit $failed
