#!/bin/sh
# Checks the desktop entry, the AppStream metainfo and the man page with the
# tools distributions use, that the man page lists every option of --help, and
# that every control the help names is in the man page's CONTROLS and the README's.
# Usage: metadata.sh SOURCE_DIR PROGRAM
set -u
src=$1
program=$2
pkg=$src/packaging
id=io.github.fizzwick.Fizzwick
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# desktop-file-validate exits 0 on hints, so any output at all is a failure.
out=$(desktop-file-validate "$pkg/$id.desktop" 2>&1) || fail "desktop-file-validate exit status"
[ -z "$out" ] || fail "desktop-file-validate: $out"

out=$(appstreamcli validate --no-net --explain "$pkg/$id.metainfo.xml" 2>&1) || fail "appstreamcli: $out"
# The component id must name the desktop file it launches.
grep -q "<id>$id</id>" "$pkg/$id.metainfo.xml" || fail "metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$pkg/$id.metainfo.xml" ||
    fail "metainfo does not launch $id.desktop"
grep -q '^Icon=fizzwick$' "$pkg/$id.desktop" || fail "desktop Icon is not fizzwick"
# The screenshot is a picture of this repository, published with it.
for url in $(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$pkg/$id.metainfo.xml"); do
    [ -f "$src/${url#*/fizzwick/main/}" ] || fail "screenshot $url is not a file of the repository"
done

out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$pkg/fizzwick.6" 2>&1 >/dev/null)
[ -z "$out" ] || fail "man --warnings: $out"
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$pkg/fizzwick.6" 2>/dev/null | col -b)
for section in NAME SYNOPSIS OPTIONS CONTROLS FILES "EXIT STATUS"; do
    printf '%s\n' "$page" | grep -q "^$section\$" || fail "man page has no $section section"
done

# Every option the program's help text gives is in the synopsis and the options.
help=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" --help) || fail "$program --help failed"
options=$(printf '%s\n' "$help" | grep -oE '^  -[^ ]+( --[^ ]+)?' | tr -d ',' | tr ' ' '\n' | grep -- '^-')
[ -n "$options" ] || fail "no options found in --help"
synopsis=$(printf '%s\n' "$page" | sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p')
# The tags of the OPTIONS section, one option a line.
tags=$(printf '%s\n' "$page" | sed -n '/^OPTIONS$/,/^[A-Z]/p' | grep -E '^ +-' | tr -d ',' | tr -s ' ' '\n')
for option in $options; do
    printf '%s\n' "$synopsis" | grep -qF -- "[$option]" || fail "synopsis lacks $option"
    printf '%s\n' "$tags" | grep -qxF -- "$option" || fail "OPTIONS lacks an entry for $option"
done

# Every control of the help's "... controls" sections (the names before the
# descriptions, split at "/", "Arrows" left out) in CONTROLS and in the README.
controls=$(printf '%s\n' "$help" | sed -n '/controls$/,/^$/p' | grep -E '^  [^ ]' |
    sed -E 's/^  (([^ ]| [^ ])+) {2,}.*/\1/' | tr '/' '\n' | sed 's/ Arrows$//' | sort -u)
[ -n "$controls" ] || fail "no controls found in --help"
man_controls=$(printf '%s\n' "$page" | sed -n '/^CONTROLS$/,/^FILES$/p')
readme_controls=$(sed -n '/^## Controls$/,/^## Files$/p' "$src/README.md")
for control in $controls; do
    printf '%s\n' "$man_controls" | grep -qwF -- "$control" || fail "man page CONTROLS lacks $control"
    printf '%s\n' "$readme_controls" | grep -qwF -- "$control" || fail "README Controls lacks $control"
done

# fizzwick-replay: a desktop entry that opens .fwr files and is no menu item, the
# files' type (a glob and the magic) as shared-mime-info builds it, and its man page.
replay=$pkg/$id.Replay.desktop
out=$(desktop-file-validate "$replay" 2>&1) || fail "desktop-file-validate exit status (replay)"
[ -z "$out" ] || fail "desktop-file-validate: $out"
for line in 'Exec=fizzwick-replay %f' 'NoDisplay=true' 'MimeType=application/x-fizzwick-replay;'; do
    grep -qxF "$line" "$replay" || fail "the replay's desktop entry lacks $line"
done
grep -q '<mediatype>application/x-fizzwick-replay</mediatype>' "$pkg/$id.metainfo.xml" ||
    fail "metainfo does not provide application/x-fizzwick-replay"
grep -q '<binary>fizzwick-replay</binary>' "$pkg/$id.metainfo.xml" || fail "metainfo does not provide fizzwick-replay"
share=$(mktemp -d "${TMPDIR:-/tmp}/fizzwick-mime-XXXXXX")
mime=$share/mime
mkdir -p "$mime/packages"
cp "$pkg/fizzwick-replay.xml" "$mime/packages/"
# (in the data folders searched, or it notes that applications would not look there)
out=$(XDG_DATA_HOME="$share" update-mime-database "$mime" 2>&1) || fail "update-mime-database: $out"
[ -z "$out" ] || fail "update-mime-database: $out"
grep -q '^50:application/x-fizzwick-replay:\*\.fwr$' "$mime/globs2" || fail "no *.fwr glob in the built database"
grep -qa 'FWRP' "$mime/magic" || fail "no replay magic in the built database"
rm -rf "$share"
out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$pkg/fizzwick-replay.6" 2>&1 >/dev/null)
[ -z "$out" ] || fail "man --warnings (fizzwick-replay): $out"
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$pkg/fizzwick-replay.6" 2>/dev/null | col -b)
for section in NAME SYNOPSIS OPTIONS CONTROLS "EXIT STATUS"; do
    printf '%s\n' "$page" | grep -q "^$section\$" || fail "fizzwick-replay's man page has no $section section"
done
for word in --verify Space Right Escape; do
    printf '%s\n' "$page" | grep -qwF -- "$word" || fail "fizzwick-replay's man page lacks $word"
done

[ $failed -eq 0 ] && echo "packaging metadata OK"
exit $failed
