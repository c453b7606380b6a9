#!/bin/bash
# The counting plugin under qemu-user: three intervals of 1000, 2000 and 3000
# loop rounds give three counts that step evenly, and nothing outside them counts.
# Usage: test.sh PROBE_PROGRAM   (QEMU_LD_PREFIX and QEMU_CPU as for count.sh)
set -u
probe=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/fizzwick-count-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
"$(dirname "$0")/count.sh" "$tmp/counts" "$probe" >/dev/null 2>"$tmp/err" || { cat "$tmp/err"; echo "FAIL: count.sh"; exit 1; }
mapfile -t counts <"$tmp/counts"
echo "counts: ${counts[*]}"
[ ${#counts[@]} -eq 3 ] || { cat "$tmp/err"; echo "FAIL: ${#counts[@]} intervals, not 3"; exit 1; }
step=$(( counts[1] - counts[0] ))
[ "$step" -ge 2000 ] && [ "$step" -le 20000 ] || { echo "FAIL: 1000 rounds cost $step instructions"; exit 1; }
[ $(( counts[2] - counts[1] )) -eq "$step" ] || { echo "FAIL: uneven steps"; exit 1; }
# The first interval is one step plus a few instructions of loop set-up, not the 100000 rounds after.
[ $(( counts[0] - step )) -lt 100 ] || { echo "FAIL: the first interval holds more than its loop"; exit 1; }
echo "count OK"
