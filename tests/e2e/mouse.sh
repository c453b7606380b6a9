#!/bin/bash
# The mouse alone in a real window: the pointer lights the title item under it,
# a click on the options item opens the options screen, a click there changes
# player one's difficulty, clicks on the meters' halves step the volumes, and
# one on OK goes back; a click on the one-player
# item starts a game, where the stack follows the pointer and a click fires.
. "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

OPT="$E2E_SRC/data/images/options"
IMG="$E2E_SRC/data/images/game"
item_h=$(identify -format '%h' "$E2E_SRC/data/images/title/one-player.png")
item_y() { echo $(( (640 - 6 * item_h) / 2 + 2 + $1 * item_h + item_h / 2 )); }

# Each check after these polls for its picture; the events reach the game in order.
point() { xdotool mousemove --window "$E2E_WID" "$1" "$2"; }
click() { point "$1" "$2"; xdotool click 1; }

# Pixels of the shot's (x, y) area that differ from options picture NAME over black.
options_differs() {
    local shot=$1 x=$2 y=$3 picture="$OPT/$4.png" size
    size=$(identify -format '%wx%h' "$picture")
    convert -size "$size" xc:black \( "$picture" -transparent white \) -composite "$E2E_OUT/want.png"
    convert "$E2E_OUT/$shot.png" -crop "$size+$x+$y" +repage "$E2E_OUT/crop.png"
    compare -metric AE -fuzz 8% "$E2E_OUT/crop.png" "$E2E_OUT/want.png" null: 2>&1 | cut -d' ' -f1
}
options_shows() { local n; e2e_shot "$1"; n=$(options_differs "$@"); [ "${n%.*}" -lt 30 ]; }
title_w=$(identify -format '%w' "$OPT/options.png")
normal_w=$(identify -format '%w' "$OPT/normal.png")
normal_h=$(identify -format '%h' "$OPT/normal.png")
ok_h=$(identify -format '%h' "$OPT/ok.png")
slot_w=$(identify -format '%w' "$OPT/0percent.png")
slot_h=$(identify -format '%h' "$OPT/0percent.png")

e2e_start_game
e2e_wait_window
e2e_wait_until 30 eval 'e2e_shot title && e2e_title_lit title 0' || e2e_fail "no title menu"

# The pointer over the options item lights it; beside the items, nothing changes.
point 320 "$(item_y 3)"
e2e_wait_until 5 eval 'e2e_shot hover && e2e_title_lit hover 3' || e2e_fail "the pointer did not light the options item"
point 20 "$(item_y 1)"
sleep 0.2  # that nothing changes needs a few of the title's passes to go by
e2e_shot beside
e2e_title_lit beside 3 || e2e_fail "the pointer beside the items changed the lit item"

click 320 "$(item_y 3)"
e2e_wait_until 10 options_shows opened $(( (640 - title_w) / 2 )) 0 options ||
    e2e_fail "a click on the options item did not open the options screen"

click $(( 220 + normal_w / 2 )) $(( 198 + normal_h / 2 ))
e2e_wait_until 5 options_shows hard 220 198 hard || e2e_fail "a click on player one did not light HARD"
# A click on a volume meter steps it: down on its left half, up on its right.
click $(( 220 + 2 * slot_w )) $(( 312 + slot_h / 2 ))
click $(( 640 - 2 * slot_w )) $(( 312 + slot_h / 2 ))
click 320 $(( 480 - ok_h / 2 ))
e2e_wait_until 10 eval 'e2e_shot back && e2e_title_lit back 0' || e2e_fail "a click on OK did not go back to the title"

# A game: the stack's centre follows the pointer, 24 pixels a frame, and stops under it.
click 320 "$(item_y 0)"
read -r fx fy fw fh <<<"$(e2e_bottom_of "$IMG/press-fire.png")"
e2e_wait_until 10 e2e_game_shows prompt "$fx $fy $fw $fh" "$IMG/press-fire.png" || e2e_fail "no game after a click on one player"
[ "$(e2e_bucket_rows prompt)" -eq 3 ] || e2e_fail "the game did not start with the stack at the wall"
point 400 300
point 402 300
# Centre 400 is 336 pixels away: 14 frames of 24.
e2e_wait_until 5 eval 'e2e_shot steered && [ "$(e2e_bucket_rows steered 368)" -eq 3 ]' ||
    e2e_fail "the stack did not come to rest under the pointer"
[ "$(e2e_bucket_rows steered)" -eq 0 ] || e2e_fail "the stack is still at the wall"

xdotool click 1
e2e_wait_shot 10 falling e2e_area_busy falling 576 150 32 250 || e2e_fail "a click did not fire the wave"

status=0
e2e_stop_game || status=$?
[ "$status" -eq 0 ] || e2e_fail "SIGTERM: status $status, want 0"
grep -qx diff1=hard "$E2E_WORK/fizzwick.dat" || e2e_fail "the difficulty set by mouse is not in fizzwick.dat"
grep -qx effects=6 "$E2E_WORK/fizzwick.dat" && grep -qx music=6 "$E2E_WORK/fizzwick.dat" ||
    e2e_fail "clicks on the meters' halves did not make the volumes 7 -> 6 and 5 -> 6: $(grep -E '^(effects|music)=' "$E2E_WORK/fizzwick.dat" | tr '\n' ' ')"
echo "mouse OK (screenshots in $E2E_OUT)"
