// Keys to console buttons. The screens read SDL's queue themselves and know only
// joystick 0's buttons, so the translation sits in SDL's event filter: a key
// event never reaches the queue, its button events take its place.
#include "desktop/controls.h"

struct KeyButtons {
    SDLKey key;
    int first;   // button pressed and released with the key
    int second;  // a second button in the same order, or -1
};

// Escape carries both "back" buttons: R leaves a game or a screen, Y jumps the
// title menu to its exit item, so one key means "leave" everywhere.
static const KeyButtons key_map[] = {
    /* key            buttons */
    { SDLK_UP,        BUTTON_UP,          -1 },
    { SDLK_DOWN,      BUTTON_DOWN,        -1 },
    { SDLK_LEFT,      BUTTON_LEFT,        -1 },
    { SDLK_RIGHT,     BUTTON_RIGHT,       -1 },
    { SDLK_RETURN,    BUTTON_B,           -1 },
    { SDLK_KP_ENTER,  BUTTON_B,           -1 },
    { SDLK_SPACE,     BUTTON_B,           -1 },
    { SDLK_ESCAPE,    BUTTON_R,           BUTTON_Y },
    { SDLK_TAB,       BUTTON_START,       -1 },
    { SDLK_p,         BUTTON_START,       -1 },
    { SDLK_BACKSPACE, BUTTON_X,           -1 },
    { SDLK_DELETE,    BUTTON_X,           -1 },
    { SDLK_F12,       BUTTON_SELECT,      -1 },
    { SDLK_EQUALS,    BUTTON_VOLUME_UP,   -1 },  // the + key, unshifted
    { SDLK_PLUS,      BUTTON_VOLUME_UP,   -1 },
    { SDLK_KP_PLUS,   BUTTON_VOLUME_UP,   -1 },
    { SDLK_MINUS,     BUTTON_VOLUME_DOWN, -1 },
    { SDLK_KP_MINUS,  BUTTON_VOLUME_DOWN, -1 },
    { SDLK_q,         BUTTON_STICK_PRESS, -1 },
    { SDLK_1,         BUTTON_BOMBER_LEFT_FAST,  -1 },
    { SDLK_2,         BUTTON_BOMBER_LEFT_SLOW,  -1 },
    { SDLK_3,         BUTTON_BOMBER_RIGHT_SLOW, -1 },
    { SDLK_4,         BUTTON_BOMBER_RIGHT_FAST, -1 },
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
