#!/bin/sh
# Checks every ELF file under PORT (the folder of Fizzwick.sh) against the oldest
# firmwares: no symbol version above GLIBC_2.30, no libstdc++ or libgcc newer than
# Debian 11's (GLIBCXX_3.4.28, CXXABI_1.3.12, GCC_10.0), every library it needs
# either bundled in libs.ARCH beside it or one the firmware has (libc's own,
# SDL2), and each file built for the architecture its name says. Prints one line a
# file on standard error and the highest glibc version needed on standard output;
# exits 1 on any failure.
#   tools/port/check-elf.sh PORT
set -eu
port=$1
# "A.B.C" to a number that sorts as the version does.
number() { echo "$1" | awk -F. '{ printf "%d\n", $1 * 1000000 + $2 * 1000 + $3 }'; }
failed=0
highest=0.0
system_libs=" libc.so.6 libm.so.6 libdl.so.2 libpthread.so.0 librt.so.1 ld-linux-aarch64.so.1 ld-linux-armhf.so.3 libSDL2-2.0.so.0 "
files=$(find "$port" -type f | sort)
for file in $files; do
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = "177ELF" ] || continue
    name=${file#"$port"/}
    case $name in
        *.aarch64|*libs.aarch64/*) arch=aarch64 want=AArch64 ;;
        *.armhf|*libs.armhf/*) arch=armhf want=ARM ;;
        *) echo "FAIL $name: an ELF file of no architecture's" >&2; failed=1; continue ;;
    esac
    machine=$(readelf -h "$file" | awk -F: '/Machine:/ { gsub(/^ +/, "", $2); print $2 }')
    [ "$machine" = "$want" ] || { echo "FAIL $name: built for $machine, not $arch" >&2; failed=1; }
    versions=$(readelf -V -W "$file" | awk '/Name: [A-Z]/ { for (i = 1; i < NF; i++) if ($i == "Name:") print $(i + 1) }' | sort -u)
    glibc=0.0
    for version in $versions; do
        case $version in
            GLIBC_2.*) v=${version#GLIBC_}; limit=2.30 ;;
            GLIBCXX_*) v=${version#GLIBCXX_}; limit=3.4.28 ;;
            CXXABI_*) v=${version#CXXABI_}; limit=1.3.12 ;;
            GCC_*) v=${version#GCC_}; limit=10.0 ;;
            *) continue ;;
        esac
        if [ "$(number "$v")" -gt "$(number "$limit")" ]; then
            echo "FAIL $name: needs $version (at most ${version%%_*}_$limit)" >&2
            failed=1
        fi
        case $version in
            GLIBC_*) [ "$(number "$v")" -gt "$(number "$glibc")" ] && glibc=$v ;;
        esac
    done
    [ "$(number "$glibc")" -gt "$(number "$highest")" ] && highest=$glibc
    needed=$(readelf -d -W "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    for lib in $needed; do
        case $system_libs in *" $lib "*) continue ;; esac
        [ -f "$port/fizzwick/libs.$arch/$lib" ] ||
            { echo "FAIL $name: needs $lib, neither bundled nor the firmware's" >&2; failed=1; }
    done
    echo "$name: GLIBC_$glibc at most; needs $(echo "$needed" | tr '\n' ',' | sed 's/,$//')" >&2
done
[ "$highest" != 0.0 ] || { echo "FAIL: no ELF file in $port" >&2; exit 1; }
[ $failed -eq 0 ] || exit 1
echo "$highest"
