#!/bin/bash
# Audio that stops taking sound (a suspended sound server) freezes nothing: SDL's
# disk audio driver writes into a FIFO that is held open and never read, so after
# the first few kilobytes the audio thread blocks and every sound "plays" for
# ever. A missed bomb's explosion still ends and the game goes on with one bucket
# fewer, and the high score screen still sprays its lettering.
. "$(dirname "$0")/lib.sh"
E2E_AUDIODRIVER=disk
e2e_init "${1:-}"

IMG="$E2E_SRC/data/images"
mkfifo "$E2E_WORK/audio.fifo"
# Opened for reading and writing, so neither side waits at its open; nothing reads.
sleep 600 <>"$E2E_WORK/audio.fifo" &
holder=$!
trap 'kill "$holder" 2>/dev/null; e2e_cleanup' EXIT
export SDL_DISKAUDIOFILE="$E2E_WORK/audio.fifo" SDL_DISKAUDIODELAY=0

read -r fx fy fw fh <<<"$(e2e_bottom_of "$IMG/game/press-fire.png")"

e2e_start_game
e2e_wait_window
e2e_wait_until 30 eval 'e2e_shot title && e2e_title_lit title 0' || e2e_fail "no title menu"

e2e_tap Return
e2e_wait_until 10 e2e_game_shows prompt "$fx $fy $fw $fh" "$IMG/game/press-fire.png" || e2e_fail "no press-fire prompt"
[ "$(e2e_bucket_rows prompt)" -eq 3 ] || e2e_fail "the game did not start with three buckets"
e2e_tap Return
# The first bomb falls from x 576 past the stack at the left wall (game.sh): the
# explosion with its blast of 1.6 s, then the prompt again.
e2e_wait_shot 20 after-miss e2e_area_shows after-miss "$fx $fy $fw $fh" "$IMG/game/press-fire.png" ||
    e2e_fail "the game froze at the explosion: no prompt after the miss"
[ "$(e2e_bucket_rows after-miss)" -eq 2 ] || e2e_fail "not one bucket fewer after the miss"

# R (Escape) leaves the game; the title's fifth item is the high score screen.
e2e_tap Escape
e2e_wait_until 10 eval 'e2e_shot title-again && e2e_title_lit title-again 0' || e2e_fail "no title menu after the game"
for i in 1 2 3 4; do e2e_tap Down; done
e2e_tap Return

# The wall without paint, and the lettering's area (the heading, the name and the
# score; the bomber rises to the right of it).
convert "$IMG/game/background.png" "$E2E_OUT/wall.png"
painted() {
    convert "$E2E_OUT/$1.png" -crop 360x300+140+60 +repage "$E2E_OUT/crop-a.png"
    convert "$E2E_OUT/wall.png" -crop 360x300+140+60 +repage "$E2E_OUT/crop-b.png"
    [ "$(compare -metric AE -fuzz 8% "$E2E_OUT/crop-a.png" "$E2E_OUT/crop-b.png" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1)" -gt 2000 ]
}
e2e_wait_shot 20 lettering painted lettering || e2e_fail "the high score screen stayed a bare wall: the lettering waits on the can"
echo "explosion and lettering ended with the audio taking no sound"
