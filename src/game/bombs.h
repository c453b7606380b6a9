// Bombs, catches and water drops.
#pragma once

struct Bomb {
    int alive;  // 1 while the slot holds a falling bomb
    int x, y;   // top-left corner, 32 x 32 sprite
};

struct Drop {
    int alive;  // 1 while the slot holds a drop
    int life;   // frames left
    int x, y;   // top-left corner, 8 x 8 sprite
    int xm, ym; // speed in pixels per frame, ym negative upwards
};

enum { MAX_BOMBS = 128, MAX_DROPS = 256 };

// --- Pools (a full pool adds nothing) and per-frame flags ---
extern Bomb bombs[MAX_BOMBS];
extern Drop drops[MAX_DROPS];
extern int no_active_bombs;    // 1 when no bomb slot is in use, recomputed every frame
extern int explode_the_bombs;  // 1 when a bomb reached the ground this frame

void addbomb(int bx);
void addsplash(int sx, int sy);
void adddrop(int dx, int dy, int xm);
