#!/bin/bash
# The real binary in a real window, ended by signals: SIGHUP, SIGQUIT, SIGUSR1 and
# SIGUSR2 at the title (SIGPIPE first, which ends nothing) end it with status 0 and
# the settings written, as a closed window does; SIGTERM while it is still starting
# (one spinning in Xlib) ends it at once with status 1, the settings file as
# it was. Under `ulimit -f 0` the save fails with a warning instead of killing it.
. "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

dat=$E2E_WORK/fizzwick.dat
# Not in the writer's layout: a written file is told apart by its 30 lines.
old=$'details=zen\ndiff2=hard\n'
settings_written() {
    [ "$(wc -l <"$dat")" -eq 30 ] && grep -qx 'details=zen' "$dat" && grep -qx 'diff2=hard' "$dat"
}
# The game runs natively: its process is the binary itself, not an emulator.
native() { [ "$(readlink -f "/proc/$E2E_GAME_PID/exe")" = "$E2E_BIN" ]; }
# The game's own process catches SIGTERM (its handler is in place).
catches_term() {
    local mask
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$E2E_GAME_PID/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && [ $(( (0x$mask >> 14) & 1 )) -eq 1 ]
}

for sig in HUP QUIT USR1 USR2; do
    printf '%s' "$old" >"$dat"
    e2e_start_game --disable-sound
    e2e_wait_window
    e2e_wait_until 30 e2e_title_shown || e2e_fail "SIG$sig: no title menu"
    if [ $sig = HUP ]; then
        kill -PIPE "$E2E_GAME_PID"
        sleep 0.3
        kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "SIGPIPE ended the game"
    fi
    kill -$sig "$E2E_GAME_PID"
    status=0
    e2e_wait_exit 10 || status=$?
    [ $status -eq 0 ] || e2e_fail "SIG$sig at the title: status $status, not 0"
    settings_written || e2e_fail "SIG$sig at the title: the settings were not written: $(cat "$dat")"
done

# SIGTERM during a start that spins in a library (Xlib reading a table of compose
# sequences that never ends, as SDL's video starts): the start ends at once with
# status 1, and the settings file stays as it was. Under an emulator, which
# catches every signal itself, the start is given a few seconds to get there.
printf '%s' "$old" >"$dat"
XCOMPOSEFILE=/dev/zero e2e_start_game --disable-sound
if e2e_wait_until 5 native; then
    e2e_wait_until 10 catches_term || e2e_fail "the game never caught SIGTERM"
else
    sleep 5
fi
sleep 0.5
kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the spinning start ended by itself"
kill -TERM "$E2E_GAME_PID"
status=0
e2e_wait_exit 20 || status=$?
[ $status -eq 1 ] || e2e_fail "SIGTERM during start-up: status $status, not 1"
[ "$(cat "$dat")" = "${old%$'\n'}" ] || e2e_fail "SIGTERM during start-up: the settings file changed"

# No file may grow: the save fails with EFBIG and says so (through a FIFO, as
# standard error may not be a file here); the old file stays, no temporary is left.
printf '%s' "$old" >"$dat"
mkfifo "$E2E_WORK/err.fifo"
cat "$E2E_WORK/err.fifo" >"$E2E_WORK/stderr.txt" &
reader=$!
(cd "$E2E_WORK" && ulimit -f 0 && exec "$E2E_RUN" --disable-sound >/dev/null 2>"$E2E_WORK/err.fifo") &
E2E_GAME_PID=$!
e2e_wait_window
e2e_wait_until 30 e2e_title_shown || e2e_fail "ulimit -f 0: no title menu"
kill -TERM "$E2E_GAME_PID"
status=0
e2e_wait_exit 10 || status=$?
wait $reader
[ $status -eq 0 ] || e2e_fail "ulimit -f 0: status $status, not 0"
want=$'\nWarning: I could not write the options file:\nfizzwick.dat\nThe error that occured was:\nFile too large\n\n'
[ "$(cat "$E2E_WORK/stderr.txt"; echo x)" = "${want}x" ] || e2e_fail "ulimit -f 0: the warning was not the six lines"
[ "$(cat "$dat")" = "${old%$'\n'}" ] || e2e_fail "ulimit -f 0: the old settings file changed"
[ -z "$(ls "$E2E_WORK" | grep '^fizzwick\.dat\.new')" ] || e2e_fail "ulimit -f 0: a temporary file was left"
echo "signals OK"
