#!/bin/bash
# The window in the display's own format: on a 24-bit X screen every window pixel
# is its game pixel exactly as SDL showed it before (each 5-6-5 channel
# widened to 8 bits), at 1x and at 2x, in a game waiting for its first wave; on a
# 16-bit screen the same pixels at 1x. The game's picture is F12's 640x480 screenshot of
# the same, still frame (but for the water in the buckets, which moves on its own,
# and the blinking press-fire prompt).
. "$(dirname "$0")/lib.sh"
E2E_SCREEN=1920x1080x24
e2e_init "${1:-}"

# Succeeds when shot NAME (the window, the picture at scale S in it) shows the
# screenshot PICTURE: every window pixel its game pixel, exactly on a 24-bit screen.
shows_picture() {
    convert "$E2E_OUT/$1.png" -depth 8 "rgb:$E2E_OUT/$1-window.rgb" &&
        convert "$2" -depth 8 "rgb:$E2E_OUT/$1-picture.rgb" || return 1
    python3 - "$E2E_OUT/$1-window.rgb" "$E2E_OUT/$1-picture.rgb" "$3" "$4" "$sdl2" $fx $fy $fw $fh <<'PY'
import sys
shot, picture = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
s, depth, sdl2 = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
px, py, pw, ph = (int(v) for v in sys.argv[6:10])
if len(shot) != 640 * s * 480 * s * 3 or len(picture) != 640 * 480 * 3:
    sys.exit("sizes %d and %d" % (len(shot), len(picture)))
# The 5-6-5 value of an 8-bit colour, whether the reader shifted, repeated or
# scaled the bits up.
def bits(c):
    return (c[0] >> 3, c[1] >> 2, c[2] >> 3)
# Classic SDL shifts each channel up; SDL 1.2 on SDL2 widens it by a table of its
# own. Either way each window pixel keeps its game pixel's bits on top, and each
# channel value widens to one and the same 8-bit value everywhere.
widened = [{}, {}, {}]
wrong = 0
for y in range(480):
    for x in range(640):
        if 24 <= x < 104 and 336 <= y < 452:
            continue  # the water in the buckets moves on its own
        if px <= x < px + pw and py <= y < py + ph:
            continue  # and the press-fire prompt blinks
        want = bits(picture[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3])
        for k in range(s * s):
            wx, wy = x * s + k % s, y * s + k // s
            got = tuple(shot[(wy * 640 * s + wx) * 3:(wy * 640 * s + wx) * 3 + 3])
            # On a 16-bit screen SDL2 reaches the X server through 8-bit channels
            # and may round a channel to its neighbour: there only the mapping holds.
            bad = bits(got) != want and not (sdl2 and depth == 16)
            if depth == 24 or sdl2:
                bad = bad or any(widened[c].setdefault(want[c], got[c]) != got[c] for c in range(3))
            if bad:
                if wrong == 0:
                    print("first at window %d,%d: %s, game pixel %s" % (wx, wy, got, want))
                wrong += 1
sys.exit(1 if wrong else 0)
PY
}

# SDL 1.2 on SDL2 widens the channels its own way (the loader tells by its library).
sdl2=0
ldd "$E2E_BIN" 2>/dev/null | grep -q 'libSDL2' && sdl2=1

# F12's screenshot in NAME.bmp and the window just after it in NAME.png.
shoot_both() {
    rm -f "$E2E_WORK/screenshot.bmp"
    e2e_tap F12
    e2e_wait_until 10 test -s "$E2E_WORK/screenshot.bmp" || e2e_fail "F12 wrote no screenshot.bmp"
    cp "$E2E_WORK/screenshot.bmp" "$E2E_OUT/$1.bmp"
    e2e_shot "$1"
}

IMG="$E2E_SRC/data/images/game"
read -r fx fy fw fh <<<"$(e2e_bottom_of "$IMG/press-fire.png")"

for run in "24 1" "24 2" "16 1"; do
    read -r depth scale <<<"$run"
    [ "$depth" = 24 ] || e2e_restart_xvfb 1920x1080x16
    name="depth$depth-${scale}x"
    FIZZWICK_SCALE=$scale e2e_start_game --disable-sound
    e2e_wait_window
    lit() { e2e_shot "$1" && convert "$E2E_OUT/$1.png" -sample 640x480 "$E2E_OUT/$1-1x.png" &&
        e2e_title_lit "$1-1x" 0; }
    e2e_wait_shot 30 "$name-wait" lit "$name-wait" || e2e_fail "$name: no lit title"
    e2e_tap Return
    prompt() { e2e_shot "$1" && convert "$E2E_OUT/$1.png" -sample 640x480 "$E2E_OUT/$1-1x.png" &&
        e2e_area_shows "$1-1x" "$fx $fy $fw $fh" "$IMG/press-fire.png"; }
    e2e_wait_shot 10 "$name-wait" prompt "$name-wait" || e2e_fail "$name: Return did not start a game"
    # The screenshot and the window shot are a moment apart: a few tries for one
    # moment when nothing but the water moved.
    shown=no
    for try in 1 2 3 4 5; do
        shoot_both "$name-prompt"
        if shows_picture "$name-prompt" "$E2E_OUT/$name-prompt.bmp" "$scale" "$depth"; then
            shown=yes
            break
        fi
    done
    [ $shown = yes ] || e2e_fail "$name: the window is not the game's picture"
    e2e_stop_game >/dev/null || true
done
echo "depth OK (screenshots in $E2E_OUT)"
