#!/bin/bash
# The real binary (dummy drivers, sound on) under address-space limits: at every
# limit from the lowest at which the loader starts the program (found first and
# printed) to 120 MiB, the start ends with the message of its kind and status 1,
# or the title comes up and SIGTERM ends the run with status 0; never a signal,
# never a hang.
#   tests/limits/memory.sh BUILD_DIR
# FIZZWICK_MEMORY_STEPS=all tries every MiB (the long run); by default the 16
# MiB above the lowest, then every eighth, and 120.
set -u
build=$(cd "${1:?build folder}" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
bin=$build/fizzwick
top=$((120 * 1024))
# A limit on the address space needs the program itself: not an emulator's (whose
# own reservations it would measure), not a sanitizer's (which reserves terabytes).
if grep -q qemu "$build/run-fizzwick" 2>/dev/null; then
    echo "SKIP: the program runs through an emulator here"; exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$src/data" "$work/data"
# (Below the lowest limit the loader or the C++ runtime aborts: bash's report of
# that goes to /dev/null too.)
starts() { { (ulimit -v "$1" && exec "$bin" --usage) >/dev/null 2>&1; } 2>/dev/null; }
if ! starts $top; then
    if nm -C "$bin" 2>/dev/null | grep -q __asan_init; then
        echo "SKIP: a sanitizer build does not start under 120 MiB"; exit 0
    fi
    echo "FAIL: the program does not start under 120 MiB"; exit 1
fi
low=1024 high=$top
while [ $((high - low)) -gt 4 ]; do
    mid=$(((low + high) / 2))
    if starts $mid; then high=$mid; else low=$mid; fi
done
echo "the lowest limit at which the loader starts the program: $high KiB"

# The title's loop sleeps between its passes; the start never does.
sleeping() { grep -q nanosleep "/proc/$1/wchan" 2>/dev/null; }

failures=0
# Start-up runs out in the first 16 MiB above the lowest limit; above them the
# title comes up.
first=$(((high + 1023) / 1024))
limits=()
for ((mib = first; mib < 120; mib++)); do
    [ "${FIZZWICK_MEMORY_STEPS:-}" = all ] || [ $mib -lt $((first + 16)) ] || [ $(((mib - first) % 8)) = 0 ] &&
        limits+=($mib)
done
limits+=(120)
for mib in "${limits[@]}"; do
    rm -f "$work/fizzwick.dat" "$work/err.txt"
    (cd "$work" && ulimit -v $((mib * 1024)) &&
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec "$bin" >/dev/null 2>"$work/err.txt") &
    pid=$!
    signalled=0
    for ((i = 0; i < 400; i++)); do
        kill -0 $pid 2>/dev/null || break
        if sleeping $pid; then
            sleep 0.05
            sleeping $pid && { kill -TERM $pid; signalled=1; break; }
        fi
        sleep 0.05
    done
    if kill -0 $pid 2>/dev/null && [ $signalled = 0 ]; then
        kill -KILL $pid
        wait $pid 2>/dev/null
        echo "$mib MiB: FAIL: no title and no end in 20 s"; failures=$((failures + 1)); continue
    fi
    { wait $pid; } 2>/dev/null
    status=$?
    said=$(grep -m1 -A1 '^Error: ' "$work/err.txt" | tr '\n' ' ')
    if [ $signalled = 1 ] && [ $status = 0 ] && [ -s "$work/fizzwick.dat" ]; then
        echo "$mib MiB: the title, ended by SIGTERM (status 0)"
    elif [ $signalled = 0 ] && [ $status = 1 ] && [ -n "$said" ]; then
        echo "$mib MiB: status 1: $said"
    else
        echo "$mib MiB: FAIL: status $status$([ $signalled = 1 ] && echo ' after SIGTERM'): $(tr '\n' ' ' <"$work/err.txt" | cut -c1-300)"
        failures=$((failures + 1))
    fi
done
[ $failures = 0 ] || { echo "memory limits: $failures of ${#limits[@]} failed"; exit 1; }
echo "memory limits OK (${#limits[@]} limits)"
