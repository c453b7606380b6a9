// Desktop controls: turns keyboard keys, a gamepad's controls and the window's
// own keys into what the screens read, so that every screen sees console
// buttons (and, where it needs the pointer, mouse events in game pixels).
#pragma once
#include <SDL.h>
#include "frame/buttons.h"

// The event filter that the desktop installs (install_controls of
// frame/platform.h): a mapped key or a pad's control pushes its button
// event(s) and is dropped (returns 0); other keys are dropped too; Alt+Return and
// F11 toggle full screen and send nothing; mouse and window events are sifted
// (see mouse.h and fullscreen.h); every other event passes (1).
int desktop_event_filter(const SDL_Event *event);
// The key of the desktop's table that the browser page's key code
// (KeyboardEvent.keyCode) stands for, from the same rows; SDLK_UNKNOWN for a
// key the game does not use.
SDLKey page_key(int code);
