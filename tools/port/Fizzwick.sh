#!/bin/sh
# Fizzwick on an ARM handheld: started by the firmware's port system from its
# ports folder, or by hand (over ssh) without it. POSIX sh and busybox tools only.
# The game runs in fizzwick/conf/, where its settings, scores and screenshots stay
# across updates of the port.

here=$(cd "$(dirname "$0")" && pwd)
GAMEDIR=$here/fizzwick
CONFDIR=$GAMEDIR/conf

# The port system: its control.txt, the firmware's mod file, and get_controls, which
# sets DEVICE_ARCH, sdl_controllerconfig, ESUDO, GPTOKEYB and the panel's size.
controlfolder=
for dir in /opt/system/Tools/PortMaster /opt/tools/PortMaster \
    "${XDG_DATA_HOME:-$HOME/.local/share}/PortMaster" /roms/ports/PortMaster; do
    if [ -f "$dir/control.txt" ]; then
        controlfolder=$dir
        break
    fi
done
if [ -n "$controlfolder" ]; then
    . "$controlfolder/control.txt"
    [ -f "$controlfolder/mod_${CFW_NAME}.txt" ] && . "$controlfolder/mod_${CFW_NAME}.txt"
    get_controls
fi

arch=${DEVICE_ARCH:-}
if [ -z "$arch" ]; then
    case $(uname -m) in
        aarch64 | arm64) arch=aarch64 ;;
        arm*) arch=armhf ;;
        *) arch=$(uname -m) ;;
    esac
fi
game=$GAMEDIR/fizzwick.$arch
if [ ! -f "$game" ]; then
    echo "Fizzwick: this port has no build for $arch (only aarch64 and armhf)" >&2
    exit 1
fi
chmod +x "$game" 2>/dev/null

# The game reads data/ from its working directory and writes its files there. FAT
# and exFAT cards hold no links, so conf/ keeps a copy of data/, made again when
# the data's manifest differs (a new version of the port).
mkdir -p "$CONFDIR" || exit 1
if ! cmp -s "$GAMEDIR/data/MANIFEST" "$CONFDIR/data/MANIFEST"; then
    rm -rf "$CONFDIR/data"
    cp -r "$GAMEDIR/data" "$CONFDIR/data.new" && mv "$CONFDIR/data.new" "$CONFDIR/data" || exit 1
fi

# The port's own SDL 1.2 libraries on the firmware's SDL2.
LD_LIBRARY_PATH="$GAMEDIR/libs.$arch${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export LD_LIBRARY_PATH

# The device's pad: its mapping line to the game's pad layer (and to SDL2).
if [ -n "${sdl_controllerconfig:-}" ]; then
    FIZZWICK_PAD_MAPPING=$sdl_controllerconfig
    SDL_GAMECONTROLLERCONFIG=$sdl_controllerconfig
    export FIZZWICK_PAD_MAPPING SDL_GAMECONTROLLERCONFIG
fi

# The panel: full screen of the 640x480 picture, which SDL 1.2 on SDL2 fits to the
# panel as the largest 4:3 picture, centred on black; nearest pixel where that is
# a whole factor (640x480, 854x480, 1280x960), smoothed where it is not.
width=${DISPLAY_WIDTH:-}
height=${DISPLAY_HEIGHT:-}
if [ -z "$width" ] && [ -r /sys/class/graphics/fb0/virtual_size ]; then
    size=$(cat /sys/class/graphics/fb0/virtual_size)
    width=${size%,*}
    height=${size#*,}
fi
case "$width$height" in
    '' | *[!0-9]*) ;;
    *)
        if [ $((width * 480)) -le $((height * 640)) ]; then
            side=$width whole=640
        else
            side=$height whole=480
        fi
        if [ $((side % whole)) -eq 0 ]; then
            SDL12COMPAT_SCALE_METHOD=${SDL12COMPAT_SCALE_METHOD:-nearest}
        else
            SDL12COMPAT_SCALE_METHOD=${SDL12COMPAT_SCALE_METHOD:-linear}
        fi
        export SDL12COMPAT_SCALE_METHOD
        ;;
esac
FIZZWICK_FULLSCREEN=sdl
export FIZZWICK_FULLSCREEN
# A rotated panel is the firmware's SDL's business: its settings pass through.
[ -n "${DISPLAY_ORIENTATION:-}" ] && export DISPLAY_ORIENTATION

# The port system's quit hotkey: its default SIGTERM ends the game as a closed
# window does (settings and scores saved). No key map: the game reads the pad.
keys=
if [ -n "${GPTOKEYB:-}" ]; then
    [ -e /dev/uinput ] && $ESUDO chmod 666 /dev/uinput 2>/dev/null
    $GPTOKEYB "fizzwick.$arch" &
    keys=$!
fi
command -v pm_platform_helper >/dev/null 2>&1 && pm_platform_helper "$game"

cd "$CONFDIR" || exit 1
# FIZZWICK_PORT_RUNNER is set by the port's test alone (the emulator that runs it).
# Under the port system nobody sees a terminal: what the game says goes to conf/log.txt.
if [ -n "$controlfolder" ]; then
    $FIZZWICK_PORT_RUNNER "$game" --fullscreen >"$CONFDIR/log.txt" 2>&1
else
    $FIZZWICK_PORT_RUNNER "$game" --fullscreen
fi
status=$?

command -v pm_finish >/dev/null 2>&1 && pm_finish
[ -n "$keys" ] && kill "$keys" 2>/dev/null
exit $status
