#!/bin/bash
# The options screen in a real window: opened from the title menu, the backdrop
# switched to plain and player one made hard, left with Escape, the program quit
# from the title, and both settings found in fizzwick.dat.
. "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

OPT="$E2E_SRC/data/images/options"

# Pixels of the shot's (x, y) area that differ from picture $4 drawn over black
# (white is the colour key of every picture); fuzz covers the 16-bit screen.
differs() {
    local shot=$1 x=$2 y=$3 picture=$4 size
    size=$(identify -format '%wx%h' "$picture")
    convert -size "$size" xc:black \( "$picture" -transparent white \) -composite "$E2E_OUT/want.png"
    convert "$E2E_OUT/$shot.png" -crop "$size+$x+$y" +repage "$E2E_OUT/crop.png"
    compare -metric AE -fuzz 8% "$E2E_OUT/crop.png" "$E2E_OUT/want.png" null: 2>&1 | cut -d' ' -f1
}

# Succeeds when the shot shows picture NAME (data/images/options/NAME.png) at (x, y).
shows() {
    local n
    n=$(differs "$1" "$2" "$3" "$OPT/$4.png")
    [ "${n%.*}" -lt 30 ]
}

width_of() { identify -format '%w' "$OPT/$1.png"; }
right_x() { echo $(( 640 - $(width_of "$1") )); }
title_w=$(width_of options)

options_open() { e2e_shot open && shows open $(( (640 - title_w) / 2 )) 0 options; }
title_back() {
    e2e_shot title && [ "$(differs title 0 0 "$E2E_SRC/data/images/title/title.png" | cut -d. -f1)" -lt 200 ]
}

e2e_start_game
e2e_wait_window
e2e_wait_until 30 title_back || e2e_fail "the title menu never showed"

# Title item 3 is the options screen.
e2e_tap Down; e2e_tap Down; e2e_tap Down
e2e_tap Return
e2e_wait_until 10 options_open || e2e_fail "the options screen did not open from title item 3"
shows open "$(right_x normal)" 84 normal || e2e_fail "detail is not lit on NORMAL at opening"
shows open 220 198 normal-off || e2e_fail "player one is not dim NORMAL at opening"
shows open 220 312 0percent-off || e2e_fail "the effects meter is not drawn dim"

# Return on the detail item: the plain backdrop.
e2e_tap Return
e2e_shot zen
shows zen "$(right_x zen)" 84 zen || e2e_fail "Return on detail did not light ZEN"

# Down to player one, Right: hard; the detail item goes dim.
e2e_tap Down
e2e_tap Right
e2e_shot hard
shows hard 220 198 hard || e2e_fail "Right on player one did not light HARD"
shows hard "$(right_x zen)" 84 zen-off || e2e_fail "detail did not go dim when the selection moved on"
shows hard "$(right_x normal)" 198 normal-off || e2e_fail "player two changed"

# Escape (a tap: press and release) goes back to the title menu, it does not quit.
e2e_tap Escape
e2e_wait_until 10 title_back || e2e_fail "Escape did not go back to the title menu"
kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "Escape on the options screen quit the program"

e2e_tap Escape
e2e_tap Return
status=0
e2e_wait_exit 10 || status=$?
[ "$status" -eq 0 ] || e2e_fail "exit from the title: status $status, want 0"

dat="$E2E_WORK/fizzwick.dat"
[ -f "$dat" ] || e2e_fail "no fizzwick.dat after the run"
for line in details=zen diff1=hard diff2=normal effects=7 music=5; do
    grep -qx "$line" "$dat" || e2e_fail "fizzwick.dat lacks the line $line"
done

echo "options OK (screenshots in $E2E_OUT)"
