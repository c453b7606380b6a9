// Spray-paint lettering: a stroke font sprayed dot by dot, with drips.
#pragma once

struct SprayDrip {
    int alive;  // 1 while the drip runs
    int life;   // steps still to run
    int image;  // paint image index
    int x, y;   // 2 x 2 blob; y grows every step
};

enum { MAX_SPRAYDRIPS = 16 };
enum { GRAFFITI_GLYPHS = 36, GRAFFITI_STROKES = 5 };

// --- Lettering state, shared with the high score screen ---
extern const int graffiti[GRAFFITI_GLYPHS][GRAFFITI_STROKES][4];  // x1, y1, x2, y2 in font units
extern SprayDrip spraydrips[MAX_SPRAYDRIPS];  // full: a new drip takes over a random slot
extern int spray_count;  // dots sprayed since start-up; paces the animation
extern int quick_spray;  // 1: no per-dot pauses and no spray sounds

// Zeroes the dot count that paces the lettering; called once at start-up.
void reset_lettering();
// What spraytext returns.
enum { SPRAY_DONE = 0, SPRAY_LEAVE = 1, SPRAY_QUIT = 2 };

// Sprays text centred, glyph top at y, in paint image, scale pixels per font unit.
// Returns SPRAY_DONE when done, SPRAY_LEAVE when the player leaves the screen (Y),
// SPRAY_QUIT to quit the program (the stick press, or the quit event).
int spraytext(const char *text, int y, int image, int scale);
// Sprays one dot per pixel of the line's major axis, both ends included.
void sprayline(int x1, int y1, int x2, int y2, int image);
// Stamps a 4 x 4 patch of paint near (dx, dy), maybe starts a drip, then moves all drips.
void spraydot(int dx, int dy, int image);
// Starts a drip at (dx, dy) in a random slot, replacing whatever ran there.
void add_spraydrip(int dx, int dy, int image);
// Moves every running drip one pixel down and paints it; called after each dot and each frame.
void handle_spraydrips();
