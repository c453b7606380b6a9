// The desktop side of the platform seams: plain SDL 1.2 and POSIX.
#include "frame/platform.h"
#include "input/controls.h"
#include "input/gamepad.h"
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void install_desktop_controls()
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

int wait_event(SDL_Event *event)
{
    return SDL_WaitEvent(event);
}

void screen_wait(int ms)
{
    SDL_Delay((Uint32)ms);
}

void frame_wait(int ms)
{
    if (ms > 0)
        SDL_Delay((Uint32)ms);
}

SDL_Surface *display_format(SDL_Surface *surface)
{
    return SDL_DisplayFormat(surface);
}

int set_white_colour_key(SDL_Surface *surface)
{
    return SDL_SetColorKey(surface, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                           SDL_MapRGB(surface->format, 255, 255, 255));
}

void write_screenshot(SDL_Surface *surface, const char *file)
{
    // Opened without waiting (a FIFO there would hold the game for good) and written
    // only when it is a plain file: a FIFO, a device or a folder stays as it is.
    int fd = open(file, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0)
        return;
    struct stat st;
    int flags = fcntl(fd, F_GETFL);
    FILE *stream = nullptr;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flags >= 0 &&
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && ftruncate(fd, 0) == 0)
        stream = fdopen(fd, "wb");
    SDL_RWops *rw = stream != nullptr ? SDL_RWFromFP(stream, 1) : nullptr;
    if (rw != nullptr)
        SDL_SaveBMP_RW(surface, rw, 1);
    else if (stream != nullptr)
        fclose(stream);
    else
        close(fd);
}

void saves_written()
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
