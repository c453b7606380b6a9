#!/bin/sh
# cmake --install into a fresh prefix; the installed launcher starts the game
# in a real X window, its files land in the per-user folder, and nothing is
# written below the prefix.
# Usage: install.sh BUILD_DIR
set -u
build=$1
. "$(dirname "$0")/install-common.sh"

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; echo "FAIL: cmake --install"; exit 1; }
check_layout "$prefix"
snapshot "$prefix" >"$tmp/before"

check_launcher_args "$prefix"
start_xvfb
play "$prefix/games/fizzwick" "$tmp/home"
check_user_files "$tmp/home" "$prefix"

snapshot "$prefix" >"$tmp/after"
diff "$tmp/before" "$tmp/after" >"$tmp/diff" || { cat "$tmp/diff"; fail "files changed below the prefix"; }

[ $failed -eq 0 ] && echo "install OK"
exit $failed
