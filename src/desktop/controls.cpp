// Keys to console buttons. The screens read SDL's queue themselves and know only
// joystick 0's buttons, so the translation sits in SDL's event filter: a key
// event never reaches the queue, its button events take its place.
#include "desktop/controls.h"

struct KeyButtons {
    SDLKey key;
    int first;   // button pressed and released with the key
    int second;  // a second button in the same order, or -1
};

// Escape carries both "back" buttons: 11 leaves a game or a screen, 15 jumps the
// title menu to its exit item, so one key means "leave" everywhere.
static const KeyButtons key_map[] = {
    /* key            buttons */
    { SDLK_UP,        0, -1 },
    { SDLK_DOWN,      4, -1 },
    { SDLK_LEFT,      2, -1 },
    { SDLK_RIGHT,     6, -1 },
    { SDLK_RETURN,   13, -1 },
    { SDLK_KP_ENTER, 13, -1 },
    { SDLK_SPACE,    13, -1 },
    { SDLK_ESCAPE,   11, 15 },
    { SDLK_TAB,       8, -1 },
    { SDLK_p,         8, -1 },
    { SDLK_BACKSPACE,14, -1 },
    { SDLK_DELETE,   14, -1 },
    { SDLK_F12,       9, -1 },
    { SDLK_EQUALS,   16, -1 },  // the + key, unshifted
    { SDLK_PLUS,     16, -1 },
    { SDLK_KP_PLUS,  16, -1 },
    { SDLK_MINUS,    17, -1 },
    { SDLK_KP_MINUS, 17, -1 },
    { SDLK_q,        18, -1 },
    { SDLK_1,        BUTTON_BOMBER_LEFT_FAST,  -1 },
    { SDLK_2,        BUTTON_BOMBER_LEFT_SLOW,  -1 },
    { SDLK_3,        BUTTON_BOMBER_RIGHT_SLOW, -1 },
    { SDLK_4,        BUTTON_BOMBER_RIGHT_FAST, -1 },
};

static void push_button(int button, int down)
{
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.type = event.type;
    event.jbutton.which = 0;
    event.jbutton.button = (Uint8)button;
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    // SDL_PushEvent does not run the filter again, so this cannot recurse.
    SDL_PushEvent(&event);
}

int desktop_event_filter(const SDL_Event *event)
{
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
        return 1;
    int down = event->type == SDL_KEYDOWN;
    for (const KeyButtons &entry : key_map) {
        if (entry.key != event->key.keysym.sym)
            continue;
        push_button(entry.first, down);
        if (entry.second >= 0)
            push_button(entry.second, down);
        break;
    }
    return 0;
}

void install_desktop_controls()
{
    SDL_EnableKeyRepeat(0, 0);
    SDL_SetEventFilter(desktop_event_filter);
}
