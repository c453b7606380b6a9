// Keys to console buttons, and the filter that sends every desktop event to
// its part of the layer. The screens read SDL's queue themselves and know only
// joystick 0's buttons, so the translation sits in SDL's event filter: a key
// event never reaches the queue, its button events take its place.
#include "input/controls.h"
#include "input/gamepad.h"
#include "input/mouse.h"
#include "input/send.h"
#include "input/fullscreen.h"

struct KeyButtons {
    SDLKey key;
    int first;      // button pressed and released with the key
    int second;     // a second button in the same order, or -1
    int page[2];    // the browser page's codes (KeyboardEvent.keyCode) of the key; 0: none
};

// Escape carries both "back" buttons: R leaves a game or a screen, Y jumps the
// title menu to its exit item, so one key means "leave" everywhere. The page's
// codes differ between browsers for - and =; keypad Enter is Return there.
static const KeyButtons key_map[] = {
    /* key            buttons                           page codes */
    { SDLK_UP,        BUTTON_UP,               -1,       {  38,   0 } },
    { SDLK_DOWN,      BUTTON_DOWN,             -1,       {  40,   0 } },
    { SDLK_LEFT,      BUTTON_LEFT,             -1,       {  37,   0 } },
    { SDLK_RIGHT,     BUTTON_RIGHT,            -1,       {  39,   0 } },
    { SDLK_RETURN,    BUTTON_B,                -1,       {  13,   0 } },
    { SDLK_KP_ENTER,  BUTTON_B,                -1,       {   0,   0 } },
    { SDLK_SPACE,     BUTTON_B,                -1,       {  32,   0 } },
    { SDLK_ESCAPE,    BUTTON_R,                BUTTON_Y, {  27,   0 } },
    { SDLK_TAB,       BUTTON_START,            -1,       {   9,   0 } },
    { SDLK_p,         BUTTON_START,            -1,       {  80,   0 } },
    { SDLK_BACKSPACE, BUTTON_X,                -1,       {   8,   0 } },
    { SDLK_DELETE,    BUTTON_X,                -1,       {  46,   0 } },
    { SDLK_F12,       BUTTON_SELECT,           -1,       { 123,   0 } },
    { SDLK_EQUALS,    BUTTON_VOLUME_UP,        -1,       { 187,  61 } },  // the + key, unshifted; Chromium and Safari, Firefox
    { SDLK_PLUS,      BUTTON_VOLUME_UP,        -1,       {   0,   0 } },
    { SDLK_KP_PLUS,   BUTTON_VOLUME_UP,        -1,       { 107,   0 } },
    { SDLK_MINUS,     BUTTON_VOLUME_DOWN,      -1,       { 189, 173 } },  // Chromium and Safari, Firefox
    { SDLK_KP_MINUS,  BUTTON_VOLUME_DOWN,      -1,       { 109,   0 } },
    { SDLK_q,         BUTTON_STICK_PRESS,      -1,       {  81,   0 } },
    { SDLK_1,         BUTTON_BOMBER_LEFT_FAST,  -1,      {  49,   0 } },
    { SDLK_2,         BUTTON_BOMBER_LEFT_SLOW,  -1,      {  50,   0 } },
    { SDLK_3,         BUTTON_BOMBER_RIGHT_SLOW, -1,      {  51,   0 } },
    { SDLK_4,         BUTTON_BOMBER_RIGHT_FAST, -1,      {  52,   0 } },
};

SDLKey page_key(int code)
{
    for (const KeyButtons &entry : key_map)
        if (code != 0 && (entry.page[0] == code || entry.page[1] == code))
            return entry.key;
    return SDLK_UNKNOWN;
}

// Alt+Return and F11 switch full screen. Their release is dropped as well, so
// that a Return let go after Alt sends no lone release of 13.
static int is_fullscreen_key(const SDL_keysym &keysym)
{
    return keysym.sym == SDLK_F11 || (keysym.sym == SDLK_RETURN && (keysym.mod & KMOD_ALT) != 0);
}

static int key_filter(const SDL_Event *event)
{
    static SDLKey toggled_by = SDLK_UNKNOWN;  // the toggle key still down
    int down = event->type == SDL_KEYDOWN;
    SDLKey key = event->key.keysym.sym;
    if (down && is_fullscreen_key(event->key.keysym)) {
        toggled_by = key;
        toggle_fullscreen();
        return 0;
    }
    if (!down && key == toggled_by) {
        toggled_by = SDLK_UNKNOWN;
        return 0;
    }
    for (const KeyButtons &entry : key_map) {
        if (entry.key != key)
            continue;
        push_console_button(entry.first, down);
        if (entry.second >= 0)
            push_console_button(entry.second, down);
        break;
    }
    return 0;
}

int desktop_event_filter(const SDL_Event *event)
{
    switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return key_filter(event);
    case SDL_JOYAXISMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return gamepad_filter(event);
    case SDL_MOUSEMOTION:
        return window_filter(event) && mouse_filter(event);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return mouse_filter(event);
    case SDL_ACTIVEEVENT:
        return window_filter(event);
    default:
        return 1;
    }
}
