// Spray-paint lettering: a stroke font sprayed dot by dot, with drips.
#pragma once

struct SprayDrip {
    int alive;  // 1 while the drip runs
    int life;   // steps still to run
    int image;  // paint image index
    int x, y;   // 2 x 2 blob; y grows every step
};

enum { MAX_SPRAYDRIPS = 16 };

extern const int graffiti[36][5][4];
extern SprayDrip spraydrips[MAX_SPRAYDRIPS];
extern int spray_count;  // dots sprayed since start-up; paces the animation
extern int quick_spray;  // 1: no per-dot pauses and no spray sounds

// Sprays text centred, glyph top at y, in paint image, scale pixels per font unit.
// Returns 0 when done, 1 when the player leaves the screen, 2 to quit the program.
int spraytext(const char *text, int y, int image, int scale);
void sprayline(int x1, int y1, int x2, int y2, int image);
void spraydot(int dx, int dy, int image);
void add_spraydrip(int dx, int dy, int image);
void handle_spraydrips();
