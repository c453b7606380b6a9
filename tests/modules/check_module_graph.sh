#!/bin/bash
# Checks the shape of src/: the module graph has no cycle, the base layer (src/frame)
# includes nothing of any other folder of src/ but the window's (src/video), the
# sound module (src/sound) and, in main.cpp, the one file that calls the screens,
# anything (the input layer src/input, the platform sides src/desktop and src/web
# and the screens all stand above it); src/video, the platform's side that the
# base layer draws through, includes nothing but the base layer, and the screens
# (src/game, src/options, src/highscore) reach it only through the base layer's
# drawing; src/sound, through which the base layer and the screens make their
# sound, includes nothing but the base layer; the game's
# folders (src/game, src/options, src/highscore) and the input layer (src/input)
# include nothing of one another (they meet in src/frame's input step: the
# screens read console buttons and mouse actions there, the input layer makes
# them); and no
# code compares or switches on a bare button number (frame/buttons.h names them all).
# A module is a .cpp and its .h (src/game/bomber.cpp + .h is the node game/bomber);
# every #include "..." of another module's header is an edge.
#   tests/modules/check_module_graph.sh [SRC_DIR] [--print]
# --print lists the edges ("from to", one a line) before checking.
set -euo pipefail
src=$(dirname "$0")/../../src
print=0
for arg in "$@"; do
    case $arg in
    --print) print=1 ;;
    *) src=$arg ;;
    esac
done
cd "$src"

edges() {
    local file node inc
    for file in */*.cpp */*.h; do
        node=${file%.*}
        sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
            while read -r inc; do
                # A bare name is next to the including file; others are below src/.
                [[ $inc == */* ]] || inc=$(dirname "$file")/$inc
                [ -e "$inc" ] || continue  # not ours (a library's header)
                [ "${inc%.*}" = "$node" ] || echo "$node ${inc%.*}"
            done
    done | sort -u
}

graph=$(edges)
[ "$print" = 1 ] && echo "$graph"
status=0

# tsort names the nodes of a loop on standard error.
loop=$(echo "$graph" | tsort 2>&1 >/dev/null || true)
if [ -n "$loop" ]; then
    echo "module graph has a cycle:"
    echo "$loop"
    status=1
fi

upward=$(echo "$graph" | awk '$1 ~ /^frame\// && $1 != "frame/main" && $2 !~ /^(frame|video|sound)\//')
if [ -n "$upward" ]; then
    echo "the base layer reaches out of src/frame, src/video and src/sound (only frame/main may):"
    echo "$upward"
    status=1
fi

sideways=$(echo "$graph" | awk '($1 ~ /^(game|options|highscore)\// && $2 ~ /^input\//) ||
                                ($1 ~ /^input\// && $2 ~ /^(game|options|highscore)\//)')
if [ -n "$sideways" ]; then
    echo "the game's folders and the input layer reach into one another (they meet in src/frame):"
    echo "$sideways"
    status=1
fi

video_out=$(echo "$graph" | awk '$1 ~ /^video\// && $2 !~ /^(frame|video)\//')
if [ -n "$video_out" ]; then
    echo "src/video reaches above the base layer:"
    echo "$video_out"
    status=1
fi

screens_in=$(echo "$graph" | awk '$1 ~ /^(game|options|highscore)\// && $2 ~ /^video\//')
if [ -n "$screens_in" ]; then
    echo "a screen reaches the window past the base layer's drawing:"
    echo "$screens_in"
    status=1
fi

sound_out=$(echo "$graph" | awk '$1 ~ /^sound\// && $2 !~ /^(frame|sound)\//')
if [ -n "$sound_out" ]; then
    echo "src/sound reaches above the base layer:"
    echo "$sound_out"
    status=1
fi

# A case label or a comparison with a number where the code reads a button.
bare=$(grep -nE '\bcase[[:space:]]+[0-9]+[[:space:]]*:|button[a-z_]*[[:space:]]*(==|!=|<=|>=|<|>)[[:space:]]*[0-9]|[0-9][[:space:]]*(==|!=|<=|>=|<|>)[[:space:]]*[a-z_.>-]*button' \
           --exclude=buttons.h -r . || true)
if [ -n "$bare" ]; then
    echo "bare button numbers (name them from frame/buttons.h):"
    echo "$bare"
    status=1
fi

[ "$status" = 0 ] && echo "module graph of $(pwd): $(echo "$graph" | wc -l) edges, no cycle, base layer, window and sound clean, no sideways edge between the game and the input layer, no bare button numbers"
exit $status
