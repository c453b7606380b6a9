#!/bin/bash
# A versus game in a real window: the title's item 2 starts it, key 1 held runs
# the bomber to the left wall and key 4 back to the right wall, key 2 steps it
# left, and fire drops the first bomb where the bomber stands.
. "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

IMG="$E2E_SRC/data/images/game"

# Left edge of whatever differs from the backdrop in the band y..y+h of the
# field (x 32..607), or nothing when the band is clear.
left_edge() {
    local shot=$1 y=$2 h=$3
    convert "$E2E_OUT/$shot.png" -crop "576x${h}+32+${y}" +repage "$E2E_OUT/band.png"
    convert "$IMG/background.png" -crop "576x${h}+32+${y}" +repage "$E2E_OUT/band-bg.png"
    local offset
    offset=$(convert "$E2E_OUT/band.png" "$E2E_OUT/band-bg.png" -compose difference -composite \
        -colorspace gray -threshold 12% -trim -format '%X' info: 2>/dev/null)
    [ -n "$offset" ] && echo $(( 32 + ${offset#+} ))
}

# Sprites keep a white (transparent) margin on the left; a sprite's x is its
# first drawn column less that margin.
margin() { convert "$1" -fuzz 3% -trim -format '%X' info: | tr -d +; }
BOMBER_MARGIN=$(margin "$IMG/bomber/bomber-happy.png")
BOMB_MARGIN=$(margin "$IMG/bomb/bomb0.png")

sprite_x() {  # sprite_x SHOTNAME Y H MARGIN
    local edge
    edge=$(left_edge "$1" "$2" "$3")
    [ -n "$edge" ] && echo $(( edge - $4 ))
}
bomber_x() { sprite_x "$1" 70 56 "$BOMBER_MARGIN"; }

bomber_at() {  # bomber_at SHOTNAME X
    e2e_shot "$1"
    [ "$(bomber_x "$1")" = "$2" ]
}

hold() {  # hold KEY SECONDS
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
    sleep 0.2
}

e2e_start_game
e2e_wait_window
e2e_wait_until 30 eval 'e2e_shot title && e2e_title_lit title 0' || e2e_fail "no title menu"
e2e_tap Down
e2e_tap Down
e2e_shot title-versus
e2e_title_lit title-versus 2 || e2e_fail "Down twice did not light the versus item"
e2e_tap Return

e2e_wait_until 10 bomber_at start 576 || e2e_fail "the versus game did not start with the bomber at 576"
hold 1 1.5
bomber_at left 32 || e2e_fail "holding 1 did not run the bomber to the left wall (at $(bomber_x left))"
hold 4 1.5
bomber_at right 576 || e2e_fail "holding 4 did not run the bomber to the right wall (at $(bomber_x right))"
hold 2 0.3
e2e_shot stepped
stand=$(bomber_x stepped)
[ -n "$stand" ] && [ "$stand" -lt 576 ] && [ "$stand" -ge 32 ] && [ $(( (576 - stand) % 16 )) -eq 0 ] ||
    e2e_fail "key 2 did not step the bomber left by 16s (at $stand)"

e2e_tap Return
# Until the bomb is wholly in the band (its round top alone shows a later left edge).
bomb_below_bomber() { [ "$(sprite_x "$1" 150 120 "$BOMB_MARGIN")" = "$stand" ]; }
e2e_wait_shot 10 fired bomb_below_bomber fired ||
    e2e_fail "the first bomb fell at x $(sprite_x fired 150 120 "$BOMB_MARGIN"), the bomber stood at $stand"
bomb=$stand

e2e_tap Escape
e2e_wait_until 15 eval 'e2e_shot back && e2e_title_lit back 0' || e2e_fail "Escape did not lead back to the title"
e2e_stop_game || true
echo "versus OK, bomber at $stand dropped at $bomb (screenshots in $E2E_OUT)"
