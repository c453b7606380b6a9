#!/bin/bash
# A one-player game in a real window: Return starts it from the title, the
# press-fire prompt blinks, Return fires, the first bomb falls from x 576 while
# the stack waits at the left wall, it lands: white flash, one bucket fewer.
# P pauses and resumes; every bucket is lost, game over shows, Escape goes back
# to the title.
. "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

IMG="$E2E_SRC/data/images/game"

# Between two waves: the press-fire prompt or game over in shot $1.
between_waves() {
    e2e_area_shows "$1" "$fx $fy $fw $fh" "$IMG/press-fire.png" ||
        e2e_area_shows "$1" "$gx $gy $gw $gh" "$IMG/game-over.png"
}

# Grabs the window as fast as it can until the whole screen is white (0), for at
# most $1 s; once a second it also looks whether the wave ended without a miss (1).
catch_flash() {
    local deadline=$(( $(date +%s) + $1 )) look=$(( $(date +%s) + 1 ))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        xwd -id "$E2E_WID" -silent > "$E2E_OUT/flash.xwd" 2>/dev/null || continue
        if [ "$(convert "$E2E_OUT/flash.xwd" -crop 600x400+20+40 -format '%[fx:minima.r>0.9 && minima.g>0.9 && minima.b>0.9]' info: 2>/dev/null)" = 1 ]; then
            convert "$E2E_OUT/flash.xwd" "$E2E_OUT/flash.png"
            return 0
        fi
        if [ "$(date +%s)" -ge "$look" ]; then
            look=$(( $(date +%s) + 1 ))
            convert "$E2E_OUT/flash.xwd" "$E2E_OUT/look.png" && between_waves look && return 1
        fi
    done
    return 1
}

read -r fx fy fw fh <<<"$(e2e_bottom_of "$IMG/press-fire.png")"
read -r px py pw ph <<<"$(e2e_middle_of "$IMG/paused.png")"
read -r gx gy gw gh <<<"$(e2e_middle_of "$IMG/game-over.png")"

e2e_start_game
e2e_wait_window
e2e_wait_until 30 eval 'e2e_shot title && e2e_title_lit title 0' || e2e_fail "no title menu"
e2e_tap Return

# Between waves the prompt blinks: on for 15 frames, off for 15.
e2e_wait_until 10 e2e_game_shows prompt "$fx $fy $fw $fh" "$IMG/press-fire.png" || e2e_fail "no press-fire prompt"
[ "$(e2e_bucket_rows prompt)" -eq 3 ] || e2e_fail "the game did not start with three buckets"

e2e_tap Return
# The first bomb left from x 576 and falls there; the rest of the bottom half is clear.
e2e_wait_shot 10 falling e2e_area_busy falling 576 150 32 250 || e2e_fail "no bomb falling at x 576"
e2e_area_plain falling 100 220 440 120 || e2e_fail "something else low in the field"

flashes=0
catch_flash 15 && flashes=$((flashes + 1))
e2e_wait_until 10 e2e_game_shows after-miss "$fx $fy $fw $fh" "$IMG/press-fire.png" || e2e_fail "no prompt after the miss"
[ "$(e2e_bucket_rows after-miss)" -eq 2 ] || e2e_fail "not one bucket fewer after the miss"

e2e_tap p
e2e_wait_shot 5 paused e2e_area_shows paused "$px $py $pw $ph" "$IMG/paused.png" || e2e_fail "P did not show the pause"
e2e_tap p
e2e_wait_shot 5 resumed e2e_area_plain resumed $px $py $pw $ph || e2e_fail "P again did not resume"

# A miss a wave until no bucket is left. The bomber walks at random: a wave whose
# bombs all drop onto the stack at the wall ends without a miss and is fired again.
left=2
fired=0
for wave in 1 2 3 4 5 6 7 8 9 10; do
    [ $left -gt 0 ] || break
    fired=$wave
    e2e_tap Return
    catch_flash 40 && flashes=$((flashes + 1))
    e2e_wait_shot 40 "wave-$wave" between_waves "wave-$wave" ||
        e2e_fail "wave $wave: neither the prompt nor game over came back"
    rows=$(e2e_bucket_rows "wave-$wave")
    [ "$rows" -eq $left ] || [ "$rows" -eq $((left - 1)) ] ||
        e2e_fail "wave $wave: $rows bucket(s) left, want $left or $((left - 1))"
    left=$rows
done
[ $left -eq 0 ] || e2e_fail "still $left bucket(s) after ten waves"
[ $flashes -ge 1 ] || e2e_fail "never saw the white flash in three misses"

e2e_wait_until 20 e2e_game_shows game-over "$gx $gy $gw $gh" "$IMG/game-over.png" || e2e_fail "no game over"
[ "$(e2e_bucket_rows game-over)" -eq 0 ] || e2e_fail "buckets drawn after game over"

e2e_tap Escape
e2e_wait_until 15 eval 'e2e_shot back && e2e_title_lit back 0' || e2e_fail "Escape did not lead back to the title"
e2e_stop_game || true
echo "game OK, $flashes flash(es) caught, $fired wave(s) fired after the pause (screenshots in $E2E_OUT)"
