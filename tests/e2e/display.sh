#!/bin/bash
# The display going away under the game (its X server killed): the settings are
# written, the game says so in the form of its other errors and ends with status 1.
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
        sleep 1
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
    printf 'details=zen\ndiff1=hard\n' >"$dat"
    e2e_start_xvfb
done
echo "display OK"
