#!/bin/bash
# Builds libxmp to WebAssembly from the distribution's source package, for the
# web build's music: tools/web/build-libxmp.sh DEST leaves DEST/install/lib/libxmp.a
# and DEST/install/include/xmp.h, and prints the version it used. Fails with a
# message when the source cannot be had.
set -euo pipefail
dest=${1:?usage: build-libxmp.sh DEST}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

if ! source_dir=$("$here/fetch-libxmp.sh" "$dest/source"); then
    echo "== FAILED: no libxmp source package; the web build needs it for its music" >&2
    exit 1
fi
version=$(sed -n 's/^#define XMP_VERSION "\(.*\)"/\1/p' "$source_dir/include/xmp.h")
package=$(cd "$dest/source" && ls libxmp_*.dsc 2>/dev/null | sed 's/\.dsc$//' | tail -n 1)
echo "== libxmp $version for WebAssembly, from the source package ${package:-libxmp}"

if [ -f "$dest/install/lib/libxmp.a" ] && [ -f "$dest/install/include/xmp.h" ] &&
   [ "$(cat "$dest/install/version" 2>/dev/null)" = "$version" ]; then
    exit 0
fi
log=$dest/build.log
(cd "$source_dir" &&
    emconfigure ./configure --host=wasm32-unknown-emscripten --disable-shared --enable-static \
        --prefix="$dest/install" &&
    emmake make -j"${JOBS:-4}" &&
    emmake make install) >"$log" 2>&1 ||
    { tail -n 30 "$log" >&2; echo "== FAILED: libxmp $version did not build with emscripten (log: $log)" >&2; exit 1; }
echo "$version" >"$dest/install/version"
