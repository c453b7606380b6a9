# Shared by install.sh and install-deb.sh: checks an installed tree and plays
# its launcher to the title menu and out in a real X window.  Sourced, not run.

failed=0
fail() { echo "FAIL: $*"; failed=1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/fizzwick-install.XXXXXX")
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

# Starts Xvfb on a free display (16-bit, like the game) and exports DISPLAY.
start_xvfb() {
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 640x480x16 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb_pid=$!
    i=0
    while [ ! -s "$tmp/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    [ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
    DISPLAY=:$(cat "$tmp/display")
    export DISPLAY
}

# Every path below the prefix with its size and time, to spot any write.
snapshot() { find "$1" -printf '%p %y %s %T@\n' | sort; }

# check_layout PREFIX: the files sit where Debian's conventions for games put them.
check_layout() {
    p=$1
    [ -x "$p/games/fizzwick" ] || fail "no launcher games/fizzwick"
    [ -x "$p/lib/games/fizzwick/fizzwick" ] || fail "no program lib/games/fizzwick/fizzwick"
    [ ! -e "$p/bin/fizzwick" ] || fail "the program is on PATH as bin/fizzwick"
    for dir in images sounds music; do
        [ -n "$(ls "$p/share/games/fizzwick/data/$dir" 2>/dev/null)" ] ||
            fail "share/games/fizzwick/data/$dir is missing or empty"
    done
    [ -f "$p/share/games/fizzwick/data/images/icon.png" ] || fail "no window icon in the data"
    [ -f "$p/share/applications/io.github.fizzwick.Fizzwick.desktop" ] || fail "no desktop entry"
    [ -f "$p/share/metainfo/io.github.fizzwick.Fizzwick.metainfo.xml" ] || fail "no metainfo"
    [ -f "$p/share/man/man6/fizzwick.6" ] || fail "no man page in section 6"
    for size in 32 48 64 128; do
        icon=$p/share/icons/hicolor/${size}x${size}/apps/fizzwick.png
        if [ -f "$icon" ]; then
            got=$(identify -format '%wx%h' "$icon")
            [ "$got" = "${size}x${size}" ] || fail "icon $icon is $got"
        else
            fail "no ${size}x${size} icon"
        fi
    done
}

# check_launcher_args PREFIX: arguments reach the program, the launcher works
# through a symlink from elsewhere, and XDG_DATA_HOME chooses the folder.
check_launcher_args() {
    p=$1
    mkdir -p "$tmp/bin" "$tmp/xdg"
    ln -s "$p/games/fizzwick" "$tmp/bin/fizzwick"
    for run in 1 2; do
        out=$(env -u DISPLAY HOME="$tmp/nohome" XDG_DATA_HOME="$tmp/xdg" "$tmp/bin/fizzwick" --usage 2>&1)
        status=$?
        [ $status -eq 0 ] || fail "launcher --usage (run $run): status $status: $out"
        case $out in "Usage: "*"--disable-sound"*) ;; *) fail "launcher --usage printed: $out" ;; esac
    done
    [ -L "$tmp/xdg/fizzwick/data" ] || fail "no data link in \$XDG_DATA_HOME/fizzwick"
    [ "$(readlink -f "$tmp/xdg/fizzwick/data")" = "$(readlink -f "$p/share/games/fizzwick/data")" ] ||
        fail "data link points to $(readlink "$tmp/xdg/fizzwick/data")"
    # A second run replaces the link instead of putting one inside the data.
    [ ! -e "$p/share/games/fizzwick/data/data" ] || fail "a second run linked data inside the data"
    [ ! -e "$tmp/nohome" ] || fail "HOME was used although XDG_DATA_HOME was set"

    env HOME="$tmp/nohome" XDG_DATA_HOME="$tmp/xdg" "$tmp/bin/fizzwick" --no-such-option >/dev/null 2>&1
    status=$?
    [ $status -eq 1 ] || fail "launcher with a bad option: status $status, not 1"
}

# play LAUNCHER HOME: starts the game, waits for its window and the title
# menu, leaves with Escape then Return, and expects status 0.
play() {
    launcher=$1
    home=$2
    mkdir -p "$home"
    env -u XDG_DATA_HOME HOME="$home" SDL_AUDIODRIVER=dummy "$launcher" >"$tmp/game.log" 2>&1 &
    game_pid=$!
    wid=$(timeout 30 xdotool search --sync --name '^Fizzwick$' 2>/dev/null | head -n 1)
    if [ -z "$wid" ]; then
        kill "$game_pid" 2>/dev/null
        cat "$tmp/game.log"
        fail "no window \"Fizzwick\" within 30 s"
        return
    fi
    # The loading bar runs before the menu answers; a player waits for it too.
    sleep 3
    # Without a window manager keys go to the window under the pointer.
    xdotool mousemove --window "$wid" 320 240
    for key in Escape Return; do
        xdotool keydown "$key"
        sleep 0.15
        xdotool keyup "$key"
        sleep 0.5
    done
    i=0
    while kill -0 "$game_pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    if kill -0 "$game_pid" 2>/dev/null; then
        kill "$game_pid"
        fail "Escape, Return did not leave the game"
    fi
    wait "$game_pid"
    status=$?
    [ $status -eq 0 ] || { cat "$tmp/game.log"; fail "the game ended with status $status"; }
}

# check_user_files HOME PREFIX: the run's files are in the per-user folder.
check_user_files() {
    folder=$1/.local/share/fizzwick
    [ -f "$folder/fizzwick.dat" ] || fail "no fizzwick.dat in $folder"
    [ -L "$folder/data" ] || fail "no data link in $folder"
    [ "$(readlink -f "$folder/data")" = "$(readlink -f "$2/share/games/fizzwick/data")" ] ||
        fail "the data link in $folder points elsewhere"
}
