#!/bin/bash
# Runs a program under qemu-user with our counting plugin (count.c) and writes the
# instructions of every interval between its frame markers to OUT, one a line.
#   tools/qemu-count/count.sh OUT PROGRAM [ARGS...]
# The emulator follows the program's kind (ARM, AArch64, x86-64). QEMU_LD_PREFIX
# (the sysroot, like -L) and QEMU_CPU (like -cpu) pass through to qemu;
# COUNT_BEGIN and COUNT_END name other markers. The plugin is built with the
# host's cc on first use, into COUNT_PLUGIN_DIR (default: a folder next to OUT).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 OUT PROGRAM [ARGS...]" >&2; exit 2; }
out=$1
program=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
dir=${COUNT_PLUGIN_DIR:-$(dirname "$out")/qemu-count}
mkdir -p "$dir"
plugin=$dir/count.so
if [ ! -f "$plugin" ] || [ "$here/count.c" -nt "$plugin" ]; then
    cc -std=c11 -O2 -Wall -Wextra -Werror -shared -fPIC -o "$plugin.new" "$here/count.c"
    mv "$plugin.new" "$plugin"
fi
case $(readelf -h "$program" | sed -n 's/^ *Machine: *//p') in
    ARM) qemu=qemu-arm ;;
    AArch64) qemu=qemu-aarch64 ;;
    *X86-64) qemu=qemu-x86_64 ;;
    *) echo "$program: no qemu-user for its machine" >&2; exit 2 ;;
esac
# qemu takes an empty setting for a real one.
[ -n "${QEMU_CPU:-}" ] || unset QEMU_CPU
[ -n "${QEMU_LD_PREFIX:-}" ] || unset QEMU_LD_PREFIX
exec "$qemu" -plugin "$plugin,out=$out,begin=${COUNT_BEGIN:-fizzwick_frame_begin},end=${COUNT_END:-fizzwick_frame_end}" \
    "$program" "$@"
