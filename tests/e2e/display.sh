#!/bin/bash
# The display going away under the game (its X server killed): the settings are
# written, the game says so in the form of its other errors and ends with status 1;
# a game cut off so is kept as last-game.fwr and verifies up to where it was cut.
. "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

dat=$E2E_WORK/fizzwick.dat
printf 'details=zen\ndiff1=hard\n' >"$dat"

for place in title game; do
    e2e_start_game
    e2e_wait_window
    e2e_wait_until 30 e2e_title_shown || e2e_fail "no title menu"
    if [ $place = game ]; then
        e2e_tap Return
        sleep 0.5
        e2e_tap Return  # a wave, so that the game has more than its start to keep
        sleep 1.5
    fi
    kill -KILL "$E2E_XVFB_PID"
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=""
    status=0
    e2e_wait_exit 10 || status=$?
    [ $status -eq 1 ] || e2e_fail "display lost at the $place: status $status, not 1"
    [ "$(cat "$E2E_WORK/stderr.txt"; echo x)" = $'\nError: I lost the connection to the display.\n\nx' ] ||
        e2e_fail "display lost at the $place: standard error was not the one message"
    [ "$(wc -l <"$dat")" -eq 30 ] && grep -qx 'details=zen' "$dat" && grep -qx 'diff1=hard' "$dat" ||
        e2e_fail "display lost at the $place: the settings were not written"
    if [ $place = game ]; then
        [ -f "$E2E_WORK/last-game.fwr" ] || e2e_fail "the game cut off by the lost display left no last-game.fwr"
        replay=$(readlink -f "$(dirname "$E2E_RUN")/run-fizzwick-replay")
        line=$(cd "$E2E_WORK" && "$replay" --verify last-game.fwr 2>&1) ||
            e2e_fail "the game cut off by the lost display does not verify: $line"
        [[ $line =~ ^score\ [0-9]+\ level\ 1\ frames\ [1-9][0-9]+$ ]] || e2e_fail "its replay printed: $line"
        echo "the game cut off by the lost display: $line"
    fi
    printf 'details=zen\ndiff1=hard\n' >"$dat"
    e2e_start_xvfb
done
echo "display OK"
