#!/bin/sh
# Prints apt source lines (deb and deb-src) for Debian SUITE on the mirror the
# machine's own apt sources use for its release, and a deb-src line for
# EXTRA_SUITE (a later release's source packages) where given. The point releases
# of an old suite are in its main archive; its security archive is left out.
#   tools/port/apt-sources.sh SUITE [EXTRA_SUITE]
# The mirrors are read from /etc/apt/sources.list and sources.list.d (one-line
# and deb822 files), never written here. FIZZWICK_APT_SOURCES names other files.
set -eu
suite=$1
extra=${2:-}
. /etc/os-release
own=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
files=${FIZZWICK_APT_SOURCES:-$(ls /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources 2>/dev/null || true)}
# "URI SUITE" for every Debian (deb) entry of the machine's release.
entries=$(for file in $files; do
    [ -f "$file" ] || continue
    case $file in
    *.sources)
        awk 'function flush() { if (types ~ /(^| )deb( |$)/) { n = split(uris, u, " "); m = split(suites, s, " ");
                 for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print u[i], s[j] }
                 types = uris = suites = "" }
             /^[ \t]*$/ { flush(); next }
             /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
             /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
             /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
             END { flush() }' "$file" ;;
    *)
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" | awk '$1 == "deb" { print $2, $3 }' ;;
    esac
done)
main=$(echo "$entries" | awk -v s="$own" '$2 == s { print $1; exit }')
[ -n "$main" ] || { echo "no apt source for $own found; set FIZZWICK_APT_SOURCES" >&2; exit 2; }
echo "deb [signed-by=$keyring] $main $suite main"
echo "deb-src [signed-by=$keyring] $main $suite main"
[ -z "$extra" ] || echo "deb-src [signed-by=$keyring] $main $extra main"
