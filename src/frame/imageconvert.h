// Start-up's own conversion of the loaded pictures: the PNGs' 24-bit pixels into
// the picture's 16-bit format in one pass, pixel for pixel as SDL converts them.
#pragma once
#include <SDL.h>

// A surface of 24-bit pixels with 8-bit channels and no colour key or alpha (as
// the game's PNGs load) converted into a new surface of the 16-bit format to,
// in one pass, pixel for pixel as SDL_ConvertSurface converts it. Null when
// surface is not such a surface or to has not 16 bits (the caller asks SDL), or
// when the new surface cannot be made (SDL_GetError tells why).
SDL_Surface *convert_rgb24(SDL_Surface *surface, const SDL_PixelFormat *to);
// 1 when convert_rgb24 takes surface into to.
int takes_rgb24(const SDL_Surface *surface, const SDL_PixelFormat *to);
