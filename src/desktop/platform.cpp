// The desktop side of the platform seams: plain SDL 1.2 and POSIX.
#include "frame/platform.h"
#include "frame/display.h"
#include "frame/imageconvert.h"
#include "frame/safefile.h"
#include "frame/shutdown.h"
#include "video/window.h"
#include "input/controls.h"
#include "input/gamepad.h"
#include "replay/watch.h"
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The desktop's controls: the input layer's translation as SDL's event filter, key
// repeat off, and joystick 0 (a pad, or the console's own) read.
static void install_desktop_controls()
{
    SDL_EnableKeyRepeat(0, 0);
    SDL_Joystick *joystick = SDL_NumJoysticks() > 0 ? SDL_JoystickOpen(0) : nullptr;
    if (joystick != nullptr) {
        gamepad_setup(SDL_JoystickName(0), SDL_JoystickNumButtons(joystick),
                      SDL_JoystickNumAxes(joystick), SDL_JoystickNumHats(joystick));
    } else {
        gamepad_setup(nullptr, 0, 0, 0);
    }
    SDL_SetEventFilter(desktop_event_filter);
}

void install_controls()
{
    install_desktop_controls();
}

// Xlib's handler for a connection that broke: the X server went away. Xlib ends
// the process when it returns, so it never does.
typedef int (*XlibIOHandler)(void *display);
static int watching_display = 0;

static int connection_lost(void *)
{
    display_lost();
}

// Where Xlib has ended the process itself (a library that set its own handler
// after ours), the run still ends the same way.
static void lost_at_exit()
{
    if (watching_display)
        display_lost();
}

void watch_display(int watching)
{
    watching_display = watching;
    if (!watching)
        return;
    static int registered = 0;
    if (!registered) {
        atexit(lost_at_exit);
        registered = 1;
    }
    // Xlib as SDL loaded it (classic SDL 1.2 and SDL2 under SDL 1.2 on SDL2 alike);
    // nothing to watch where the video is no X display.
    void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr)
        return;
    typedef XlibIOHandler (*SetHandler)(XlibIOHandler);
    SetHandler set_handler = (SetHandler)dlsym(xlib, "XSetIOErrorHandler");
    if (set_handler != nullptr)
        set_handler(connection_lost);
    dlclose(xlib);
}

unsigned fresh_seed()
{
    return SDL_GetTicks();
}

static int waits = WAITS_PLAYED;

void set_waits(int how)
{
    waits = how;
}

// The wait of a replay: none, or the watcher's; returns what is left to sleep.
static int replay_wait(int ms)
{
    if (waits == WAITS_SKIPPED)
        return 0;
    int left;
    while ((left = watcher_wait(ms)) < 0)
        SDL_Delay(WATCH_HELD_STEP_MS);
    return left;
}

void screen_wait(int ms)
{
    if (waits != WAITS_PLAYED)
        ms = replay_wait(ms);
    if (ms > 0)
        SDL_Delay((Uint32)ms);
}

Uint32 sound_length_ms(Mix_Chunk *chunk)
{
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (chunk == nullptr || Mix_QuerySpec(&frequency, &format, &channels) == 0)
        return 0;
    // The mixer converted every chunk to its own format when it was loaded.
    Uint64 bytes_per_second = (Uint64)frequency * ((format & 0xFF) / 8) * channels;
    if (bytes_per_second == 0)
        return 0;
    return (Uint32)(((Uint64)chunk->alen * 1000 + bytes_per_second - 1) / bytes_per_second);
}

void frame_wait(int ms)
{
    if (waits != WAITS_PLAYED)
        ms = replay_wait(ms);
    if (ms > 0)
        SDL_Delay((Uint32)ms);
}

SDL_Surface *display_format(SDL_Surface *surface)
{
    // The PNGs' plain 24-bit pixels in one pass of our own, as SDL would convert them.
    if (screen != nullptr && takes_rgb24(surface, screen->format))
        return convert_rgb24(surface, screen->format);
    // The picture keeps 16 bits when the window has the display's 24 or 32: images
    // take the picture's format, not the window's.
    if (screen == nullptr || window_surface == nullptr ||
        screen->format->BitsPerPixel == window_surface->format->BitsPerPixel)
        return SDL_DisplayFormat(surface);
    return SDL_ConvertSurface(surface, screen->format,
                              surface->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCELOK));
}

int set_white_colour_key(SDL_Surface *surface)
{
    return SDL_SetColorKey(surface, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                           SDL_MapRGB(surface->format, 255, 255, 255));
}

static int write_bmp(FILE *file, const void *surface)
{
    SDL_RWops *rw = SDL_RWFromFP(file, 0);
    if (rw == nullptr)
        return -1;
    int result = SDL_SaveBMP_RW((SDL_Surface *)surface, rw, 0);
    SDL_RWclose(rw);
    return result == 0 && !ferror(file) ? 0 : -1;
}

void write_screenshot(SDL_Surface *surface, const char *file)
{
    // Written only onto a plain file, and replaced whole as the saves are: a full
    // disk or a kill keeps the last screenshot. A FIFO, a device or a folder stays
    // as it is (and a FIFO never holds the game).
    struct stat st;
    if (stat(file, &st) == 0 && !S_ISREG(st.st_mode))
        return;
    replace_file(file, write_bmp, surface);
}

// SDL 1.2 opens an X input method as its video starts, and Xlib then reads the
// locale's whole table of compose sequences: a fifth of start-up in a real window.
// The game reads no text, so Xlib gets an empty table; a table the player named
// stays, and nothing started later inherits ours.
int start_video()
{
    const bool ours = getenv("XCOMPOSEFILE") == nullptr;
    if (ours)
        setenv("XCOMPOSEFILE", "/dev/null", 1);
    int result = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    if (ours)
        unsetenv("XCOMPOSEFILE");
    return result;
}

int runs_on_sdl2()
{
    // SDL 1.2 on SDL2 calls itself 1.2.50 or later; classic SDL 1.2 ends at 1.2.15.
    return SDL_Linked_Version()->patch >= 50;
}

void saves_written()
{
    sync();
}

void sync_files()
{
    sync();
}

void run_ended()
{
    // Neither result is checked: on a desktop there is no launcher, and the run just ends.
    int moved = chdir("/usr/gp2x");
    (void)moved;
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", (char *)nullptr);
}

int scales_own_window()
{
    return 1;
}

int replay_at_start(char *, int, int *)
{
    return 0;
}

void replay_played(const char *, int)
{
}
