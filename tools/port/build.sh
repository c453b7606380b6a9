#!/bin/bash
# The handheld port: Fizzwick.sh and fizzwick/ for the port system of today's
# ARM handhelds, for aarch64 and armhf, and the zip of both as it is handed out.
#   tools/port/build.sh            makes build-port/port/ (Fizzwick.sh and fizzwick/)
#                                  and build-port/fizzwick.zip
# Everything is built against a sysroot of Debian 11 (glibc 2.31), so that the
# port starts on firmwares with glibc 2.30 and later: the game (libstdc++ and
# libgcc linked in statically), and the SDL 1.2 libraries it brings along, built
# here from Debian's source packages with only what the game uses: sdl12-compat
# (SDL 1.2 on the firmware's SDL2), SDL_mixer 1.2 (WAV, and tracker modules through
# libmikmod without output drivers of its own) and SDL_image 1.2 (PNG only, with
# Debian 11's libpng and zlib). tools/port/check-elf.sh then checks every ELF file.
# Needs root (mmdebstrap makes the sysroots), crossbuild-essential-armhf and -arm64,
# mmdebstrap, cmake, dpkg-dev (dpkg-source), zip and binutils.
# Environment:
#   FIZZWICK_PORT_OUT     output folder (default build-port)
#   FIZZWICK_PORT_CACHE   sysroots, sources and built libraries (default ~/.cache/fizzwick-port)
#   FIZZWICK_PORT_ARCHES  the architectures (default "aarch64 armhf")
#   FIZZWICK_APT_SOURCES  apt sources file(s) to find the mirror in (default the machine's)
#   FIZZWICK_PORT_LIBS_ONLY  set: the sysroots and libraries alone (tools/port/bench.sh)
#   JOBS                  parallel jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/cross/sysroot-lib.sh
repo=$PWD
out=${FIZZWICK_PORT_OUT:-build-port}
cache=${FIZZWICK_PORT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fizzwick-port}
arches=${FIZZWICK_PORT_ARCHES:-aarch64 armhf}
jobs=${JOBS:-2}
suite=bullseye
# The source packages, pinned: sdl12-compat has no Debian 11 package; the others
# are the newest Debian patches that the archive serves (the same upstream releases
# as Debian 11's).
sources_wanted="sdl12-compat=1.2.68-3 sdl-mixer1.2=1.2.12-17 sdl-image1.2=1.2.12-14 libmikmod=3.3.11.1-7"
sysroot_packages="libc6-dev,libpng-dev,zlib1g-dev,libsdl2-2.0-0,libx11-dev"

for tool in mmdebstrap dpkg-source cmake zip aarch64-linux-gnu-gcc arm-linux-gnueabihf-gcc; do
    command -v "$tool" >/dev/null ||
        { echo "$tool is missing: apt-get install crossbuild-essential-armhf crossbuild-essential-arm64 mmdebstrap cmake dpkg-dev zip" >&2; exit 2; }
done
[ "$(id -u)" -eq 0 ] || { echo "tools/port/build.sh makes its sysroots with mmdebstrap as root: run it as root" >&2; exit 2; }
mkdir -p "$cache" "$out"
cache=$(realpath "$cache")
out=$(realpath "$out")
exec 9>"$cache/lock"
flock 9

# --- A private apt for Debian 11's packages and the source packages ---
aptdir=$cache/apt
mkdir -p "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
tools/port/apt-sources.sh "$suite" bookworm >"$aptdir/sources.list.new"
tools/port/apt-sources.sh trixie | grep '^deb-src' >>"$aptdir/sources.list.new"
echo "# architectures: arm64 armhf amd64" >>"$aptdir/sources.list.new"  # a change updates the lists
grep "^deb .* $suite main" "$aptdir/sources.list.new" >"$cache/$suite.list"
touch "$aptdir/status"
apt_options=(-o "Dir::Etc::SourceList=$aptdir/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$aptdir/lists" -o "Dir::State::status=$aptdir/status"
    -o "Dir::Cache=$aptdir/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User=root
    -o APT::Architecture=arm64 -o APT::Architectures::=arm64 -o APT::Architectures::=armhf
    -o APT::Architectures::=amd64)
if ! cmp -s "$aptdir/sources.list.new" "$aptdir/sources.list" || [ ! -f "$aptdir/updated" ]; then
    mv "$aptdir/sources.list.new" "$aptdir/sources.list"
    apt-get "${apt_options[@]}" -q update
    touch "$aptdir/updated"
fi

# --- The source packages, unpacked with Debian's patches ---
src=$cache/src
if [ "$(cat "$src/.wanted" 2>/dev/null)" != "$sources_wanted" ]; then
    echo "== Source packages: $sources_wanted"
    rm -rf "$src" && mkdir -p "$src"
    # shellcheck disable=SC2086  # one word a package
    (cd "$src" && apt-get "${apt_options[@]}" -q source --download-only $sources_wanted &&
     for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done)
    echo "$sources_wanted" >"$src/.wanted"
fi
srcdir() { find "$src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1; }

# --- Per architecture: sysroot, libraries, the game ---
make_sysroot() {  # ARCH (Debian's) DIR
    local debarch=$1 dir=$2
    local key
    key=$( { echo "$debarch $suite $sysroot_packages libsdl2-dev"; cat "$cache/$suite.list"; } | sha256sum | cut -d' ' -f1)
    [ "$(cat "$dir/.fizzwick-key" 2>/dev/null)" = "$key" ] && return 0
    echo "== Sysroot $dir: Debian $suite $debarch"
    local start
    start=$(date +%s)
    rm -rf "$dir" "$dir.new"
    mmdebstrap --quiet --variant=extract --mode=root --arch="$debarch" \
        --hook-dir=/usr/share/mmdebstrap/hooks/merged-usr \
        --include="$sysroot_packages" "$suite" "$dir.new" "$cache/$suite.list"
    # SDL2's headers for sdl12-compat, without the -dev packages behind them.
    (cd "$cache" && rm -f libsdl2-dev_*.deb &&
     apt-get "${apt_options[@]}" -q download "libsdl2-dev:$debarch" >/dev/null &&
     dpkg -x libsdl2-dev_*_"$debarch".deb "$dir.new" && rm -f libsdl2-dev_*.deb)
    finish_root "$dir" "$key"
    echo "== Sysroot made in $(( $(date +%s) - start )) s, $(du -sh "$dir" | cut -f1)"
}

# Compiler drivers that see only the sysroot: the cross compilers' own libc
# (Debian 12's glibc 2.36 headers, crt files and libc.so) sit in their search paths
# before any sysroot's, and would tie every program to GLIBC_2.34.
make_drivers() {  # TRIPLET SYSROOT DIR
    local triplet=$1 sysroot=$2 dir=$3
    local gccdir
    gccdir=$(dirname "$("$triplet-gcc" -print-libgcc-file-name)")
    # The compiler's own C++ headers, in its order (a cross compiler's and the
    # native one's sit in different places).
    local cxxinc
    cxxinc=$("$triplet-g++" -xc++ -E -v - </dev/null 2>&1 |
             sed -n '/search starts here:/,/End of search/p' | grep 'c++' | sed 's/^ */-isystem /' | tr '\n' ' ')
    mkdir -p "$dir"
    local common="--sysroot=$sysroot -B$sysroot/usr/lib/$triplet/ -L$sysroot/usr/lib/$triplet -Wl,-rpath-link,$sysroot/usr/lib/$triplet"
    local cinc="-isystem $gccdir/include -isystem $sysroot/usr/include/$triplet -isystem $sysroot/usr/include"
    printf '#!/bin/sh\nexec %s -nostdinc %s %s "$@"\n' "$triplet-gcc" "$cinc" "$common" >"$dir/cc"
    printf '#!/bin/sh\nexec %s -nostdinc %s %s %s "$@"\n' "$triplet-g++" "$cxxinc" "$cinc" "$common" >"$dir/c++"
    chmod +x "$dir/cc" "$dir/c++"
}

build_libraries() {  # TRIPLET SYSROOT DRIVERS STAGE
    local triplet=$1 sysroot=$2 drivers=$3 stage=$4
    local key
    key=$( { echo "$sources_wanted"; cat "$drivers/cc" "$0"; } | sha256sum | cut -d' ' -f1)
    [ "$(cat "$stage/.fizzwick-key" 2>/dev/null)" = "$key" ] && return 0
    echo "== Libraries for $triplet in $stage"
    local start work
    start=$(date +%s)
    rm -rf "$stage" && mkdir -p "$stage"
    work=$stage/work
    mkdir -p "$work"
    local env=(CC="$drivers/cc" CXX="$drivers/c++" CFLAGS="-O2 -g0" LDFLAGS="-L$stage/lib" PKG_CONFIG_SYSROOT_DIR=
        PKG_CONFIG_LIBDIR="$stage/lib/pkgconfig:$sysroot/usr/lib/$triplet/pkgconfig:$sysroot/usr/share/pkgconfig"
        PATH="$stage/bin:$PATH")
    local configure=(--host="$triplet" --prefix="$stage" --disable-static --disable-dependency-tracking)

    # sdl12-compat: SDL 1.2's API, loading the firmware's SDL2 at run time.
    cp -a "$(srcdir sdl12-compat)" "$work/sdl12-compat"
    cmake -S "$work/sdl12-compat" -B "$work/sdl12-compat/build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER="$drivers/cc" -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_C_FLAGS="-g0" \
        -DCMAKE_INSTALL_PREFIX="$stage" -DSDL2_INCLUDE_DIR="$sysroot/usr/include/SDL2" \
        -DSDL12TESTS=OFF -DSDL12DEVEL=ON >"$work/sdl12-compat.log"
    cmake --build "$work/sdl12-compat/build" -j "$jobs" >>"$work/sdl12-compat.log"
    cmake --install "$work/sdl12-compat/build" >>"$work/sdl12-compat.log"

    # libmikmod for the tracker modules, with no output driver: SDL plays what it mixes.
    cp -a "$(srcdir libmikmod)" "$work/libmikmod"
    (cd "$work/libmikmod" && env "${env[@]}" ./configure "${configure[@]}" --disable-alldrv --disable-dl \
         --disable-stdout --disable-pipe --disable-aiff --disable-wav --disable-raw &&
     make -j "$jobs" && make install) >"$work/libmikmod.log" 2>&1 || { tail -n 30 "$work/libmikmod.log"; return 1; }

    # SDL_mixer's and SDL_image's config.sub (2012) know no aarch64: libmikmod's newer
    # one goes in its place, as Debian's build puts in autotools-dev's.
    local guess=$work/libmikmod/autotools
    cp -a "$(srcdir sdl-mixer1.2)" "$work/sdl-mixer"
    cp -a "$(srcdir sdl-image1.2)" "$work/sdl-image"
    find "$work/sdl-mixer" "$work/sdl-image" -name config.sub -exec cp "$guess/config.sub" {} \;
    find "$work/sdl-mixer" "$work/sdl-image" -name config.guess -exec cp "$guess/config.guess" {} \;

    # SDL_mixer: WAV and modules only; no MP3, MIDI, Ogg or FLAC, no external player.
    (cd "$work/sdl-mixer" && env "${env[@]}" ./configure "${configure[@]}" --disable-sdltest \
         --with-sdl-prefix="$stage" --disable-music-cmd --enable-music-wave --enable-music-mod \
         --disable-music-mod-shared --disable-music-mod-modplug --disable-music-midi \
         --disable-music-timidity-midi --disable-music-native-midi --disable-music-fluidsynth-midi \
         --disable-music-ogg --disable-music-flac --disable-music-mp3 --disable-music-mp3-mad-gpl \
         --disable-smpegtest &&
     make -j "$jobs" && make install) >"$work/sdl-mixer.log" 2>&1 || { tail -n 30 "$work/sdl-mixer.log"; return 1; }

    # SDL_image: PNG only, linked to libpng (no loaders for other formats).
    (cd "$work/sdl-image" && env "${env[@]}" ./configure "${configure[@]}" --disable-sdltest \
         --with-sdl-prefix="$stage" --enable-png --disable-png-shared --disable-bmp --disable-gif \
         --disable-jpg --disable-lbm --disable-pcx --disable-pnm --disable-tga --disable-tif \
         --disable-xcf --disable-xpm --disable-xv --disable-webp &&
     make -j "$jobs" && make install) >"$work/sdl-image.log" 2>&1 || { tail -n 30 "$work/sdl-image.log"; return 1; }

    # The game finds SDL 1.2 under its usual pkg-config name.
    sed 's/^Name: .*/Name: sdl/' "$stage/lib/pkgconfig/sdl12_compat.pc" >"$stage/lib/pkgconfig/sdl.pc"
    echo "$key" >"$stage/.fizzwick-key"
    echo "== Libraries built in $(( $(date +%s) - start )) s"
}

build_game() {  # ARCH SYSROOT DRIVERS STAGE BUILD
    local arch=$1 sysroot=$2 drivers=$3 stage=$4 build=$5
    echo "== The game for $arch in $build"
    cmake -S "$repo" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/tools/port/toolchain.cmake" \
        -DFIZZWICK_PORT_ARCH="$arch" -DFIZZWICK_SYSROOT="$sysroot" -DFIZZWICK_PORT_DRIVERS="$drivers" \
        -DFIZZWICK_PORT_STAGE="$stage" -DCMAKE_BUILD_TYPE=Release -DFIZZWICK_WERROR=ON \
        -DFIZZWICK_TESTS=OFF -DFIZZWICK_ASSETGEN=OFF -DFIZZWICK_SANITIZE=OFF >"$build.log"
    cmake --build "$build" -j "$jobs" --target fizzwick >>"$build.log" 2>&1 || { tail -n 30 "$build.log"; return 1; }
}

# Copies the shared library FILE (a link or the file) under the name NAME into DIR:
# a real file, as FAT and exFAT keep no links.
bundle() { cp -L "$1" "$3/$2"; chmod 644 "$3/$2"; }

port=$out/port
gamedir=$port/fizzwick
if [ -z "${FIZZWICK_PORT_LIBS_ONLY:-}" ]; then
    rm -rf "$port"
    mkdir -p "$gamedir/licenses" "$gamedir/conf"
fi
for arch in $arches; do
    case $arch in
        aarch64) debarch=arm64 triplet=aarch64-linux-gnu ;;
        armhf) debarch=armhf triplet=arm-linux-gnueabihf ;;
        x86_64) debarch=amd64 triplet=x86_64-linux-gnu ;;  # for tools/port/bench.sh's x86-64 column
        *) echo "unknown architecture $arch (aarch64 or armhf)" >&2; exit 2 ;;
    esac
    sysroot=$cache/sysroot-$debarch
    make_sysroot "$debarch" "$sysroot"
    make_drivers "$triplet" "$sysroot" "$cache/drivers-$arch"
    build_libraries "$triplet" "$sysroot" "$cache/drivers-$arch" "$cache/libs-$arch"
    [ -n "${FIZZWICK_PORT_LIBS_ONLY:-}" ] && continue
    build_game "$arch" "$sysroot" "$cache/drivers-$arch" "$cache/libs-$arch" "$out/build-$arch"

    stage=$cache/libs-$arch
    "$triplet-strip" -o "$gamedir/fizzwick.$arch" "$out/build-$arch/fizzwick"
    libs=$gamedir/libs.$arch
    mkdir -p "$libs"
    for name in libSDL-1.2.so.0 libSDL_mixer-1.2.so.0 libSDL_image-1.2.so.0 libmikmod.so.3; do
        bundle "$stage/lib/$name" "$name" "$libs"
        "$triplet-strip" --strip-unneeded "$libs/$name"
    done
    for name in libpng16.so.16 libz.so.1; do
        bundle "$sysroot/usr/lib/$triplet/$name" "$name" "$libs"
    done
done
flock -u 9
[ -n "${FIZZWICK_PORT_LIBS_ONLY:-}" ] && exit 0

# The licences of what the port brings along, from the Debian packages' own records.
for pkg in sdl12-compat sdl-mixer1.2 sdl-image1.2 libmikmod; do
    cp "$(srcdir "$pkg")/debian/copyright" "$gamedir/licenses/$pkg.copyright"
done
# (the last architecture's sysroot: the records are the same in each)
cp "$sysroot/usr/share/doc/libpng16-16/copyright" "$gamedir/licenses/libpng16.copyright"
cp "$sysroot/usr/share/doc/zlib1g/copyright" "$gamedir/licenses/zlib.copyright"
cp tools/port/licenses.md "$gamedir/licenses/README.md"
sed -i "s/@SOURCES@/$sources_wanted/" "$gamedir/licenses/README.md"

# The data, the script and what the port system shows of the port.
cp -r data "$gamedir/data"
cp tools/port/Fizzwick.sh "$port/Fizzwick.sh"
chmod 755 "$port/Fizzwick.sh" "$gamedir"/fizzwick.*
cp tools/port/README.md tools/port/gameinfo.xml tools/port/screenshot.png "$gamedir/"

# Every ELF file against the oldest glibc of the firmwares; port.json says what was found.
min_glibc=$(tools/port/check-elf.sh "$port")
sed "s/@MIN_GLIBC@/$min_glibc/" tools/port/port.json >"$gamedir/port.json"

rm -f "$out/fizzwick.zip"
(cd "$port" && zip -q -r -9 -X "$out/fizzwick.zip" Fizzwick.sh fizzwick)
echo "== $out/fizzwick.zip: $(stat -c %s "$out/fizzwick.zip") bytes; the port in $port (min_glibc $min_glibc)"
