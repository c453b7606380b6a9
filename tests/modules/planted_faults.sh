#!/bin/bash
# The base layer's rule of the module check, against faults planted in a copy of
# src/: each line of the table adds one include to one file and says whether the
# check must refuse it (and then name that edge).
#   tests/modules/planted_faults.sh SRC_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=${1:-$here/../../src}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases=(
    # file                include                 expected status
    "frame/title.cpp      input/mouse.h           1"   # the base layer into the input layer
    "frame/draw.h         game/state.h            1"   # into a screen's folder
    "frame/screens.cpp    desktop/platform.cpp    1"   # into the desktop's platform side
    "frame/pointer.h      highscore/spray.h       1"   # a header counts as its module
    "frame/main.cpp       input/controls.h        0"   # main.cpp calls what it likes
    "game/game.cpp        input/mouse.h           0"   # a screen may use the input layer
    "input/mouse.cpp      game/game.h             0"   # nor is the input layer held to the base
)
failed=0
for line in "${cases[@]}"; do
    read -r file inc want <<<"$line"
    rm -rf "$work/src"
    cp -r "$src" "$work/src"
    echo "#include \"$inc\"" >>"$work/src/$file"
    got=0
    out=$(bash "$here/check_module_graph.sh" "$work/src" 2>&1) || got=$?
    if [ "$got" != "$want" ]; then
        echo "FAIL: $file including $inc: status $got, wanted $want"
        echo "$out"
        failed=1
    elif [ "$want" = 1 ] && ! grep -q "^${file%.*} ${inc%.*}$" <<<"$out"; then
        echo "FAIL: $file including $inc refused without naming the edge:"
        echo "$out"
        failed=1
    fi
done
[ "$failed" = 0 ] && echo "the module check refuses every planted fault and nothing else"
exit $failed
