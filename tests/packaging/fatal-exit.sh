#!/bin/sh
# A fatal start-up error ends the program with status 1 every time, also with
# SDL 1.2 on SDL2, which unloads SDL2 at exit: an audio thread still running
# then turns the exit into a SIGSEGV in a few runs of a hundred.
# Usage: fatal-exit.sh SOURCE_DIR PROGRAM
set -u
src=$1
program=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/fizzwick-fatal-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The data as links, less the last tune loaded: audio is open when it fails.
(cd "$src" && find data -type d) | while read -r dir; do mkdir -p "$work/$dir"; done
(cd "$src" && find data -type f) | while read -r file; do ln -s "$src/$file" "$work/$file"; done
rm "$work/data/music/astraltr.mod" || exit 1

cd "$work"
runs=40
for run in $(seq 1 $runs); do
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" >/dev/null 2>"$work/stderr.txt"
    status=$?
    if [ $status -ne 1 ]; then
        cat "$work/stderr.txt"
        echo "FAIL: run $run of $runs ended with status $status, not 1"
        exit 1
    fi
done
grep -q 'data/music/astraltr.mod' "$work/stderr.txt" || { cat "$work/stderr.txt"; echo "FAIL: no message naming the missing tune"; exit 1; }
echo "fatal exit OK: status 1 in $runs runs"
