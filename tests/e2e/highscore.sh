#!/bin/bash
# The high score screen in a real window: a highscore.dat written by hand is
# sprayed onto the wall (name and score), the amazed bomber rises for a score of
# 10000 or more, F12 writes screenshot.bmp, Escape goes back to the title menu,
# and the score file is left as it was.
. "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

IMG="$E2E_SRC/data/images"

# One record: the name, zeros to 16 bytes, then 12345 (0x3039) little-endian.
printf 'TESTER\0\0\0\0\0\0\0\0\0\0\x39\x30\x00\x00' >"$E2E_WORK/highscore.dat"
cp "$E2E_WORK/highscore.dat" "$E2E_OUT/highscore-before.dat"
[ "$(stat -c %s "$E2E_WORK/highscore.dat")" -eq 20 ] || e2e_fail "the hand-made score file is not 20 bytes"

# What the wall looks like with the bomber fully risen and nothing sprayed: the
# background picture, the amazed face's 64 rows with their top at y 67.
convert "$IMG/game/background.png" \( "$IMG/game/bomber/bomber-amazed.png" -transparent white \) \
    -geometry +500+67 -composite "$E2E_OUT/wall.png"

# Pixels of the (w x h + x + y) area of shot that differ from the bare wall.
off_wall() {
    local shot=$1 area=$2
    convert "$E2E_OUT/$shot.png" -crop "$area" +repage "$E2E_OUT/crop-a.png"
    convert "$E2E_OUT/wall.png" -crop "$area" +repage "$E2E_OUT/crop-b.png"
    compare -metric AE -fuzz 8% "$E2E_OUT/crop-a.png" "$E2E_OUT/crop-b.png" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1
}

bomber_risen() { e2e_shot risen && [ "$(off_wall risen 32x64+500+67)" -lt 20 ]; }
# The title menu opens each time with its first item lit.
title_back() { e2e_shot title && e2e_title_lit title 0; }

e2e_start_game
e2e_wait_window
e2e_wait_until 30 title_back || e2e_fail "the title menu never showed"

# Title item 4 is the high score screen; the lettering runs at its own pace.
for i in 1 2 3 4; do e2e_tap Down; done
e2e_tap Return
e2e_wait_until 60 bomber_risen || e2e_fail "the bomber never rose to its full height with the amazed face"

# The name "TESTER": six cells of 42 pixels from x 194, from y 225; the score
# "12345": five cells from x 215, from y 300. Beside them the wall is bare (the
# heading and its drips stay within x 170 to 475).
name=$(off_wall risen 252x60+194+225)
digits=$(off_wall risen 210x60+215+300)
left=$(off_wall risen 160x140+0+225)
right=$(off_wall risen 160x140+480+225)
[ "$name" -gt 800 ] || e2e_fail "the name is not painted on the wall ($name pixels differ)"
[ "$digits" -gt 800 ] || e2e_fail "the score is not painted on the wall ($digits pixels differ)"
[ "$left" -lt 20 ] && [ "$right" -lt 20 ] || e2e_fail "paint beside the texts ($left left, $right right)"

# F12: screenshot.bmp, the whole display as it stands.
e2e_tap F12
# Read once it is whole: the picture converts, at its full size.
screenshot_whole() {
    convert "$E2E_WORK/screenshot.bmp" "$E2E_OUT/screenshot.png" 2>/dev/null &&
        [ "$(identify -format '%wx%h' "$E2E_OUT/screenshot.png")" = 640x480 ]
}
e2e_wait_until 5 screenshot_whole || e2e_fail "F12 wrote no whole 640 x 480 screenshot.bmp"
[ "$(off_wall screenshot 32x64+500+67)" -lt 20 ] || e2e_fail "screenshot.bmp does not show the risen bomber"
[ "$(off_wall screenshot 252x60+194+225)" -gt 800 ] || e2e_fail "screenshot.bmp does not show the name"

e2e_tap Escape
e2e_wait_until 10 title_back || e2e_fail "Escape did not go back to the title menu"

e2e_tap Escape
e2e_tap Return
status=0
e2e_wait_exit 10 || status=$?
[ "$status" -eq 0 ] || e2e_fail "exit from the title: status $status, want 0"
cmp -s "$E2E_WORK/highscore.dat" "$E2E_OUT/highscore-before.dat" || e2e_fail "the high score screen changed highscore.dat"

echo "highscore OK (screenshots in $E2E_OUT)"
