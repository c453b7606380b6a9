#!/bin/bash
# A one-player game in a real window: Return starts it from the title, the
# press-fire prompt blinks, Return fires, the first bomb falls from x 576 while
# the stack waits at the left wall, it lands: white flash, one bucket fewer.
# P pauses and resumes; every bucket is lost, game over shows, Escape goes back
# to the title.
. "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

IMG="$E2E_SRC/data/images/game"

# Pixels of the shot's rectangle that differ from the backdrop with picture $6
# drawn over it (white is transparent, as in the game); without $6, from the backdrop.
differs() {
    local shot=$1 x=$2 y=$3 w=$4 h=$5 picture=${6:-}
    convert "$E2E_OUT/$shot.png" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_OUT/crop.png"
    if [ -n "$picture" ]; then
        convert "$IMG/background.png" -crop "${w}x${h}+${x}+${y}" +repage \
            \( "$picture" -transparent white \) -composite "$E2E_OUT/want.png"
    else
        convert "$IMG/background.png" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_OUT/want.png"
    fi
    local n
    n=$(compare -metric AE -fuzz 8% "$E2E_OUT/crop.png" "$E2E_OUT/want.png" null: 2>&1 | cut -d' ' -f1)
    echo "${n%.*}"
}

# Centred at the bottom (prompts) or in the middle (pause, game over).
bottom_of() { local w h; w=$(identify -format '%w' "$1"); h=$(identify -format '%h' "$1"); echo "$(( (640 - w) / 2 )) $(( 480 - h )) $w $h"; }
middle_of() { local w h; w=$(identify -format '%w' "$1"); h=$(identify -format '%h' "$1"); echo "$(( (640 - w) / 2 )) $(( (480 - h) / 2 )) $w $h"; }

shows() {  # shows SHOTNAME "x y w h" PICTURE: the picture is there
    e2e_shot "$1"
    [ "$(differs "$1" $2 "$3")" -lt 40 ]
}

# Bucket rows: row i covers y 352 + 32 i at x 32..95 while the stack waits at the wall.
bucket_rows() {
    local shot=$1 rows=0 i
    for i in 0 1 2; do
        [ "$(differs "$shot" 32 $((352 + 32 * i)) 64 32)" -gt 200 ] && rows=$((rows + 1))
    done
    echo $rows
}

# Grabs the window as fast as it can until the whole screen is white, for at most $1 s.
catch_flash() {
    local deadline=$(( $(date +%s) + $1 ))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        xwd -id "$E2E_WID" -silent > "$E2E_OUT/flash.xwd" 2>/dev/null || continue
        if [ "$(convert "$E2E_OUT/flash.xwd" -crop 600x400+20+40 -format '%[fx:minima.r>0.9 && minima.g>0.9 && minima.b>0.9]' info: 2>/dev/null)" = 1 ]; then
            convert "$E2E_OUT/flash.xwd" "$E2E_OUT/flash.png"
            return 0
        fi
    done
    return 1
}

read -r fx fy fw fh <<<"$(bottom_of "$IMG/press-fire.png")"
read -r px py pw ph <<<"$(middle_of "$IMG/paused.png")"
read -r gx gy gw gh <<<"$(middle_of "$IMG/game-over.png")"

e2e_start_game
e2e_wait_window
e2e_wait_until 30 eval 'e2e_shot title && e2e_title_lit title 0' || e2e_fail "no title menu"
e2e_tap Return

# Between waves the prompt blinks: on for 15 frames, off for 15.
e2e_wait_until 10 shows prompt "$fx $fy $fw $fh" "$IMG/press-fire.png" || e2e_fail "no press-fire prompt"
[ "$(bucket_rows prompt)" -eq 3 ] || e2e_fail "the game did not start with three buckets"

e2e_tap Return
sleep 1.2
e2e_shot falling
# The first bomb left from x 576 and falls there; the rest of the bottom half is clear.
[ "$(differs falling 576 150 32 250)" -gt 100 ] || e2e_fail "no bomb falling at x 576"
[ "$(differs falling 100 220 440 120)" -lt 40 ] || e2e_fail "something else low in the field"

flashes=0
catch_flash 15 && flashes=$((flashes + 1))
e2e_wait_until 10 shows after-miss "$fx $fy $fw $fh" "$IMG/press-fire.png" || e2e_fail "no prompt after the miss"
[ "$(bucket_rows after-miss)" -eq 2 ] || e2e_fail "not one bucket fewer after the miss"

e2e_tap p
sleep 0.3
e2e_shot paused
[ "$(differs paused $px $py $pw $ph "$IMG/paused.png")" -lt 40 ] || e2e_fail "P did not show the pause"
e2e_tap p
sleep 0.3
e2e_shot resumed
[ "$(differs resumed $px $py $pw $ph)" -lt 40 ] || e2e_fail "P again did not resume"

for left in 1 0; do
    e2e_tap Return
    catch_flash 40 && flashes=$((flashes + 1))
    if [ $left -gt 0 ]; then
        e2e_wait_until 40 shows "left-$left" "$fx $fy $fw $fh" "$IMG/press-fire.png" || e2e_fail "no prompt with $left left"
        [ "$(bucket_rows "left-$left")" -eq $left ] || e2e_fail "not $left bucket(s) left"
    fi
done
[ $flashes -ge 1 ] || e2e_fail "never saw the white flash in three misses"

e2e_wait_until 20 shows game-over "$gx $gy $gw $gh" "$IMG/game-over.png" || e2e_fail "no game over"
[ "$(bucket_rows game-over)" -eq 0 ] || e2e_fail "buckets drawn after game over"

e2e_tap Escape
e2e_wait_until 15 eval 'e2e_shot back && e2e_title_lit back 0' || e2e_fail "Escape did not lead back to the title"
e2e_stop_game || true
echo "game OK, $flashes flash(es) caught (screenshots in $E2E_OUT)"
