# Shared helpers for end-to-end tests: the real fizzwick binary in a real X
# window under Xvfb, driven with xdotool, read back through screenshots.
#
#   . "$(dirname "$0")/lib.sh"      # then, in a test script:
#   e2e_init "$1"                   # $1: the build folder holding fizzwick (ctest passes it);
#                                   # its run-fizzwick runs it, through the emulator in a cross build
#                                   # (E2E_SCREEN=WxHxD sets the X screen, default 640x480x16)
#   e2e_restart_xvfb WxHxD          # a fresh X server with another screen
#   e2e_start_game [ARGS...]        # runs it in a fresh folder with data/ linked
#   e2e_wait_window                 # until the "Fizzwick" window is mapped
#   e2e_tap Down                    # keydown, short hold, keyup (xdotool key names)
#   e2e_shot name                   # $E2E_OUT/name.png of the game window
#   e2e_pixel name X Y              # prints "R G B" of that screenshot
#   e2e_pixel_near name X Y R G B [TOL]  # succeeds when that pixel is close to R G B
#   e2e_title_lit name K            # succeeds when the shot is the title menu with item K lit
#   e2e_game_differs name X Y W H [PICTURE]  # pixels that differ from the game backdrop (with PICTURE)
#   e2e_game_shows name "X Y W H" PICTURE    # takes the shot; succeeds when PICTURE is there
#   e2e_bottom_of PICTURE / e2e_middle_of PICTURE  # "X Y W H" of a picture centred there
#   e2e_bucket_rows name [X]        # bucket rows drawn in the shot with the stack's left edge at X (32)
#   e2e_wait_until SECONDS CMD...   # polls CMD until it succeeds
#   e2e_wait_shot SECONDS name CMD...  # shoots name until CMD (a check of that shot) succeeds
#   e2e_area_shows name "X Y W H" PICTURE  # the picture is there in that shot (no new shot)
#   e2e_area_plain name X Y W H     # the game backdrop alone there
#   e2e_area_busy name X Y W H      # more than 100 pixels there differ from the backdrop
#   e2e_stop_game                   # SIGTERM (SDL_QUIT); prints nothing, returns its status
#   e2e_wait_exit [SECONDS]         # waits for the game to end by itself; returns its status
#   e2e_fail "why"                  # message, exit 1
#
# Xvfb and the game are always killed when the script exits. Screenshots stay in
# $E2E_OUT (default: a folder under the build tree's Testing/, else a temp folder).
set -u

E2E_XVFB_PID=""
E2E_GAME_PID=""
E2E_WID=""

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "${E2E_WORK:-}" ] && [ -f "$E2E_WORK/stderr.txt" ]; then
        echo "--- game stderr:" >&2
        cat "$E2E_WORK/stderr.txt" >&2
    fi
    exit 1
}

e2e_cleanup() {
    if [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        kill -KILL "$E2E_GAME_PID" 2>/dev/null
    fi
    if [ -n "$E2E_XVFB_PID" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    [ -n "${E2E_WORK:-}" ] && rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

# Starts Xvfb on a display it picks itself (-displayfd), so parallel tests never clash.
e2e_start_xvfb() {
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # -noreset: classic SDL 1.2 opens and closes the display during start-up.
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-640x480x16}" -noreset -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    local number=""
    read -r -t 20 number <"$fifo" || true
    rm -f "$fifo"
    [ -n "$number" ] || e2e_fail "Xvfb did not start"
    export DISPLAY=":$number"
    local i
    for i in $(seq 1 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    e2e_fail "Xvfb on $DISPLAY does not answer"
}

e2e_restart_xvfb() {
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_SCREEN=$1
    e2e_start_xvfb
}

e2e_init() {
    E2E_SRC=${FIZZWICK_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
    local build=${1:-$E2E_SRC/build}
    E2E_BIN=$(readlink -f "$build/fizzwick")
    [ -x "$E2E_BIN" ] || e2e_fail "no fizzwick binary at $E2E_BIN"
    # How this machine runs it: through the emulator in a cross build.
    E2E_RUN=$(readlink -f "$build/run-fizzwick")
    [ -x "$E2E_RUN" ] || e2e_fail "no run-fizzwick in $build"
    [ -d "$E2E_SRC/data" ] || e2e_fail "no data/ in $E2E_SRC"
    for tool in Xvfb xdotool xwd convert xdpyinfo; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is not installed"
    done
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/fizzwick-e2e-XXXXXX")
    ln -s "$E2E_SRC/data" "$E2E_WORK/data"
    if [ -z "${E2E_OUT:-}" ]; then
        E2E_OUT="$build/Testing/e2e/$(basename "$0" .sh)"
    fi
    mkdir -p "$E2E_OUT" 2>/dev/null || E2E_OUT=$(mktemp -d)
    unset SDL_VIDEODRIVER SDL_AUDIODRIVER FIZZWICK_SCALE
    # No sound card on a build machine: the dummy audio driver keeps sound on.
    export SDL_AUDIODRIVER=${E2E_AUDIODRIVER:-dummy}
    e2e_start_xvfb
}

# Runs the game in the work folder; its output goes to stdout.txt and stderr.txt there.
e2e_start_game() {
    (cd "$E2E_WORK" && exec "$E2E_RUN" "$@" >stdout.txt 2>stderr.txt) &
    E2E_GAME_PID=$!
    E2E_START_NS=$(date +%s%N)
}

e2e_wait_window() {
    local i
    for i in $(seq 1 100); do
        E2E_WID=$(xdotool search --onlyvisible --name '^Fizzwick$' 2>/dev/null | head -n 1)
        if [ -n "$E2E_WID" ]; then
            # No window manager: keys go to the window under the pointer.
            xdotool mousemove --window "$E2E_WID" 320 470 2>/dev/null
            xdotool windowfocus --sync "$E2E_WID" 2>/dev/null || true
            return 0
        fi
        kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game ended before its window appeared"
        sleep 0.1
    done
    e2e_fail "no window named Fizzwick"
}

e2e_tap() {
    xdotool keydown "$1"
    sleep "${2:-0.12}"
    xdotool keyup "$1"
    sleep 0.15
}

e2e_shot() {
    local target=${E2E_WID:-root}
    if [ "$target" = root ]; then
        xwd -root -silent | convert xwd:- "$E2E_OUT/$1.png"
    else
        xwd -id "$target" -silent | convert xwd:- "$E2E_OUT/$1.png"
    fi
}

e2e_pixel() {
    convert "$E2E_OUT/$1.png" -crop "1x1+$2+$3" -depth 8 -format '%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]' info:
}

# Succeeds when the screenshot's pixel is within TOLERANCE (default 12) of R G B
# in every channel: a 16-bit X screen read through xwd is a few steps off.
e2e_pixel_near() {
    local name=$1 px=$2 py=$3 r=$4 g=$5 b=$6 tolerance=${7:-12}
    local got
    got=$(e2e_pixel "$name" "$px" "$py")
    set -- $got
    [ $(( ${1} - r )) -le "$tolerance" ] && [ $(( r - ${1} )) -le "$tolerance" ] &&
    [ $(( ${2} - g )) -le "$tolerance" ] && [ $(( g - ${2} )) -le "$tolerance" ] &&
    [ $(( ${3} - b )) -le "$tolerance" ] && [ $(( b - ${3} )) -le "$tolerance" ]
}

# The title menu: item k (0..5) is drawn centred at y = option box top + 2 + k x
# item height, with the box centred on 640 (not 480). Geometry comes from the
# pictures, so a regenerated set still fits.
E2E_TITLE_ITEMS=(one-player two-players two-player-vs options highscore exit)

# Pixels of the shot's title item k that differ from picture $3 (fuzz covers 16-bit colour).
e2e_title_item_differs() {
    local shot=$1 k=$2 picture=$3 dir="$E2E_SRC/data/images/title"
    local w h
    w=$(identify -format '%w' "$dir/one-player.png")
    h=$(identify -format '%h' "$dir/one-player.png")
    local y=$(( (640 - 6 * h) / 2 + 2 + k * h )) x=$(( (640 - w) / 2 ))
    convert "$E2E_OUT/$shot.png" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_OUT/crop.png"
    compare -metric AE -fuzz 8% "$E2E_OUT/crop.png" "$picture" null: 2>&1 | cut -d' ' -f1
}

# Succeeds when the shot shows the title menu with item k lit and the other five dim.
e2e_title_lit() {
    local shot=$1 want=$2 k on off dir="$E2E_SRC/data/images/title"
    for k in 0 1 2 3 4 5; do
        on=$(e2e_title_item_differs "$shot" "$k" "$dir/${E2E_TITLE_ITEMS[$k]}.png")
        off=$(e2e_title_item_differs "$shot" "$k" "$dir/${E2E_TITLE_ITEMS[$k]}-off.png")
        if [ "$k" -eq "$want" ]; then
            [ "${on%.*}" -lt 50 ] && [ "${off%.*}" -gt 500 ] || return 1
        else
            [ "${off%.*}" -lt 50 ] && [ "${on%.*}" -gt 500 ] || return 1
        fi
    done
}

# Succeeds when a new shot (NAME, default title) shows the title menu as it opens,
# its first item lit.
e2e_title_shown() {
    local shot=${1:-title}
    e2e_shot "$shot" && e2e_title_lit "$shot" 0
}

# --- The game screen ---

# Pixels of the shot's rectangle that differ from the backdrop with picture $6
# drawn over it (white is transparent, as in the game); without $6, from the backdrop.
e2e_game_differs() {
    local shot=$1 x=$2 y=$3 w=$4 h=$5 picture=${6:-} img="$E2E_SRC/data/images/game"
    convert "$E2E_OUT/$shot.png" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_OUT/crop.png"
    if [ -n "$picture" ]; then
        convert "$img/background.png" -crop "${w}x${h}+${x}+${y}" +repage \
            \( "$picture" -transparent white \) -composite "$E2E_OUT/want.png"
    else
        convert "$img/background.png" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_OUT/want.png"
    fi
    local n
    n=$(compare -metric AE -fuzz 8% "$E2E_OUT/crop.png" "$E2E_OUT/want.png" null: 2>&1 | cut -d' ' -f1)
    echo "${n%.*}"
}

# Centred at the bottom (prompts) or in the middle (pause, game over).
e2e_bottom_of() { local w h; w=$(identify -format '%w' "$1"); h=$(identify -format '%h' "$1"); echo "$(( (640 - w) / 2 )) $(( 480 - h )) $w $h"; }
e2e_middle_of() { local w h; w=$(identify -format '%w' "$1"); h=$(identify -format '%h' "$1"); echo "$(( (640 - w) / 2 )) $(( (480 - h) / 2 )) $w $h"; }

e2e_area_shows() {  # e2e_area_shows SHOTNAME "x y w h" PICTURE: the picture is there
    [ "$(e2e_game_differs "$1" $2 "$3")" -lt 40 ]
}
e2e_area_plain() { [ "$(e2e_game_differs "$@")" -lt 40 ]; }
e2e_area_busy() { [ "$(e2e_game_differs "$@")" -gt 100 ]; }

e2e_game_shows() {  # e2e_game_shows SHOTNAME "x y w h" PICTURE: takes the shot; the picture is there
    e2e_shot "$1"
    e2e_area_shows "$@"
}

# Bucket rows: row i covers y 352 + 32 i at x X..X+63 (the stack waits at the wall, 32).
e2e_bucket_rows() {
    local shot=$1 x=${2:-32} rows=0 i
    for i in 0 1 2; do
        [ "$(e2e_game_differs "$shot" "$x" $((352 + 32 * i)) 64 32)" -gt 200 ] && rows=$((rows + 1))
    done
    echo $rows
}

# Polls a command until it succeeds, for at most SECONDS (default 20).
e2e_wait_until() {
    local seconds=$1
    shift
    local deadline=$(( $(date +%s) + seconds ))
    while ! "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# The wait for a picture: takes shot NAME and runs CMD (a check that reads it)
# until CMD succeeds, for at most SECONDS; 1 when it never did. It stands where a
# fixed sleep would guess how long the game takes to get there, which an
# emulated ARM run or a loaded machine can exceed.
e2e_wait_shot() {
    local seconds=$1 name=$2
    shift 2
    local deadline=$(( $(date +%s%N) + seconds * 1000000000 ))
    until e2e_shot "$name" && "$@"; do
        [ "$(date +%s%N)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

e2e_wait_exit() {
    local seconds=${1:-10} i
    for i in $(seq 1 $(( seconds * 10 ))); do
        if ! kill -0 "$E2E_GAME_PID" 2>/dev/null; then
            local status=0
            wait "$E2E_GAME_PID" || status=$?
            E2E_GAME_PID=""
            return $status
        fi
        sleep 0.1
    done
    e2e_fail "the game did not end within $seconds s"
}

e2e_stop_game() {
    kill -TERM "$E2E_GAME_PID" 2>/dev/null
    e2e_wait_exit 10
}
