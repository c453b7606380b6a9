# Sourced by the scripts that make ARM sysroots and firmware-like roots
# (tools/cross/build.sh, tools/port/build.sh, tests/port/run.sh).

# finish_root DIR KEY: makes DIR.new, just extracted, a root that qemu -L and a
# linker can use alone, stamps it with KEY and moves it to DIR.
finish_root() {
    local dir=$1 key=$2 link target
    # Absolute links would point into the host (qemu -L and the linker then find
    # the host's own ARM libraries, where it has any): make them relative.
    find "$dir.new" -type l -lname '/*' -print0 |
        while IFS= read -r -d '' link; do
            target=$(readlink "$link")
            ln -sfn "$(realpath -ms --relative-to="$(dirname "$link")" "$dir.new$target")" "$link"
        done
    # Without a cache of its own the emulated loader reads the host's /etc/ld.so.cache.
    : >"$dir.new/etc/ld.so.cache"
    echo "$key" >"$dir.new/.fizzwick-key"
    mv "$dir.new" "$dir"
}
