// The push's pixel conversion: rows of the game's 5-6-5 picture into a window of
// another format (16, 24 or 32 bits), each pixel repeated scale times along the
// row, in one pass. The path (plain, SSE2, AVX2, NEON) is the best the processor
// has, chosen once at run time; tests force each in turn.
#pragma once
#include <SDL.h>

enum ConvertPath { PATH_PLAIN, PATH_SSE2, PATH_AVX2, PATH_NEON, PATH_COUNT };

// "plain", "SSE2", "AVX2", "NEON", by ConvertPath.
extern const char *const convert_path_names[PATH_COUNT];

// 1 when this build and this processor have the path.
int convert_path_available(int path);
// Uses path from now on; -1 goes back to the best one. Returns 0 (and changes
// nothing) when the path is not available.
int force_convert_path(int path);
// The path in use.
int convert_path();

// Makes format the one convert_row writes. Returns 0 when it cannot: a palette,
// or channels of more than 8 bits.
int set_convert_format(const SDL_PixelFormat *format);

// Converts a rectangle of w x h pixels (5-6-5, rows in_pitch bytes apart) into
// out, in the format given last, at scale (1..8): each pixel a block of scale x
// scale window pixels, window rows out_pitch bytes apart.
void convert_rect(const Uint8 *in, int in_pitch, int w, int h, int scale, Uint8 *out, int out_pitch);

// A surface of 24-bit pixels with 8-bit channels and no colour key or alpha (as
// the game's PNGs load) converted into a new surface of the 16-bit format to,
// in one pass, pixel for pixel as SDL_ConvertSurface converts it. Null when
// surface is not such a surface or to has not 16 bits (the caller asks SDL), or
// when the new surface cannot be made (SDL_GetError tells why).
SDL_Surface *convert_rgb24(SDL_Surface *surface, const SDL_PixelFormat *to);
// 1 when convert_rgb24 takes surface into to.
int takes_rgb24(const SDL_Surface *surface, const SDL_PixelFormat *to);
