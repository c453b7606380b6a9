// The mouse on a desktop: which of its events reach the screens at all. What an
// event means in game pixels is frame/pointer's.
#pragma once
#include <SDL.h>

// The filter's part for mouse events: drops button releases (no screen acts on
// them, and a wheel step is a press and a release at once) and a motion that
// ends where the last one did (returns 0; a finger's motion always passes);
// passes the rest (1).
int mouse_filter(const SDL_Event *event);
