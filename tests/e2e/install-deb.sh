#!/bin/sh
# Builds the Debian package with CPack, checks its control fields, unpacks it
# into a fresh folder, and plays the unpacked launcher to the title and out.
# Usage: install-deb.sh BUILD_DIR
set -u
build=$1
. "$(dirname "$0")/install-common.sh"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$tmp"/pkg/fizzwick_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$tmp/cpack.log"; echo "FAIL: no fizzwick_*.deb"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = fizzwick ] || fail "Package is $(field Package)"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# shlibdeps turns the program's libraries into package dependencies.
depends=$(field Depends)
for lib in libc6 libsdl-mixer1.2 libsdl-image1.2 libsdl1.2; do
    case $depends in *"$lib"*) ;; *) fail "Depends lacks $lib: $depends" ;; esac
done

root=$tmp/root
mkdir -p "$root"
dpkg-deb -x "$deb" "$root"
check_layout "$root/usr"
# Only the package's own directories, owned by root in a real install.
dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$' | grep -v '^\./usr$' >"$tmp/stray"
[ ! -s "$tmp/stray" ] || { cat "$tmp/stray"; fail "the package installs files outside /usr"; }
snapshot "$root" >"$tmp/before"

start_xvfb
play "$root/usr/games/fizzwick" "$tmp/home"
check_user_files "$tmp/home" "$root/usr"

snapshot "$root" >"$tmp/after"
diff "$tmp/before" "$tmp/after" >"$tmp/diff" || { cat "$tmp/diff"; fail "files changed below the install root"; }

[ $failed -eq 0 ] && echo "package OK"
exit $failed
