#!/bin/bash
# The title menu in a real window: item 0 lit at start, Down moves the highlight,
# + raises both volumes, Escape jumps to the exit item, Return leaves, and
# fizzwick.dat holds the 30 lines with the new volumes. A second run ends on
# SIGTERM (SDL's quit event), which counts as choosing exit; a third gets it on
# the options screen, whose quit flag ends the run without the menu.
. "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

title_h=$(identify -format '%h' "$E2E_SRC/data/images/title/title.png")

shot_shows_title() {
    e2e_shot start && e2e_title_lit start 0
}

expected_options() {
    printf '%s\n' \
        '# Fizzwick options file' '' \
        '# Set "details" to "zen" for plain background,' \
        '# or "normal" for photorealistic background.' '' \
        '# (Default: normal)' '' \
        'details=normal' '' '' \
        '# Set "diff#" to "hard" for thin buckets, or' \
        '# "normal" for wide buckets.' \
        '# Where "#" is "1" or "2", for player one or two.' '' \
        '# (Default: normal)' '' \
        'diff1=normal' 'diff2=normal' '' \
        '# Set "effects" and "music" to a value between 0 and 8.' \
        '# Where "0" is silent and "8" is maximum volume (loud).' \
        '# Where "effects" sets sound effects volume, and' \
        '# where "music" sets music volume.' '' \
        '# (Default: 7 and 5, respectively)' '' \
        "effects=$1" "music=$2" '' \
        '# (File automatically created.)'
}

# --- Run 1: keys ---
e2e_start_game
e2e_wait_window
e2e_wait_until 30 shot_shows_title || e2e_fail "the title menu never showed item 0 lit"
e2e_pixel_near start 10 $(( title_h + 5 )) 0 0 0 || e2e_fail "below the title picture is not black"

e2e_tap Down
e2e_shot down
e2e_title_lit down 1 || e2e_fail "Down did not move the highlight to item 1"

e2e_tap equal
e2e_tap Escape
e2e_shot escape
e2e_title_lit escape 5 || e2e_fail "Escape did not highlight the exit item"

e2e_tap Return
status=0
e2e_wait_exit 10 || status=$?
[ "$status" -eq 0 ] || e2e_fail "exit item: status $status, want 0"
[ -f "$E2E_WORK/fizzwick.dat" ] || e2e_fail "no fizzwick.dat after the run"
[ "$(wc -l <"$E2E_WORK/fizzwick.dat")" -eq 30 ] || e2e_fail "fizzwick.dat has $(wc -l <"$E2E_WORK/fizzwick.dat") lines"
diff <(expected_options 8 6) "$E2E_WORK/fizzwick.dat" >&2 || e2e_fail "fizzwick.dat differs from the 30 lines with effects 8, music 6"

# --- Run 2: the quit event, and the settings of run 1 read back ---
e2e_start_game --disable-sound
e2e_wait_window
e2e_wait_until 30 shot_shows_title || e2e_fail "second run: no title menu"
e2e_tap minus
status=0
e2e_stop_game || status=$?
[ "$status" -eq 0 ] || e2e_fail "SIGTERM at the title: status $status, want 0"
diff <(expected_options 7 5) "$E2E_WORK/fizzwick.dat" >&2 || e2e_fail "second run did not start from 8/6 and write 7/5"

# --- Run 3: a screen that asks to quit ends the run; the menu is not shown again ---
e2e_start_game --disable-sound
e2e_wait_window
e2e_wait_until 30 shot_shows_title || e2e_fail "third run: no title menu"
e2e_tap Down; e2e_tap Down; e2e_tap Down
e2e_tap Return
e2e_wait_until 10 eval 'e2e_shot options && ! e2e_title_lit options 3' || e2e_fail "the options screen did not open"
status=0
e2e_stop_game || status=$?
[ "$status" -eq 0 ] || e2e_fail "SIGTERM on the options screen: status $status, want 0"

echo "title OK (screenshots in $E2E_OUT)"
