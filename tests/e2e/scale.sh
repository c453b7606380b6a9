#!/bin/bash
# The scaled window on a 1920x1080 screen: with FIZZWICK_SCALE unset a 1280x960
# window whose every 2x2 block is one pixel of the 640x480 title (and of a game
# frame), F12 still writes a 640x480 screenshot, Alt+Return goes to full screen
# at 2x and back, a click at an item's 2x place opens it; --fullscreen shows the picture
# at 2x centred with black borders; FIZZWICK_SCALE=1 gives a 640x480 window; and
# on a 640x480 screen the automatic scale is 1, and fullscreen on 1024x768 is the
# picture at 1x in the middle.
. "$(dirname "$0")/lib.sh"
E2E_SCREEN=1920x1080x16
e2e_init "${1:-}"

window_size() {
    xwininfo -id "$E2E_WID" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'
}

# Succeeds when shot NAME (or its AREA, WxH+X+Y) is made of whole S x S blocks of
# one colour; its picture at 1x is left in NAME-1x.png.
shot_is_scaled() {
    local name=$1 s=$2 area=${3:-} picture="$E2E_OUT/$1-area.png"
    if [ -n "$area" ]; then
        convert "$E2E_OUT/$name.png" -crop "$area" +repage "$picture"
    else
        cp "$E2E_OUT/$name.png" "$picture"
    fi
    [ "$(identify -format '%wx%h' "$picture")" = "$((640 * s))x$((480 * s))" ] || return 1
    convert "$picture" -sample 640x480 "$E2E_OUT/$name-1x.png"
    convert "$E2E_OUT/$name-1x.png" -sample "$((640 * s))x$((480 * s))" "$E2E_OUT/$name-back.png"
    local differ
    differ=$(compare -metric AE "$picture" "$E2E_OUT/$name-back.png" null: 2>&1 | cut -d' ' -f1)
    [ "$differ" = 0 ]
}

# Succeeds when AREA (WxH+X+Y) of shot NAME is black throughout.
area_is_black() {
    [ "$(convert "$E2E_OUT/$1.png" -crop "$2" +repage -format '%[fx:maxima]' info:)" = 0 ]
}

title_at_2x() {
    e2e_shot "$1" && shot_is_scaled "$1" 2 "${2:-}" && e2e_title_lit "$1-1x" 0
}

# --- Run 1: the automatic scale is 2 on 1920x1080 ---
e2e_start_game --disable-sound
e2e_wait_window
[ "$(window_size)" = 1280x960 ] || e2e_fail "window is $(window_size), want 1280x960"
e2e_wait_until 30 title_at_2x window || e2e_fail "the window is not the title at 2x"

IMG="$E2E_SRC/data/images/game"
read -r fx fy fw fh <<<"$(e2e_bottom_of "$IMG/press-fire.png")"
prompt_at_2x() { shot_is_scaled "$1" 2 "${2:-}" && e2e_area_shows "$1-1x" "$fx $fy $fw $fh" "$IMG/press-fire.png"; }
bomb_at_2x() { shot_is_scaled "$1" 2 && e2e_area_busy "$1-1x" 576 150 32 250; }
e2e_tap Return
e2e_wait_shot 10 prompt prompt_at_2x prompt || e2e_fail "Return did not start a game at 2x"
e2e_tap Return   # the first wave: bombs falling, the bomber running
e2e_wait_shot 10 game bomb_at_2x game || e2e_fail "a game frame is not made of 2x2 blocks"
e2e_tap F12
e2e_wait_until 10 test -s "$E2E_WORK/screenshot.bmp" || e2e_fail "F12 wrote no screenshot.bmp"
size=$(identify -format '%wx%h' "$E2E_WORK/screenshot.bmp")
[ "$size" = 640x480 ] || e2e_fail "screenshot.bmp is $size, want 640x480"
cp "$E2E_WORK/screenshot.bmp" "$E2E_OUT/screenshot.bmp"

# Alt+Return: full screen at 2x in the middle, and back to the 1280x960 window.
window=$E2E_WID
xdotool key alt+Return
E2E_WID=""
# Until the switch is whole: the picture at 2x in the middle and its borders black.
centred_at_2x() { shot_is_scaled "$1" 2 1280x960+320+60 && area_is_black "$1" 320x1080+0+0; }
e2e_wait_shot 5 toggled centred_at_2x toggled ||
    e2e_fail "Alt+Return: the game is not at 2x in the middle with a black left border"
xdotool key alt+Return
E2E_WID=$window
windowed_at_2x() { [ "$(window_size)" = 1280x960 ] && shot_is_scaled "$1" 2; }
e2e_wait_shot 5 back windowed_at_2x back || e2e_fail "back from full screen the window is $(window_size)"
e2e_wait_window

# The mouse at 2x: a click on the options item's place in the window opens it.
e2e_tap Escape
e2e_wait_until 10 title_at_2x escaped || e2e_fail "Escape did not lead back to the title at 2x"
item_h=$(identify -format '%h' "$E2E_SRC/data/images/title/options.png")
options_y=$(( ((640 - 6 * item_h) / 2 + 2 + 3 * item_h + item_h / 2) * 2 ))
xdotool mousemove --window "$E2E_WID" 640 "$options_y" click 1
# The title with no item lit is no title: the options screen, when the click was taken.
no_title_at_2x() {
    local k
    shot_is_scaled "$1" 2 || return 1
    for k in 0 1 2 3 4 5; do e2e_title_lit "$1-1x" "$k" && return 1; done
    return 0
}
e2e_wait_shot 10 clicked no_title_at_2x clicked || e2e_fail "a click on the options item at 2x did not open it"
e2e_stop_game >/dev/null || true

# --- Run 2: fullscreen at 2x, centred, black borders (no 640x480 mode here) ---
xdotool mousemove 5 5   # off the menu: a pointer over an item lights it
e2e_start_game --fullscreen
e2e_wait_window
E2E_WID=""   # from here, shots of the whole screen
e2e_wait_until 30 title_at_2x fullscreen 1280x960+320+60 ||
    e2e_fail "fullscreen does not show the title at 2x in the middle"
e2e_tap Return
e2e_wait_shot 10 fullscreen-game prompt_at_2x fullscreen-game 1280x960+320+60 ||
    e2e_fail "fullscreen game frame is not at 2x"
for border in 320x1080+0+0 320x1080+1600+0 1920x60+0+0 1920x60+0+1020; do
    area_is_black fullscreen-game "$border" || e2e_fail "border $border is not black"
done
# The game's backdrop reaches the edges of its picture, so the borders are the mode's.
for edge in 2x960+320+60 2x960+1598+60 1280x2+320+60 1280x2+320+1018; do
    area_is_black fullscreen-game "$edge" && e2e_fail "the picture's edge $edge is black"
done
e2e_stop_game >/dev/null || true

# --- Run 3: FIZZWICK_SCALE=1 is today's window ---
export FIZZWICK_SCALE=1
e2e_start_game --disable-sound
unset FIZZWICK_SCALE
e2e_wait_window
[ "$(window_size)" = 640x480 ] || e2e_fail "FIZZWICK_SCALE=1: window is $(window_size)"
e2e_wait_until 30 eval 'e2e_shot one && e2e_title_lit one 0' || e2e_fail "FIZZWICK_SCALE=1: no title"
e2e_stop_game >/dev/null || true
[ -s "$E2E_WORK/stderr.txt" ] && grep -q FIZZWICK_SCALE "$E2E_WORK/stderr.txt" &&
    e2e_fail "FIZZWICK_SCALE=1 warned"

# --- Run 4: on a 640x480 screen the automatic scale is 1 ---
e2e_restart_xvfb 640x480x16
e2e_start_game --disable-sound
e2e_wait_window
[ "$(window_size)" = 640x480 ] || e2e_fail "640x480 screen: window is $(window_size)"
e2e_stop_game >/dev/null || true

# --- Run 5: fullscreen on a 1024x768 screen (no 640x480 mode): 1x, centred on black ---
e2e_restart_xvfb 1024x768x16
e2e_start_game --fullscreen
e2e_wait_window
E2E_WID=""
small_title() {
    e2e_shot small && convert "$E2E_OUT/small.png" -crop 640x480+192+144 +repage "$E2E_OUT/small-1x.png" &&
        e2e_title_lit small-1x 0
}
e2e_wait_until 30 small_title || e2e_fail "1024x768 fullscreen: the title is not in the middle at 1x"
for border in 192x768+0+0 192x768+832+0 1024x144+0+0 1024x144+0+624; do
    area_is_black small "$border" || e2e_fail "1024x768 fullscreen: border $border is not black"
done
e2e_stop_game >/dev/null || true

echo "scale OK (screenshots in $E2E_OUT)"
