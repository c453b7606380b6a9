// Gamepads on a desktop: a pad seen as joystick 0 numbers its controls its own
// way; here its buttons, stick and d-pad become the console's buttons. The
// console's own joystick, and no joystick at all, pass untouched.
#pragma once
#include <SDL.h>

// What a pad control stands for, named as in SDL's game controller mappings.
enum PadControl {
    PAD_A,              // the bottom face button
    PAD_B,              // right
    PAD_X,              // left
    PAD_Y,              // top
    PAD_LEFTSHOULDER,
    PAD_RIGHTSHOULDER,
    PAD_BACK,
    PAD_START,
    PAD_LEFTSTICK,      // the stick pressed in
    PAD_DPUP,           // the d-pad, on pads that report it as buttons
    PAD_DPDOWN,
    PAD_DPLEFT,
    PAD_DPRIGHT,
    PAD_CONTROLS,
};

// One pad's numbering: the pad button of each control (-1: none) and the stick's axes.
struct PadLayout {
    const char *name;
    int button[PAD_CONTROLS];
    int axis_x, axis_y;
};

// The layout of joystick 0 from what SDL tells of it, or null for the console's
// own joystick. game_controllers: 1 when sdl12-compat presents every pad in
// SDL2's game controller order (SDL12COMPAT_USE_GAME_CONTROLLERS).
const PadLayout *pad_layout_for(const char *name, int buttons, int axes, int hats, int game_controllers);

// Chooses how joystick 0's events are read from its name, button, axis and hat
// counts (name null: no joystick), then applies FIZZWICK_PAD_MAPPING, whose
// unreadable parts are warned about and left out. Called when the layer is
// installed; tests call it to stand in for a pad. Returns the layout in use, or
// null when joystick 0's events pass untouched.
const PadLayout *gamepad_setup(const char *name, int buttons, int axes, int hats);

// Reads the pad events that follow in the browser's standard layout (the
// Gamepad API's numbering; the web layer sends them), whatever joystick 0 is.
// Returns that layout.
const PadLayout *gamepad_setup_standard();

// The filter's part: a button, axis or hat event of a pad is replaced by the
// console button presses and releases it means and dropped (returns 0); every
// other event is not the pad's (returns 1).
int gamepad_filter(const SDL_Event *event);
