// Full screen and focus. A mode change makes some window systems take the focus
// away and give it back; the game must not pause for that.
#include "desktop/window.h"

#include <cstdio>
#include <cstdlib>

#include "frame/display.h"
#include "frame/layout.h"
#include "frame/settings.h"

enum { OWN_CHANGE_GRACE_MS = 500 };

static int mode_changed;         // 1 once we have changed the mode
static Uint32 mode_changed_at;   // when we last did (SDL_GetTicks)

int is_focus_loss(const SDL_Event *event)
{
    return event->type == SDL_ACTIVEEVENT && event->active.gain == 0 &&
           (event->active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0;
}

int window_filter(const SDL_Event *event)
{
    if (is_focus_loss(event) && mode_changed && SDL_GetTicks() - mode_changed_at < OWN_CHANGE_GRACE_MS)
        return 0;
    return 1;
}

static Uint32 mode_flags(int fullscreen)
{
    return fullscreen ? SDL_FULLSCREEN : SDL_HWSURFACE;
}

void toggle_fullscreen()
{
    mode_changed = 1;
    mode_changed_at = SDL_GetTicks();
    int want = (screen->flags & SDL_FULLSCREEN) ? 0 : 1;
    if (SDL_WM_ToggleFullScreen(screen)) {
        use_fullscreen = want;
        SDL_UpdateRect(screen, 0, 0, 0, 0);
        mode_changed_at = SDL_GetTicks();
        return;
    }

    // A new mode comes with a blank surface: keep the picture to put it back.
    SDL_Surface *kept = SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h,
                                             screen->format->BitsPerPixel, screen->format->Rmask,
                                             screen->format->Gmask, screen->format->Bmask, 0);
    if (kept != nullptr)
        SDL_BlitSurface(screen, nullptr, kept, nullptr);
    SDL_Surface *changed = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 16, mode_flags(want));
    if (changed == nullptr) {
        want = 1 - want;
        changed = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 16, mode_flags(want));
    }
    if (changed == nullptr) {
        fprintf(stderr, "\nError: I could not set up video for 640x480 mode again.\n%s\n\n", SDL_GetError());
        exit(1);
    }
    screen = changed;
    use_fullscreen = want;
    if (kept != nullptr) {
        SDL_BlitSurface(kept, nullptr, screen, nullptr);
        SDL_FreeSurface(kept);
    }
    SDL_UpdateRect(screen, 0, 0, 0, 0);
    mode_changed_at = SDL_GetTicks();
}
