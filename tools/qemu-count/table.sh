#!/bin/bash
# The frame-cost benchmark's ARM column: instructions per game frame on x86-64
# and ARM, counted under qemu-user by our plugin (count.c) in the games that
# bench/fizzwick-bench --play plays (the heavy level-8 game, the same with every
# pool full, a plain game to level 8), as one table with the targets.
#   tools/qemu-count/table.sh [BUILD...]
# Each BUILD is a configured build folder, native (the x86-64 column) or made by
# tools/cross/build.sh ARCH; default: build, build-cross-armhf, build-cross-arm64
# and build-cross-armel, those that exist. fizzwick-bench is built in each.
set -euo pipefail
cd "$(dirname "$0")/../.."
here=tools/qemu-count
[ $# -gt 0 ] || set -- build build-cross-armhf build-cross-arm64 build-cross-armel
work=$(mktemp -d "${TMPDIR:-/tmp}/fizzwick-table-XXXXXX")
trap 'rm -rf "$work"' EXIT

cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }
# median and longest of the counts whose frame is of the kind (or any: all)
stats() {
    paste "$work/$1.kinds" "$work/$1.counts" |
        awk -v kind="$2" '$1 == kind || kind == "all" {print $2}' | sort -n |
        awk '{v[NR] = $1} END {if (NR) printf "%d %d %d\n", v[int((NR + 1) / 2)], v[NR], NR; else print "0 0 0"}'
}

names=()
for build in "$@"; do
    [ -f "$build/CMakeCache.txt" ] || continue
    arch=$(cache_value "$build" FIZZWICK_CROSS_ARCH)
    name=${arch:-x86-64}
    [ "$name" = armel ] && name="armel v4t"
    cmake "$build" >/dev/null  # a folder configured before the target existed
    cmake --build "$build" --target fizzwick-bench -j "${JOBS:-2}" >/dev/null
    program=$build/bench/fizzwick-bench
    sysroot=$(cache_value "$build" FIZZWICK_SYSROOT)
    cpu=""
    [ "$arch" = armel ] && cpu=arm926
    for mode in heavy full bot; do
        id=${#names[@]}-$mode
        option=""
        [ $mode = full ] && option=--full-pool
        [ $mode = bot ] && option=--bot-game
        # shellcheck disable=SC2086  # no option for the heavy game
        QEMU_LD_PREFIX=$sysroot QEMU_CPU=$cpu COUNT_PLUGIN_DIR=$work/plugin \
            "$here/count.sh" "$work/$id.counts" "$program" --play "$work/$id.records" --counted $option >/dev/null
        # The benchmark's record of each frame: index, heavy, flying, explosion, ...
        awk -v mode=$mode '$1 != "refusals" {
                if (mode == "heavy") print ($2 == 1 ? "heavy" : "plain")
                else if (mode == "full") print ($1 >= 2 ? "full" : "plain")
                else print ($4 == 1 ? "explosion" : "plain") }' "$work/$id.records" >"$work/$id.kinds"
        [ "$(wc -l <"$work/$id.counts")" -eq "$(wc -l <"$work/$id.kinds")" ] ||
            { echo "$build $mode: the counts and the frames do not pair up" >&2; exit 1; }
    done
    names+=("$name")
done
[ ${#names[@]} -gt 0 ] || { echo "no configured build among: $*" >&2; exit 2; }

million() { awk -v n="$1" 'BEGIN {printf "%.3fM", n / 1e6}'; }
echo "Instructions per game frame under qemu-user (tools/qemu-count, bench/fizzwick-bench --play), seed 11, sound off"
printf '%-34s' "frame"; printf ' %11s' "${names[@]}"; echo
row() {  # title, mode, kind, field (1 median, 2 longest)
    printf '%-34s' "$1"
    local i
    for i in "${!names[@]}"; do
        printf ' %11s' "$(million "$(stats "$i-$2" "$3" | cut -d' ' -f"$4")")"
    done
    echo
}
row "heavy (7+ bombs, 60+ drops)" heavy heavy 1
row "full pool (128 bombs, 256 drops)" full full 1
# An explosion runs its whole sequence of pictures inside one game frame: apart.
row "bot game to level 8: median" bot plain 1
row "bot game to level 8: longest" bot plain 2
row "bot game: explosion (longest)" bot explosion 2
printf '%-34s' "frames (heavy / full / bot)"
for i in "${!names[@]}"; do
    printf ' %11s' "$(stats "$i-heavy" heavy | cut -d' ' -f3)/$(stats "$i-full" full | cut -d' ' -f3)/$(stats "$i-bot" plain | cut -d' ' -f3)"
done
echo

# Targets: the full-pool frame at most 2.5M on ARMv4T; the heavy frame at most 1.5 x x86-64.
echo "targets:"
x86=""
for i in "${!names[@]}"; do [ "${names[$i]}" = x86-64 ] && x86=$(stats "$i-heavy" heavy | cut -d' ' -f1); done
for i in "${!names[@]}"; do
    name=${names[$i]}
    [ "$name" = x86-64 ] && continue
    heavy=$(stats "$i-heavy" heavy | cut -d' ' -f1)
    if [ -n "$x86" ] && [ "$x86" -gt 0 ]; then
        awk -v n="$name" -v a="$heavy" -v x="$x86" 'BEGIN {
            printf "  %-10s heavy frame %.2f x x86-64 (at most 1.5): %s\n", n, a / x, a <= 1.5 * x ? "met" : "MISSED" }'
    fi
    if [ "$name" = "armel v4t" ]; then
        full=$(stats "$i-full" full | cut -d' ' -f1)
        awk -v a="$full" 'BEGIN {
            printf "  armel v4t  full-pool frame %.2fM (at most 2.5M): %s\n", a / 1e6, a <= 2500000 ? "met" : "MISSED" }'
    fi
done
