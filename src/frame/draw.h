// Drawing, dirty rectangles and sound: the thin layer every screen draws through.
#pragma once
#include <SDL.h>

enum { MAX_RECTS = 904 };

// --- Dirty-rectangle list, flushed by the game's frame loop ---
extern SDL_Rect rects[MAX_RECTS];
extern int num_rects;

// Blits src (srcrect or whole) onto dst at dstrect; SDL writes the clipped rect back.
void my_blit(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect);
// Pushes that part of the display surface to the screen.
void my_updaterect(SDL_Surface *surface, Sint32 rx, Sint32 ry, Uint32 rw, Uint32 rh);
// Fills rect (or the whole surface) with a pixel value mapped for that surface.
void my_fillrect(SDL_Surface *surface, SDL_Rect *rect, Uint32 colour);
// Appends rect to the dirty list; a full list drops it rather than overrun.
void addrect(SDL_Rect rect);
// Restores rect of the current backdrop (picture or plain) onto screen; adds nothing.
void erase(SDL_Rect rect);
// Plays sound once on channel (-1: first free), centred; nothing when sound is off.
void playsound(int sound, int channel);
// The larger of a and b.
int widest(int a, int b);

// A rectangle from ints, narrowed to SDL's 16-bit fields.
SDL_Rect make_rect(int rx, int ry, int rw, int rh);
// The rectangle of image img centred on the screen, or centred on its bottom edge.
SDL_Rect centred_rect(int img);
SDL_Rect bottom_centred_rect(int img);

// Moves both volumes by delta (+1 or -1), each kept within 0..8, then applies them.
void volume_step(int delta);
// Hands both volumes to the mixer (x 16), also when sound is off.
void apply_volumes();
