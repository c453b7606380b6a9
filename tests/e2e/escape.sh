#!/bin/bash
# Escape means "leave" everywhere: it sends button 11 and then 15, and from the
# high score screen, the options screen, a game and the pause screen it leads
# back to the title with item 0 lit (the 15 never reaches the menu). On the
# title itself it jumps to the exit item.
. "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

n=0
shot_is_title() {
    n=$((n + 1))
    e2e_shot "poll" && e2e_title_lit poll "$1" && cp "$E2E_OUT/poll.png" "$E2E_OUT/$2.png"
}
shot_is_not_title() {
    e2e_shot "poll" && ! e2e_title_lit poll "$1"
}

# Opens the title item that is $1 presses of Down away, waits until the screen
# has changed, holds $2 keys there, then Escape and expects the title back.
visit() {
    local downs=$1 name=$2 k
    shift 2
    for k in $(seq 1 "$downs"); do e2e_tap Down; done
    e2e_tap Return
    e2e_wait_until 10 shot_is_not_title "$downs" || e2e_fail "$name did not open"
    for k in "$@"; do e2e_tap "$k"; done
    sleep 0.3
    e2e_shot "$name"
    e2e_tap Escape
    e2e_wait_until 15 shot_is_title 0 "after-$name" || e2e_fail "Escape on $name did not lead to the title with item 0 lit"
}

e2e_start_game --disable-sound
e2e_wait_window
e2e_wait_until 30 shot_is_title 0 start || e2e_fail "no title menu"

visit 4 highscore
visit 3 options
visit 0 game
visit 0 pause Tab

e2e_tap Escape
e2e_shot title-escape
e2e_title_lit title-escape 5 || e2e_fail "Escape on the title did not highlight exit"
e2e_tap Return
status=0
e2e_wait_exit 10 || status=$?
[ "$status" -eq 0 ] || e2e_fail "exit: status $status"
echo "escape OK (screenshots in $E2E_OUT)"
