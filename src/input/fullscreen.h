// The window on a desktop: full screen on a key, and telling the player's own
// focus loss from the one our mode change causes.
#pragma once
#include <SDL.h>

// Switches between a window at its scale and full screen at the largest scale
// that fits, keeping the picture (set_video_mode); a refused mode keeps the one
// there was. use_fullscreen follows. Ends the process with status 1 when no mode
// at all can be set again.
void toggle_fullscreen();
// The filter's part for window events: drops a focus loss, an iconify (is_focus_loss
// of frame/screens.h) or a pointer motion that comes within half a second of our own mode change (returns 0);
// passes the rest (1).
int window_filter(const SDL_Event *event);
