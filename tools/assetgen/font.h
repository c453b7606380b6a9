// A pixel font of our own (5 x 7 cells) for every word painted into the game's pictures.
#pragma once
#include <cairo.h>

struct Paint { double r, g, b; };

// Rows of a glyph, top first, bit 4 the leftmost pixel; nullptr for characters the font lacks.
const unsigned char *font_glyph(char c);
// Width in pixels of text drawn with blocks of scale pixels and gap blocks between letters.
int font_width(const char *text, int scale, int gap);
// Paints text with its top left corner at (x, y): each font pixel a scale x scale block.
// With outline > 0 a dark rim of that many pixels is painted under the letters first.
void font_text(cairo_t *cr, const char *text, int x, int y, int scale, int gap,
               Paint top, Paint bottom, Paint rim, int outline);
