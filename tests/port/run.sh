#!/bin/bash
# The handheld port as a firmware runs it, without a device: Fizzwick.sh under
# busybox's sh, with a stand-in for the port system's folder (control.txt with
# get_controls and a pad's mapping line, $ESUDO, a $GPTOKEYB stub, pm_finish), the
# game through qemu-user in a minimal Debian 11 root that holds SDL2 and its
# libraries only (no SDL 1.2, no SDL_mixer), on SDL2's X11 driver in an Xvfb of
# the panel's size. For each architecture and panel: the title appears as the
# largest 4:3 picture that fits, centred on black (compared with the game's own
# picture scaled by the same rule); a pad press through the mapping starts a game
# (an SDL2 virtual joystick from a test-only preload, tests/port/vpad.c); the
# stub's SIGTERM ends the game with status 0; conf/ then holds fizzwick.dat and
# the game's replay.
#   tests/port/run.sh [OUT]     OUT: tools/port/build.sh's output (default build-port)
# Needs root (mmdebstrap makes the roots), qemu-user, xvfb, x11-apps, imagemagick,
# busybox, and the compiler drivers that tools/port/build.sh left in its cache.
# Environment: FIZZWICK_PORT_CACHE, FIZZWICK_PORT_ARCHES as for build.sh;
# FIZZWICK_PORT_PANELS (default "640x480 854x480 720x720 480x320").
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/cross/sysroot-lib.sh

out=$(realpath "${1:-build-port}")
cache=$(realpath "${FIZZWICK_PORT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fizzwick-port}")
arches=${FIZZWICK_PORT_ARCHES:-aarch64 armhf}
panels=${FIZZWICK_PORT_PANELS:-640x480 854x480 720x720 480x320}
suite=bullseye
[ -f "$out/port/Fizzwick.sh" ] || { echo "no port in $out: run tools/port/build.sh first" >&2; exit 2; }
for tool in busybox Xvfb xwd convert compare mmdebstrap qemu-aarch64 qemu-arm; do
    command -v "$tool" >/dev/null ||
        { echo "$tool is missing: apt-get install busybox xvfb x11-apps imagemagick mmdebstrap qemu-user" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/fizzwick-port-test-XXXXXX")
shots=$out/test-shots
rm -rf "$shots" && mkdir -p "$shots"
xvfb_pid=
script_pid=
cleanup() {
    if [ -n "$script_pid" ]; then
        pkill -KILL -P "$script_pid"
        kill -KILL "$script_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# --- The firmware-like roots: Debian 11 with SDL2 and what it needs ---
# The firmwares' SDL2 draws through the GPU's GL; Mesa's software GL stands in for
# it, so that SDL2 scales as a device's renderer does (SDL2 2.0.14's software
# renderer has no smoothing). libudev, which SDL2 loads for its pads, is on every
# firmware (without it SDL2 2.0.14 crashes quitting its joysticks when none is there).
root_packages=libsdl2-2.0-0,libudev1,libgl1,libglx-mesa0,libgl1-mesa-dri
make_root() {  # DEBARCH DIR
    local debarch=$1 dir=$2 key
    key=$( { echo "$debarch $suite $root_packages"; cat "$cache/$suite.list"; } | sha256sum | cut -d' ' -f1)
    [ "$(cat "$dir/.fizzwick-key" 2>/dev/null)" = "$key" ] && return 0
    echo "== Firmware-like root $dir: Debian $suite $debarch, SDL2 only"
    rm -rf "$dir" "$dir.new"
    mmdebstrap --quiet --variant=extract --mode=root --arch="$debarch" \
        --hook-dir=/usr/share/mmdebstrap/hooks/merged-usr \
        --include="$root_packages" "$suite" "$dir.new" "$cache/$suite.list" >"$work/mmdebstrap.log" 2>&1 ||
        { cat "$work/mmdebstrap.log"; return 1; }
    finish_root "$dir" "$key"
}

# busybox's applets alone on PATH (and the stand-ins), for the script's sh and tools.
bb=$work/busybox
mkdir -p "$bb"
for applet in busybox $(busybox --list); do ln -s "$(command -v busybox)" "$bb/$applet"; done

# --- The stand-in for the port system's folder ---
# XDG_DATA_HOME/PortMaster is one of the places the script looks in.
control=$work/xdg/PortMaster
mkdir -p "$control"
# A handheld's mapping line: A is button 1 (B is 0), the d-pad buttons 13 to 16.
mapping='19000000010000000100000000010000,Test handheld,a:b1,b:b0,x:b2,y:b3,back:b8,start:b9,leftshoulder:b4,rightshoulder:b5,dpup:b13,dpdown:b14,dpleft:b15,dpright:b16,leftx:a0,lefty:a1,platform:Linux,'
cat >"$control/control.txt" <<EOF
# The test's stand-in for the port system's control.txt.
CFW_NAME=TestFW
get_controls() {
    DEVICE_ARCH=\$TEST_ARCH
    DISPLAY_WIDTH=\$TEST_WIDTH
    DISPLAY_HEIGHT=\$TEST_HEIGHT
    sdl_controllerconfig='$mapping'
    ESUDO=$control/esudo
    GPTOKEYB=$control/gptokeyb
}
pm_finish() { echo "pm_finish" >>"$work/pm_finish.log"; }
EOF
echo "MOD_READ=yes; echo mod >>$work/mod.log" >"$control/mod_TestFW.txt"
cat >"$control/esudo" <<EOF
#!/bin/sh
echo "\$*" >>"$work/esudo.log"
"\$@"
EOF
# gptokeyb: records its arguments; when the test asks (the file "quit"), sends
# SIGTERM to the named program, its sibling (the child of the same script), as its
# quit hotkey does.
cat >"$control/gptokeyb" <<EOF
#!/bin/sh
echo "\$*" >"$work/gptokeyb.args"
parent=\$PPID
# Gone with the script that started it (pm_finish or the script ends it otherwise).
while [ "\$(cut -d' ' -f4 /proc/\$\$/stat)" = "\$parent" ]; do
    if [ -f "$work/quit" ]; then
        rm -f "$work/quit"
        for stat in /proc/[0-9]*/stat; do
            pid=\${stat#/proc/}; pid=\${pid%/stat}
            [ "\$pid" = \$\$ ] && continue
            [ "\$(cut -d' ' -f4 "\$stat" 2>/dev/null)" = "\$parent" ] || continue
            tr '\0' ' ' <"/proc/\$pid/cmdline" 2>/dev/null | grep -q "\$1" && kill -TERM "\$pid" &&
                echo "SIGTERM to \$pid" >>"$work/gptokeyb.log"
        done
    fi
    sleep 0.2
done
EOF
chmod +x "$control/esudo" "$control/gptokeyb"

start_xvfb() {  # WxH
    local fifo=$work/displayfd
    rm -f "$fifo" && mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -noreset -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb_pid=$!
    read -r display <"$fifo"
    export DISPLAY=:$display
}
stop_xvfb() { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=; }
shoot() { xwd -root -silent | convert xwd:- "$1"; }
wait_for() {  # SECONDS COMMAND...: polls COMMAND twice a second
    local deadline=$(( $(date +%s) + $1 ))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.5
    done
}

# The rule: the largest 4:3 picture that fits, centred; nearest pixel at a whole factor.
rule() {  # W H: prints "PW PH X Y FILTER"
    local w=$1 h=$2 pw ph side whole
    if [ $((w * 480)) -le $((h * 640)) ]; then
        pw=$w ph=$(( (480 * w + 639) / 640 )) side=$w whole=640
    else
        ph=$h pw=$(( (640 * h + 479) / 480 )) side=$h whole=480
    fi
    local filter=linear
    [ $((side % whole)) -eq 0 ] && filter=point
    echo "$pw $ph $(( (w - pw) / 2 )) $(( (h - ph) / 2 )) $filter"
}
# The difference (RMSE, 0 to 1) between the shot's picture area and the expected picture.
picture_error() {  # SHOT EXPECTED PW PH X Y
    convert "$1" -crop "${3}x${4}+${5}+${6}" +repage "$work/area.png"
    compare -metric RMSE "$work/area.png" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}
# The brightest channel outside the picture area (0: black borders).
borders_max() {  # SHOT PW PH X Y
    convert "$1" -fill black -draw "rectangle $4,$5 $(($4 + $2 - 1)),$(($5 + $3 - 1))" -format '%[fx:int(255*maxima)]' info:
}
# Colours in the picture area: the title has 160; smoothing makes hundreds more.
picture_colours() {  # SHOT PW PH X Y
    convert "$1" -crop "${2}x${3}+${4}+${5}" +repage -format '%k' info:
}
title_shown() { shoot "$shot" && [ "$(awk -v e="$(picture_error "$shot" "$expected" $pw $ph $x $y)" 'BEGIN { print (e != "" && e < 0.03) }')" = 1 ]; }
game_shown() { shoot "$shot" && [ "$(awk -v e="$(picture_error "$shot" "$expected" $pw $ph $x $y)" 'BEGIN { print (e != "" && e > 0.15) }')" = 1 ]; }

# The ELF check refuses what a firmware with glibc 2.30 could not load: Debian 12's
# own ARM libstdc++ (GLIBC_2.3x, GLIBCXX_3.4.30), a library the port lacks, and a
# file of the other architecture.
echo "== tools/port/check-elf.sh on faulty copies of the port"
check_refuses() {  # WHAT FILE-IN-PORT SOURCE PATTERN
    rm -rf "$work/bad" && cp -r "$out/port" "$work/bad"
    cp "$3" "$work/bad/$2"
    if tools/port/check-elf.sh "$work/bad" >/dev/null 2>"$work/check.txt"; then
        fail "check-elf.sh passed $1"
    elif ! grep -q "$4" "$work/check.txt"; then
        fail "check-elf.sh did not say why it refused $1: $(grep FAIL "$work/check.txt")"
    else
        echo "refused $1: $(grep -m 1 "$4" "$work/check.txt")"
    fi
}
check_refuses "Debian 12's libstdc++" fizzwick/libs.aarch64/libstdc++.so.6 \
    /usr/aarch64-linux-gnu/lib/libstdc++.so.6 'needs GLIBCXX_3.4.30'
check_refuses "Debian 12's libstdc++ (glibc)" fizzwick/libs.aarch64/libstdc++.so.6 \
    /usr/aarch64-linux-gnu/lib/libstdc++.so.6 'needs GLIBC_2.3[4-9]'
check_refuses "an aarch64 library among the armhf ones" fizzwick/libs.armhf/libSDL_mixer-1.2.so.0 \
    "$out/port/fizzwick/libs.aarch64/libSDL_mixer-1.2.so.0" 'built for AArch64, not armhf'
rm -f "$work/bad/fizzwick/libs.armhf/libmikmod.so.3"
cp "$out/port/fizzwick/libs.armhf/libSDL_mixer-1.2.so.0" "$work/bad/fizzwick/libs.armhf/"
tools/port/check-elf.sh "$work/bad" >/dev/null 2>"$work/check.txt" && fail "check-elf.sh passed a missing libmikmod"
grep -q 'needs libmikmod.so.3, neither bundled' "$work/check.txt" || fail "check-elf.sh did not name the missing libmikmod"
tools/port/check-elf.sh "$out/port" >"$work/min_glibc" 2>/dev/null || fail "check-elf.sh refused the port itself"
grep -q "\"min_glibc\": \"$(cat "$work/min_glibc")\"" "$out/port/fizzwick/port.json" ||
    fail "port.json's min_glibc is not the check's $(cat "$work/min_glibc")"
rm -rf "$work/bad"

started=$(date +%s)
for arch in $arches; do
    case $arch in
        aarch64) debarch=arm64 emulator=qemu-aarch64 ;;
        armhf) debarch=armhf emulator=qemu-arm ;;
        *) echo "unknown architecture $arch (aarch64 or armhf)" >&2; exit 2 ;;
    esac
    root=$cache/testroot-$debarch
    make_root "$debarch" "$root"
    if ls "$root"/usr/lib/*/libSDL-1.2.so* "$root"/usr/lib/*/libSDL_mixer* >/dev/null 2>&1; then
        fail "$arch: the firmware-like root holds SDL 1.2 or SDL_mixer"
    fi
    vpad=$work/vpad-$arch.so
    "$cache/drivers-$arch/cc" -shared -fPIC -O2 -o "$vpad" tests/port/vpad.c -ldl -lpthread

    for panel in $panels; do
        width=${panel%x*} height=${panel#*x}
        name=$arch-$panel
        echo "== $name"
        # A fresh copy of the port, as unpacked from the zip.
        rm -rf "$work/ports" "$work"/*.log "$work/gptokeyb.args" "$work/quit" "$work/press"
        mkdir -p "$work/ports"
        (cd "$work/ports" && busybox unzip -q "$out/fizzwick.zip")
        read -r pw ph x y filter <<<"$(rule "$width" "$height")"
        expected=$work/expected-$pw-$ph.png
        # Nearest pixel, or bilinear sampling as a GPU's texture does (no prefilter).
        if [ "$filter" = point ]; then
            convert tools/port/screenshot.png -filter point -resize "${pw}x${ph}!" "$expected"
        else
            convert tools/port/screenshot.png -interpolate bilinear -interpolative-resize "${pw}x${ph}!" "$expected"
        fi
        start_xvfb "$panel"
        # The game under qemu, the pad preloaded in it only (runner and preload: the test's own).
        env -i PATH="$bb:$control" HOME="$work" XDG_DATA_HOME="$work/xdg" DISPLAY="$DISPLAY" \
            TEST_ARCH="$arch" TEST_WIDTH="$width" TEST_HEIGHT="$height" \
            SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
            FIZZWICK_PORT_RUNNER="$(command -v $emulator) -L $root -E LD_PRELOAD=$vpad -E FIZZWICK_VPAD_PRESS=$work/press" \
            busybox sh "$work/ports/Fizzwick.sh" >"$work/script.log" 2>&1 &
        script_pid=$!
        shot=$shots/$name-title.png
        if ! wait_for 90 title_shown; then
            fail "$name: no title as a ${pw}x${ph} picture at ($x, $y) (error $(picture_error "$shot" "$expected" $pw $ph $x $y))"
            cat "$work/script.log" "$work/ports/fizzwick/conf/log.txt"
            pkill -KILL -P "$script_pid" || true
            kill -KILL "$script_pid" 2>/dev/null; wait "$script_pid" 2>/dev/null || true; script_pid=
            stop_xvfb
            continue
        fi
        echo "title: ${pw}x${ph} at ($x, $y), $filter; error $(picture_error "$shot" "$expected" $pw $ph $x $y), borders $(borders_max "$shot" $pw $ph $x $y)"
        [ "$(borders_max "$shot" $pw $ph $x $y)" -eq 0 ] || fail "$name: the borders are not black"
        colours=$(picture_colours "$shot" $pw $ph $x $y)
        echo "colours in the picture: $colours"
        if [ "$filter" = point ]; then
            [ "$colours" -le 160 ] || fail "$name: a whole factor, but the picture is smoothed ($colours colours)"
        else
            [ "$colours" -ge 400 ] || fail "$name: not a whole factor, but the picture is not smoothed ($colours colours)"
        fi
        # A: button 1 of this pad's mapping (the common numbering's B, back).
        echo 1 >"$work/press"
        shot=$shots/$name-game.png
        wait_for 30 game_shown || fail "$name: the pad's A did not start a game"
        touch "$work/quit"
        status=0
        if ! wait_for 30 sh -c "! kill -0 $script_pid 2>/dev/null"; then
            fail "$name: SIGTERM did not end the game"
            pkill -KILL -P "$script_pid" || true
        fi
        wait "$script_pid" || status=$?
        script_pid=
        stop_xvfb
        echo "gptokeyb: $(cat "$work/gptokeyb.args" 2>/dev/null); $(cat "$work/gptokeyb.log" 2>/dev/null); exit status $status"
        [ "$status" -eq 0 ] || fail "$name: the script ended with status $status"
        [ "$(cat "$work/gptokeyb.args" 2>/dev/null)" = "fizzwick.$arch" ] || fail "$name: gptokeyb was not started for fizzwick.$arch"
        grep -q SIGTERM "$work/gptokeyb.log" 2>/dev/null || fail "$name: the stub sent no SIGTERM"
        grep -q pm_finish "$work/pm_finish.log" 2>/dev/null || fail "$name: pm_finish was not called"
        grep -q mod "$work/mod.log" 2>/dev/null || fail "$name: the firmware's mod file was not read"
        conf=$work/ports/fizzwick/conf
        grep -q 'vpad: pressed button 1' "$conf/log.txt" || fail "$name: the virtual pad pressed nothing (or no log.txt)"
        [ -s "$conf/fizzwick.dat" ] || fail "$name: conf/ holds no fizzwick.dat"
        [ -s "$conf/last-game.fwr" ] || fail "$name: conf/ holds no replay of the game (last-game.fwr)"
        echo "conf/: $(cd "$conf" && ls | tr '\n' ' ')"
        if [ "$failures" -gt 0 ]; then
            echo "--- script and game output:"; cat "$work/script.log" "$conf/log.txt"
        fi
    done

    # Started by hand (over ssh): no port system, the device's own uname, a second
    # start that finds conf/ as the first left it; SIGTERM straight to the game.
    name=$arch-by-hand
    echo "== $name"
    rm -rf "$work/ports" && mkdir -p "$work/ports" "$work/by-hand"
    (cd "$work/ports" && busybox unzip -q "$out/fizzwick.zip")
    printf '#!/bin/sh\necho %s\n' "$([ "$arch" = aarch64 ] && echo aarch64 || echo armv7l)" >"$work/by-hand/uname"
    chmod +x "$work/by-hand/uname"
    read -r pw ph x y filter <<<"$(rule 640 480)"
    expected=$work/expected-640-480.png
    conf=$work/ports/fizzwick/conf
    start_xvfb 640x480
    for run in 1 2; do
        env -i PATH="$work/by-hand:$bb" HOME="$work" XDG_DATA_HOME="$work/nothing" DISPLAY="$DISPLAY" \
            SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy FIZZWICK_PORT_RUNNER="$(command -v $emulator) -L $root" \
            busybox sh "$work/ports/Fizzwick.sh" >"$work/script.log" 2>&1 &
        script_pid=$!
        shot=$shots/$name-$run-title.png
        wait_for 90 title_shown || fail "$name, run $run: no title"
        [ $run -eq 1 ] && touch "$conf/data/from-the-first-run"
        status=0
        pkill -TERM -P "$script_pid" || fail "$name, run $run: no game to end"
        wait_for 30 sh -c "! kill -0 $script_pid 2>/dev/null" || { fail "$name: SIGTERM did not end the game"; pkill -KILL -P "$script_pid"; }
        wait "$script_pid" || status=$?
        script_pid=
        [ "$status" -eq 0 ] || fail "$name, run $run: status $status"
        [ -s "$conf/fizzwick.dat" ] || fail "$name, run $run: conf/ holds no fizzwick.dat"
    done
    [ -f "$conf/data/from-the-first-run" ] || fail "$name: the second start copied data/ again"
    [ ! -e "$conf/log.txt" ] || fail "$name: started by hand, the game's output went to a file"
    stop_xvfb
    echo "two runs: status 0, conf/: $(cd "$conf" && ls | tr '\n' ' ')"
done
echo "== Port test took $(( $(date +%s) - started )) s; screenshots in $shots"
if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "all passed"
