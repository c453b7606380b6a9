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

// Releases a bomb at x = bx, y = 96 in the lowest free slot; a full pool adds nothing.
void addbomb(int bx);
// Throws up eight drops spread over 32 pixels around (sx, sy); fewer when the pool fills.
void addsplash(int sx, int sy);
// Starts one drop at (dx, dy) with horizontal speed xm; a full pool adds nothing
// and draws no random numbers.
void adddrop(int dx, int dy, int xm);

// Empty pools and no bomb on the ground: the start of a game.
void reset_bombs();
// Frees every bomb slot; no bomb is in flight then, nor on the ground.
void clear_bombs();
// Frees every drop slot.
void clear_drops();
// Sets no_active_bombs from the pool.
void count_active_bombs();
// Restores and adds the rectangle of every bomb, then of every drop, in slot order.
void erase_bombs_and_drops();
// Moves every bomb down by the level's speed, sets explode_the_bombs on the ground,
// and settles every catch (splash, sound, points, best score, bonus bucket).
void fall_bombs();
// Moves the drops one frame under gravity and ends those out of life or out of the field.
void move_drops();
// Draws every bomb, flickering between its plain and a random lit image, and adds it.
void draw_bombs();
// Draws every drop by its direction and adds it.
void draw_drops();
// Keeps the fuse sound on channel 2 going while a bomb is in flight, else stops it.
void fuse_sound();
