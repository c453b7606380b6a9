// The display surface; video/window sets it.
#include "frame/display.h"

SDL_Surface *screen = nullptr;
