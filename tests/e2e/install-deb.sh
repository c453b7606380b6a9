#!/bin/bash
# Builds the Debian package with CPack, checks its control fields, unpacks it
# into a fresh folder, and plays the unpacked launcher to the title and out.
# Usage: install-deb.sh BUILD_DIR
. "$(dirname "$0")/install-common.sh"
build=$(readlink -f "$1")

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; e2e_fail "cpack"; }
deb=$(ls "$tmp"/pkg/fizzwick_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$tmp/cpack.log"; e2e_fail "cpack made no fizzwick_*.deb"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = fizzwick ] || e2e_fail "Package is $(field Package)"
[ "$(field Section)" = games ] || e2e_fail "Section is $(field Section)"
[ -n "$(field Maintainer)" ] || e2e_fail "no Maintainer"
[ -n "$(field Description)" ] || e2e_fail "no Description"
# shlibdeps turns the program's libraries into package dependencies.
depends=$(field Depends)
for lib in libc6 libsdl-mixer1.2 libsdl-image1.2 libsdl1.2; do
    case $depends in *"$lib"*) ;; *) e2e_fail "Depends lacks $lib: $depends" ;; esac
done
dpkg-deb -c "$deb" | awk '{print $6}' | grep -vE '^\./(usr/.*)?$' >"$tmp/stray"
[ ! -s "$tmp/stray" ] || { cat "$tmp/stray"; e2e_fail "the package installs files outside /usr"; }

root=$tmp/root
mkdir -p "$root"
dpkg-deb -x "$deb" "$root"
check_layout "$root/usr"
check_replay_launcher "$root/usr"
snapshot "$root" >"$tmp/before"

e2e_start_xvfb
play "$root/usr/games/fizzwick" "$tmp/home"
check_user_files "$tmp/home" "$root/usr"

snapshot "$root" >"$tmp/after"
diff "$tmp/before" "$tmp/after" || e2e_fail "files changed below the install root"
echo "package OK"
