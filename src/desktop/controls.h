// Desktop controls: turns keyboard keys into the console's joystick-0 button
// events, so that every screen sees console buttons only.
#pragma once
#include <SDL.h>
#include "frame/buttons.h"

// Installs the key-to-button translation and turns key repeat off;
// called by setup once video is up.
void install_desktop_controls();
// The event filter behind it: a mapped key pushes its button event(s) and is
// dropped (returns 0); other keys are dropped too; every other event passes (1).
int desktop_event_filter(const SDL_Event *event);
