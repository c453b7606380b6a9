#!/bin/bash
# The layer rules of the module check, against faults planted in a copy of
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
    "sound/sound.cpp      game/state.h            1"   # the sound module into a screen's folder
    "sound/sound.h        input/mouse.h           1"   # into the input layer
    "sound/sound.cpp      video/window.h          1"   # nor the window: the base layer alone
    "frame/screens.cpp    sound/sound.h           0"   # the base layer makes sound through it
    "highscore/spray.cpp  sound/sound.h           0"   # and so do the screens
    "frame/main.cpp       input/controls.h        0"   # main.cpp calls what it likes
    "game/game.cpp        input/fullscreen.h      1"   # a screen into the input layer
    "options/optionscreen.h  input/mouse.h        1"   # the same from a header
    "highscore/spray.cpp  input/send.h            1"
    "input/mouse.cpp      game/game.h             1"   # the input layer into a screen
    "input/controls.h     highscore/scorefile.h   1"
    "input/mouse.cpp      frame/draw.h            0"   # the input layer stands on the base
    "game/game.cpp        game/pause.h            0"   # a screen's own folder
    "desktop/platform.cpp input/mouse.h           0"   # a platform side installs the input layer
    "video/window.cpp     input/fullscreen.h      1"   # the window into the input layer
    "video/copy.h         game/state.h            1"   # into a screen's folder
    "video/copy.cpp       desktop/platform.cpp    1"   # into the desktop's platform side
    "game/game.cpp        video/window.h          1"   # a screen past the base layer's drawing
    "highscore/spray.h    video/copy.h            1"   # a header counts as its module
    "frame/title.cpp      video/window.h          0"   # the base layer draws through the window
    "input/mouse.cpp      video/window.h          0"   # so may the input layer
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
