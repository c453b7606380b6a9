// The picture every screen draws into: 640 x 480 at 16 bits (5-6-5). Not set by
// the frame: set_video_mode (video/window) sets it when start-up opens the window
// and again at every mode change (Alt+Return, F11), keeping what it shows. It is
// the window's own surface where that is the picture (scale 1 on a 16-bit
// display), else a surface of the game's that every push copies into the window.
#pragma once
#include <SDL.h>

extern SDL_Surface *screen;
