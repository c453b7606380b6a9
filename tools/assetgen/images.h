// Shared canvas helpers of the image writers: 1:1 cairo drawing, white as transparency.
#pragma once
#include <cairo.h>
#include <string>
#include "font.h"

// The transparent colour of every picture, and the "white" we paint where white is meant.
const Paint TRANSPARENT = {1, 1, 1};
const Paint SNOW = {250 / 255.0, 250 / 255.0, 250 / 255.0};

// Makes an RGB surface of w x h filled with bg, antialiasing off (hard sprite edges).
cairo_t *canvas(int w, int h, Paint bg);
// Fills the rectangle (x, y, w, h) with p, on whole pixels.
void box(cairo_t *cr, int x, int y, int w, int h, Paint p);
// Sets the current source colour.
void ink(cairo_t *cr, Paint p);
// Mixes a and b: t 0 gives a, t 1 gives b.
Paint mix(Paint a, Paint b, double t);
// Writes the canvas to root/path as PNG (creating folders), frees it; returns 0 or 1 on failure.
int save_png(cairo_t *cr, const std::string &root, const std::string &path);
// Small deterministic generator (xorshift32), so every run draws the same speckles.
unsigned pixel_rng_next(unsigned *state);

// Copies the visible (non-white) pixels of image index onto cr at (x, y), each as a
// scale x scale block, so game sprites can decorate the menu pictures.
void stamp_image(cairo_t *cr, int index, int x, int y, int scale);
// Draws image index into a fresh canvas of its own size; nullptr if it has no drawer.
cairo_t *draw_image(int index);
// The drawers, by group; each returns a finished canvas.
cairo_t *draw_game_image(int index);
cairo_t *draw_text_image(int index);
// The 32 x 32 window icon and a desktop icon of size px (with real alpha).
cairo_t *draw_icon(int px, bool alpha);
