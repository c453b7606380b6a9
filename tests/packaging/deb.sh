#!/bin/sh
# The Debian package is for the architecture the program was built for, depends
# on the package of every library the program links (a cross build states them
# itself), and holds the program, the launcher and the data below /usr.
# Usage: deb.sh BUILD_DIR DEB_ARCH
set -u
build=$1
arch=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/fizzwick-deb-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$tmp"/pkg/fizzwick_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$tmp/cpack.log"; echo "FAIL: cpack made no fizzwick_*.deb"; exit 1; }
dpkg --info "$deb"
[ "$(basename "$deb")" = "fizzwick_$(dpkg-deb -f "$deb" Version)_$arch.deb" ] || fail "file name $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] ||
    fail "Architecture is '$(dpkg-deb -f "$deb" Architecture)', not $arch"

dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/files"
for file in ./usr/games/fizzwick ./usr/lib/games/fizzwick/fizzwick \
            ./usr/share/games/fizzwick/data/images/icon.png ./usr/share/man/man6/fizzwick.6.gz \
            ./usr/games/fizzwick-replay ./usr/lib/games/fizzwick/fizzwick-replay \
            ./usr/share/man/man6/fizzwick-replay.6.gz ./usr/share/mime/packages/fizzwick-replay.xml \
            ./usr/share/applications/io.github.fizzwick.Fizzwick.Replay.desktop; do
    grep -qxF "$file" "$tmp/files" || fail "the package lacks $file"
done

# The program inside is of the package's architecture and ABI, and stripped.
dpkg-deb -x "$deb" "$tmp/unpacked"
program=$tmp/unpacked/usr/lib/games/fizzwick/fizzwick
header=$(readelf -h "$program")
machine=$(printf '%s\n' "$header" | sed -n 's/^ *Machine: *//p')
flags=$(printf '%s\n' "$header" | sed -n 's/^ *Flags: *//p')
case $arch in
    amd64) want="X86-64" ;;
    arm64) want="AArch64" ;;
    armhf|armel) want="ARM" ;;
    *) want="" ;;
esac
case $machine in *"$want") ;; *) fail "the program is for '$machine', not $arch" ;; esac
case $arch:$flags in
    armhf:*hard-float*|armel:*soft-float*|amd64:*|arm64:*) ;;
    *) fail "the program's ABI flags '$flags' do not fit $arch" ;;
esac
readelf -S "$program" | grep -q '\.symtab' && fail "the program is not stripped"

# Every library the program links comes with a package the .deb depends on.
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "the package has no Depends"
for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    case $library in
        libc.so.*|libm.so.*) package=libc6 ;;
        # SDL 1.2 itself, or SDL 1.2 on SDL2 where that is installed
        libSDL-1.2.so.*) package="libsdl1.2debian libsdl1.2-compat-shim libsdl1.2-compat" ;;
        libSDL_mixer-1.2.so.*) package=libsdl-mixer1.2 ;;
        libSDL_image-1.2.so.*) package=libsdl-image1.2 ;;
        libstdc++.so.*) package=libstdc++6 ;;
        libgcc_s.so.*) package=libgcc-s1 ;;
        *) fail "no package known for $library: add it here and to the Depends"; continue ;;
    esac
    found=0
    for name in $package; do
        printf '%s\n' "$depends" | tr ',|' '\n\n' | grep -q "^ *$name\( \|$\)" && found=1
    done
    [ $found -eq 1 ] || fail "the program links $library but Depends lacks $package: $depends"
done

[ $failed -eq 0 ] && echo "package OK: $(basename "$deb")"
exit $failed
