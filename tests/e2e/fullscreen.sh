#!/bin/bash
# Full screen in a real window, in the middle of a game: Alt+Return switches to
# full screen and back, sends no fire (no wave starts), and the game goes on:
# the prompt still blinks, the arrows move the stack, Return fires a wave.
. "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

IMG="$E2E_SRC/data/images/game"
read -r fx fy fw fh <<<"$(e2e_bottom_of "$IMG/press-fire.png")"

# Classic SDL 1.2 shows full screen in a top-level window of its own, without a
# name, that holds the game's drawing window; SDL 1.2 on SDL2 asks the window
# manager, and Xvfb without one shows no sign of it.
sdl_lib=$(ldd "$E2E_BIN" | awk '/libSDL-1\.2/ { print $3 }')
classic=1
grep -q SDL12COMPAT "$(readlink -f "$sdl_lib")" && classic=0
fullscreen_window() {
    local id
    for id in $(xwininfo -root -children | awk '/\(has no name\): \(\) +640x480\+0\+0/ { print $1 }'); do
        xwininfo -id "$id" | grep -q IsViewable && xwininfo -id "$id" -children | grep -q '1 child' && return 0
    done
    return 1
}
viewable() { xwininfo -id "$E2E_WID" | grep -q 'IsViewable'; }

e2e_start_game
e2e_wait_window
e2e_wait_until 30 eval 'e2e_shot title && e2e_title_lit title 0' || e2e_fail "no title menu"
e2e_tap Return
e2e_wait_until 10 e2e_game_shows prompt "$fx $fy $fw $fh" "$IMG/press-fire.png" || e2e_fail "no press-fire prompt"

xdotool key alt+Return
if [ $classic -eq 1 ]; then
    e2e_wait_until 5 fullscreen_window || e2e_fail "Alt+Return did not switch to full screen"
fi
# Full screen covers the whole (640 x 480) X screen: shoot the screen, not the window.
window=$E2E_WID
E2E_WID=root
e2e_wait_shot 5 full-prompt e2e_area_shows full-prompt "$fx $fy $fw $fh" "$IMG/press-fire.png" ||
    e2e_fail "the prompt stopped blinking in full screen"
kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game died on Alt+Return"
sleep 1.2  # long enough for a wave that Alt+Return would have fired to show (as in game.sh)
e2e_shot full-no-fire
[ "$(e2e_game_differs full-no-fire 576 150 32 250)" -lt 40 ] || e2e_fail "Alt+Return fired a wave"
[ "$(e2e_bucket_rows full-no-fire)" -eq 3 ] || e2e_fail "the stack is gone in full screen"

# The arrows still reach the game: the stack leaves the wall (held for more
# than the three frames of 24 pixels that clear its 64).
e2e_tap Right 0.5
e2e_shot full-moved
[ "$(e2e_bucket_rows full-moved)" -eq 0 ] || e2e_fail "Right did not move the stack in full screen"
[ "$(e2e_game_differs full-moved 32 352 576 96)" -gt 3000 ] || e2e_fail "the stack is gone after Right"

xdotool key alt+Return
if [ $classic -eq 1 ]; then
    e2e_wait_until 5 eval '! fullscreen_window' || e2e_fail "the second Alt+Return did not leave full screen"
fi
E2E_WID=$window
e2e_wait_until 5 viewable || e2e_fail "the window is not shown again"
kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game died on the second Alt+Return"
moved_stack() { [ "$(e2e_game_differs "$1" 32 352 576 96)" -gt 3000 ]; }
e2e_wait_shot 5 windowed moved_stack windowed || e2e_fail "the picture was lost going back to the window"

e2e_tap Return
e2e_wait_shot 10 falling e2e_area_busy falling 576 150 32 250 || e2e_fail "Return did not fire after the toggles"

status=0
e2e_stop_game || status=$?
[ "$status" -eq 0 ] || e2e_fail "SIGTERM after the toggles: status $status, want 0"
echo "fullscreen OK (screenshots in $E2E_OUT)"
