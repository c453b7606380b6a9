// Full screen and focus. A mode change makes some window systems take the focus
// away and give it back; the game must not pause for that.
#include "input/fullscreen.h"

#include <cstdio>
#include <cstdlib>

#include "frame/screens.h"  // is_focus_loss, the screens' own test
#include "frame/settings.h"
#include "video/window.h"

enum { OWN_CHANGE_GRACE_MS = 500 };

static int mode_changed;         // 1 once we have changed the mode
static Uint32 mode_changed_at;   // when we last did (SDL_GetTicks)

int window_filter(const SDL_Event *event)
{
    // A new mode also reports the pointer where it stands, which is now another
    // game pixel: the player did not move it.
    if ((is_focus_loss(event) || event->type == SDL_MOUSEMOTION) && mode_changed &&
        SDL_GetTicks() - mode_changed_at < OWN_CHANGE_GRACE_MS)
        return 0;
    return 1;
}

void toggle_fullscreen()
{
    // SDL 1.2 on SDL2 reads the window's events while it sets a mode, and this
    // runs in the event filter: a key read then must not switch again.
    static int switching;
    if (switching)
        return;
    switching = 1;
    mode_changed = 1;
    mode_changed_at = SDL_GetTicks();
    int want = use_fullscreen == 1 ? 0 : 1;
    // Setting the mode keeps the picture and shows it whole; where the other mode
    // is the same size, SDL switches in place.
    if (!switch_in_place(want) && !set_video_mode(want, window_scale)) {
        want = 1 - want;
        if (!set_video_mode(want, window_scale) && !(want == 0 && set_video_mode(0, 1))) {
            fprintf(stderr, "\nError: I could not set up video for 640x480 mode again.\n%s\n\n", SDL_GetError());
            exit(1);
        }
    }
    use_fullscreen = want;
    mode_changed_at = SDL_GetTicks();
    switching = 0;
}
