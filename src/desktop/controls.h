// Desktop controls: turns keyboard keys into the console's joystick-0 button
// events, so that every screen sees console buttons only.
#pragma once
#include <SDL.h>

// The console's buttons are 0..18; only a versus game acts on the numbers above.
enum { CONSOLE_BUTTON_COUNT = 19 };

// Button numbers the console never sends: the versus bomber keys.
enum {
    BUTTON_BOMBER_LEFT_FAST = 19,   // key 1
    BUTTON_BOMBER_LEFT_SLOW = 20,   // key 2
    BUTTON_BOMBER_RIGHT_SLOW = 21,  // key 3
    BUTTON_BOMBER_RIGHT_FAST = 22,  // key 4
};

// Installs the key-to-button translation and turns key repeat off;
// called by setup once video is up.
void install_desktop_controls();
// The event filter behind it: a mapped key pushes its button event(s) and is
// dropped (returns 0); other keys are dropped too; every other event passes (1).
int desktop_event_filter(const SDL_Event *event);
