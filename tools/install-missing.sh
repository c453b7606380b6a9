#!/bin/bash
# Installs those of the Debian packages named as arguments that are missing,
# with sudo when not root. Used by ./play.sh and ./run-tests.sh.
set -euo pipefail

missing=()
for package in "$@"; do
    # sdl12-compat (libsdl1.2-compat-dev) provides the same SDL 1.2 and conflicts with it.
    if [ "$package" = libsdl1.2-dev ] && pkg-config --exists sdl 2>/dev/null; then
        continue
    fi
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing Debian packages: ${missing[*]}" >&2
            echo "Not root and no sudo here: as root, run" >&2
            echo "  apt-get install ${missing[*]}" >&2
            echo "then start this again." >&2
            exit 1
        fi
        sudo=sudo
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
