#!/bin/bash
# cmake --install into a fresh prefix; the installed launcher starts the game
# in a real X window, its files land in the per-user folder, and nothing is
# written below the prefix.
# Usage: install.sh BUILD_DIR
. "$(dirname "$0")/install-common.sh"
build=$(readlink -f "$1")

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; e2e_fail "cmake --install"; }
check_layout "$prefix"
snapshot "$prefix" >"$tmp/before"

check_launcher_args "$prefix"
check_replay_launcher "$prefix"
e2e_start_xvfb
play "$prefix/games/fizzwick" "$tmp/home"
check_user_files "$tmp/home" "$prefix"

snapshot "$prefix" >"$tmp/after"
diff "$tmp/before" "$tmp/after" || e2e_fail "files changed below the prefix"
echo "install OK"
