// Drawing and dirty rectangles: the thin layer every screen draws through (its
// sound goes through sound/sound.h).
#pragma once
#include <SDL.h>

enum { MAX_RECTS = 904 };

// --- Dirty-rectangle list: the game's frame loop collects what changed and flushes it once ---
extern SDL_Rect rects[MAX_RECTS];
extern int num_rects;
extern int dirty_refusals;  // rectangles addrect refused and sprites reserve_rects skipped; stays 0
extern int rects_pushed;    // rectangles handed to SDL_UpdateRects since the frame began
extern long pixels_pushed;  // their total area in pixels

// Appends rect to the dirty list; a full list refuses it (counted) rather than overrun.
void addrect(SDL_Rect rect);

// Fewer pushed pixels for the same picture: a sprite's erased place and its new
// place, when they overlap, go out as one rectangle. addrect_marked adds like
// addrect and returns a mark of the entry (-1 when refused); a mark is good until
// the list is next emptied. fold_rect grows the marked entry to the bounding box
// of it and rect when that box has no more pixels than the two together, and
// returns 1; otherwise (or with a stale mark) it changes nothing and returns 0.
// addrect_near folds rect into the marked entry or else adds it.
// Every pixel of every rectangle given is still pushed.
int addrect_marked(SDL_Rect rect);
int fold_rect(SDL_Rect rect, int mark);
void addrect_near(SDL_Rect rect, int mark);
// Makes room for n more dirty rectangles: when the list could not take them, pushes
// what it holds at once and empties it, so no frame loses a rectangle.
void reserve_rects(int n);
// Pushes the dirty list to the display with one SDL_UpdateRects; keeps the list.
void push_rects();
// Empties the dirty list without pushing it.
void clear_rects();
// A new frame: empties the list and zeroes the pushed counts (not the refusals).
void begin_dirty_frame();

// Blits src (srcrect or whole) onto dst at dstrect; SDL writes the clipped rect back.
void my_blit(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect);
// Pushes that part of the display surface to the screen.
void my_updaterect(SDL_Surface *surface, Sint32 rx, Sint32 ry, Uint32 rw, Uint32 rh);
// Fills rect (or the whole surface) with a pixel value mapped for that surface.
void my_fillrect(SDL_Surface *surface, SDL_Rect *rect, Uint32 colour);
// Restores rect of the current backdrop (the picture's unkeyed copy, or the plain
// one) onto screen, white pixels included; adds nothing.
void erase(SDL_Rect rect);
// The larger of a and b.
int widest(int a, int b);

// A rectangle from ints, narrowed to SDL's 16-bit fields.
SDL_Rect make_rect(int rx, int ry, int rw, int rh);
// The rectangle of image img centred on the screen, or centred on its bottom edge.
SDL_Rect centred_rect(int img);
SDL_Rect bottom_centred_rect(int img);
