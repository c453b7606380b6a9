#!/bin/bash
# Fetches libxmp's source from the distribution's own source packages into $1
# (unpacked below it) and prints the folder it unpacked. The machine's apt
# sources are copied as deb-src entries into a private apt configuration, so the
# machine's own apt set-up is left as it is.
set -euo pipefail
dest=${1:?usage: fetch-libxmp.sh DEST}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
existing=$(find "$dest" -maxdepth 1 -type d -name 'libxmp-[0-9]*' | sort | tail -n 1)
if [ -n "$existing" ] && [ -f "$existing/include/xmp.h" ]; then
    echo "$existing"
    exit 0
fi

apt_dir=$(mktemp -d)
trap 'rm -rf "$apt_dir"' EXIT
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
shopt -s nullglob
for file in /etc/apt/sources.list.d/*.sources; do
    sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$apt_dir/sources.list.d/src.list"
done
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list.d/src.list"
             -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists"
             -o "Dir::Cache::Archives=$apt_dir/archives"
             -o "APT::Sandbox::User=root")
if ! apt-get "${apt_options[@]}" update >"$apt_dir/update.log" 2>&1; then
    cat "$apt_dir/update.log" >&2
    echo "fetch-libxmp: the source package index could not be fetched" >&2
    exit 1
fi
if ! (cd "$dest" && apt-get "${apt_options[@]}" source libxmp >"$apt_dir/source.log" 2>&1); then
    grep -E '^(W|E|Err):' "$apt_dir/update.log" >&2 || true
    cat "$apt_dir/source.log" >&2
    echo "fetch-libxmp: 'apt-get source libxmp' failed: no libxmp source to build the web music from" >&2
    exit 1
fi
unpacked=$(find "$dest" -maxdepth 1 -type d -name 'libxmp-[0-9]*' | sort | tail -n 1)
if [ -z "$unpacked" ] || [ ! -f "$unpacked/include/xmp.h" ]; then
    echo "fetch-libxmp: the libxmp source package did not unpack as expected" >&2
    exit 1
fi
echo "$unpacked"
