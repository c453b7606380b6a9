#!/bin/bash
# Replays of games played in a real window: one game with the keys, one with the
# mouse; each is kept as last-game.fwr, fizzwick-replay --verify plays it
# again and prints how it ended, and the window playback shows it: Space holds
# the picture, Escape ends it at once, and it writes no file.
. "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

REPLAY=$(readlink -f "$(dirname "$E2E_RUN")/run-fizzwick-replay")
[ -x "$REPLAY" ] || e2e_fail "no run-fizzwick-replay beside run-fizzwick"
KEPT=$E2E_OUT/kept
mkdir -p "$KEPT"
item_h=$(identify -format '%h' "$E2E_SRC/data/images/title/one-player.png")

hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

# A game with the keys: fire, run left and right under the bombs a while, a
# pause, then leave with Escape (a game left in the middle is a whole game too).
e2e_start_game --disable-sound
e2e_wait_window
e2e_wait_until 30 e2e_title_shown || e2e_fail "no title menu"
e2e_tap Return
sleep 1
for round in 1 2 3 4 5 6; do
    e2e_tap Return
    hold Right 0.4
    hold Left 0.3
    e2e_tap space
    hold Left 0.5
    hold Right 0.6
done
e2e_tap p
sleep 0.5
e2e_tap p
hold Right 0.5
e2e_tap Escape
e2e_wait_until 10 e2e_title_shown || e2e_fail "Escape did not leave the game"
[ -f "$E2E_WORK/last-game.fwr" ] || e2e_fail "the game left no last-game.fwr"
cp "$E2E_WORK/last-game.fwr" "$KEPT/keys.fwr"

# A game with the mouse: a click on the one-player item, the pointer steers and
# clicks fire waves for a while; Escape leaves it (a game left is a whole game too).
point() { xdotool mousemove --window "$E2E_WID" "$1" "$2"; }
point 320 $(( (640 - 6 * item_h) / 2 + 2 + item_h / 2 ))
xdotool click 1
sleep 1
x=100
for step in $(seq 1 60); do
    [ $(( step % 10 )) = 1 ] && xdotool click 1
    x=$(( (x + 97) % 560 + 40 ))
    point "$x" 300
    sleep 0.25
done
e2e_tap Escape
e2e_wait_until 10 e2e_title_shown || e2e_fail "Escape did not leave the mouse game"
cp "$E2E_WORK/last-game.fwr" "$KEPT/mouse.fwr"
e2e_tap Escape  # lights Exit
e2e_tap Return
e2e_wait_exit 10 || e2e_fail "the game did not end from the title"

# Each verifies headless with the line of how it ended.
for kept in keys mouse; do
    status=0
    line=$(cd "$E2E_WORK" && "$REPLAY" --verify "$KEPT/$kept.fwr" 2>"$E2E_OUT/$kept.err") || status=$?
    [ "$status" = 0 ] || e2e_fail "$kept.fwr does not verify (status $status): $(cat "$E2E_OUT/$kept.err")"
    [[ $line =~ ^score\ [0-9]+\ level\ [1-8]\ frames\ [0-9]+$ ]] || e2e_fail "$kept.fwr: --verify printed '$line'"
    echo "$kept.fwr ($(stat -c %s "$KEPT/$kept.fwr") bytes): $line"
done

# The window playback: the game as it was played; Space holds it, Escape ends it.
rm -f "$E2E_WORK/stdout.txt" "$E2E_WORK/stderr.txt"
before=$(ls -A "$E2E_WORK" | sort)
(cd "$E2E_WORK" && exec "$REPLAY" "$KEPT/keys.fwr" >stdout.txt 2>stderr.txt) &
E2E_GAME_PID=$!
E2E_WID=""
e2e_wait_window
sleep 3
e2e_tap space
sleep 0.3
e2e_shot held1
sleep 0.8
e2e_shot held2
compare -metric AE "$E2E_OUT/held1.png" "$E2E_OUT/held2.png" null: 2>"$E2E_OUT/held.txt" ||
    e2e_fail "the playback went on after Space ($(cat "$E2E_OUT/held.txt") pixels changed)"
e2e_tap space
sleep 1
e2e_shot going
if compare -metric AE "$E2E_OUT/held2.png" "$E2E_OUT/going.png" null: 2>/dev/null; then
    e2e_fail "the playback did not go on after a second Space"
fi
e2e_tap Escape
e2e_wait_exit 5 || e2e_fail "the playback did not end with status 0 on Escape"
rm -f "$E2E_WORK/stdout.txt" "$E2E_WORK/stderr.txt"
[ "$(ls -A "$E2E_WORK" | sort)" = "$before" ] || e2e_fail "the playback wrote a file: $(ls -A "$E2E_WORK")"
echo "replays of a keys game and a mouse game verify, and play in a window"
