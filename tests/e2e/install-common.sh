# Shared by install.sh and install-deb.sh: checks an installed tree and plays
# its launcher to the title menu and out in a real X window.  Sourced, not run.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# lib.sh removes E2E_WORK, and with it everything below, when the script ends.
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/fizzwick-install-XXXXXX")
tmp=$E2E_WORK
for tool in Xvfb xdotool import compare identify; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed"
done

# Every path below the prefix with its type, size and time, to spot any write.
snapshot() { find "$1" -printf '%p %y %s %T@\n' | sort; }

# check_layout PREFIX: the files sit where Debian's conventions for games put them.
check_layout() {
    local p=$1 dir size icon got
    [ -x "$p/games/fizzwick" ] || e2e_fail "no launcher games/fizzwick"
    [ -x "$p/lib/games/fizzwick/fizzwick" ] || e2e_fail "no program lib/games/fizzwick/fizzwick"
    [ ! -e "$p/bin/fizzwick" ] || e2e_fail "the program is on PATH as bin/fizzwick"
    for dir in images sounds music; do
        [ -n "$(ls "$p/share/games/fizzwick/data/$dir" 2>/dev/null)" ] ||
            e2e_fail "share/games/fizzwick/data/$dir is missing or empty"
    done
    [ -f "$p/share/games/fizzwick/data/images/icon.png" ] || e2e_fail "no window icon in the data"
    [ -f "$p/share/applications/io.github.fizzwick.Fizzwick.desktop" ] || e2e_fail "no desktop entry"
    [ -f "$p/share/metainfo/io.github.fizzwick.Fizzwick.metainfo.xml" ] || e2e_fail "no metainfo"
    [ -f "$p/share/man/man6/fizzwick.6.gz" ] || e2e_fail "no man page in section 6"
    [ -x "$p/games/fizzwick-replay" ] || e2e_fail "no launcher games/fizzwick-replay"
    [ -x "$p/lib/games/fizzwick/fizzwick-replay" ] || e2e_fail "no program lib/games/fizzwick/fizzwick-replay"
    [ -f "$p/share/man/man6/fizzwick-replay.6.gz" ] || e2e_fail "no man page of fizzwick-replay"
    [ -f "$p/share/mime/packages/fizzwick-replay.xml" ] || e2e_fail "no type of the .fwr files"
    [ -f "$p/share/applications/io.github.fizzwick.Fizzwick.Replay.desktop" ] ||
        e2e_fail "no desktop entry that opens .fwr files"
    for size in 32 48 64 128; do
        icon=$p/share/icons/hicolor/${size}x${size}/apps/fizzwick.png
        [ -f "$icon" ] || e2e_fail "no ${size}x${size} icon"
        got=$(identify -format '%wx%h' "$icon")
        [ "$got" = "${size}x${size}" ] || e2e_fail "icon $icon is $got"
    done
}

# check_replay_launcher PREFIX: fizzwick-replay finds a file named from the folder
# it was started in, though it runs in the per-user folder, and a kept replay
# verifies with the line it was recorded with.
check_replay_launcher() {
    local p=$1 out status
    mkdir -p "$tmp/replays"
    cp "$src/tests/replays/bot-one-player.fwr" "$tmp/replays/"
    status=0
    out=$(cd "$tmp/replays" && HOME="$tmp/replay-home" SDL_AUDIODRIVER=dummy \
          "$p/games/fizzwick-replay" --verify bot-one-player.fwr 2>&1) || status=$?
    [ $status -eq 0 ] || e2e_fail "fizzwick-replay --verify: status $status: $out"
    [ "$out" = "$(cat "$src/tests/replays/bot-one-player.txt")" ] || e2e_fail "fizzwick-replay --verify printed: $out"
    status=0
    out=$(cd "$tmp/replays" && HOME="$tmp/replay-home" "$p/games/fizzwick-replay" --verify none.fwr 2>&1) || status=$?
    [ $status -eq 1 ] && [ "$out" = "$tmp/replays/none.fwr: No such file or directory" ] ||
        e2e_fail "fizzwick-replay of a missing file: status $status: $out"
}

# check_launcher_args PREFIX: arguments and the exit status pass through, the
# launcher works through a symlink from elsewhere, XDG_DATA_HOME picks the folder.
check_launcher_args() {
    local p=$1 run out status
    mkdir -p "$tmp/bin" "$tmp/xdg"
    ln -s "$p/games/fizzwick" "$tmp/bin/fizzwick"
    for run in 1 2; do
        status=0
        out=$(cd / && env -u DISPLAY HOME="$tmp/nohome" XDG_DATA_HOME="$tmp/xdg" "$tmp/bin/fizzwick" --usage 2>&1) ||
            status=$?
        [ $status -eq 0 ] || e2e_fail "launcher --usage (run $run): status $status: $out"
        case $out in "Usage: fizzwick [-?]"*) ;; *) e2e_fail "launcher --usage printed: $out" ;; esac
    done
    [ -L "$tmp/xdg/fizzwick/data" ] || e2e_fail "no data link in \$XDG_DATA_HOME/fizzwick"
    [ "$(readlink -f "$tmp/xdg/fizzwick/data")" = "$(readlink -f "$p/share/games/fizzwick/data")" ] ||
        e2e_fail "the data link points to $(readlink "$tmp/xdg/fizzwick/data")"
    # The second run replaced the link instead of putting one inside the data.
    [ ! -e "$p/share/games/fizzwick/data/data" ] || e2e_fail "a second run linked data inside the data"
    [ ! -e "$tmp/nohome" ] || e2e_fail "HOME was used although XDG_DATA_HOME was set"
    # A relative XDG_DATA_HOME does not count.
    (cd "$tmp" && HOME="$tmp/home2" XDG_DATA_HOME=relative "$tmp/bin/fizzwick" --usage >/dev/null 2>&1) ||
        e2e_fail "launcher --usage with a relative XDG_DATA_HOME failed"
    [ -L "$tmp/home2/.local/share/fizzwick/data" ] && [ ! -e "$tmp/relative" ] ||
        e2e_fail "a relative XDG_DATA_HOME was used instead of HOME"

    status=0
    env HOME="$tmp/nohome" XDG_DATA_HOME="$tmp/xdg" "$tmp/bin/fizzwick" --no-such-option >/dev/null 2>&1 ||
        status=$?
    [ $status -eq 1 ] || e2e_fail "launcher with a bad option: status $status, not 1"

    # A per-user folder whose data is a plain file (a link is the launcher's own and
    # is made again): refused with the path named, and nothing started.
    local bad=$tmp/bad-data/fizzwick
    mkdir -p "$bad"
    echo "not a folder" >"$bad/data"
    status=0
    out=$(env HOME="$tmp/nohome" XDG_DATA_HOME="$tmp/bad-data" "$tmp/bin/fizzwick" 2>&1) || status=$?
    [ $status -eq 1 ] || e2e_fail "launcher with a plain file as data: status $status, not 1: $out"
    [ "$out" = "fizzwick: $bad/data is not a folder nor a link to one, so the game's data cannot be found; move it out of the way and start again" ] ||
        e2e_fail "launcher with a plain file as data printed: $out"
    [ "$(cat "$bad/data")" = "not a folder" ] || e2e_fail "launcher changed the plain file named data"
    [ ! -e "$bad/fizzwick.dat" ] || e2e_fail "launcher with a plain file as data started the game"
}

# The title picture as the screen shows it: its white is the colour key.
convert "$src/data/images/title/title.png" -fill black -opaque white "$tmp/title-keyed.png"
title_shown() {
    import -window root "$tmp/shot.png" 2>/dev/null || return 1
    local differ
    differ=$(compare -metric AE -fuzz 8% "$tmp/shot.png[640x200+0+0]" "$tmp/title-keyed.png" null: 2>&1)
    [ "${differ%%.*}" -lt 200 ] 2>/dev/null
}

# play LAUNCHER HOME: starts the launcher from / with only HOME set, waits for
# the title menu, leaves it with Escape (exit item) then Return, wants status 0.
play() {
    local launcher=$1 home=$2 status=0
    mkdir -p "$home"
    (cd / && exec env -u XDG_DATA_HOME HOME="$home" "$launcher" >"$tmp/stdout.txt" 2>"$tmp/stderr.txt") &
    E2E_GAME_PID=$!
    e2e_wait_window
    e2e_wait_until 30 title_shown || e2e_fail "the installed game never showed its title menu"
    e2e_tap Escape
    e2e_tap Return
    e2e_wait_exit 10 || status=$?
    [ $status -eq 0 ] || e2e_fail "the installed game ended with status $status"
}

# check_user_files HOME PREFIX: the run's files are in the per-user folder.
check_user_files() {
    local folder=$1/.local/share/fizzwick
    [ -f "$folder/fizzwick.dat" ] || e2e_fail "no fizzwick.dat in $folder"
    [ -L "$folder/data" ] || e2e_fail "no data link in $folder"
    [ "$(readlink -f "$folder/data")" = "$(readlink -f "$2/share/games/fizzwick/data")" ] ||
        e2e_fail "the data link in $folder points elsewhere"
}
