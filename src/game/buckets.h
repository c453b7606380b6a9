// The player's controls and the bucket stack.
#pragma once
#include <SDL.h>
#include "frame/settings.h"
#include "game/state.h"

// Pixels in one unit of the width setting (width: 2 normal, 1 hard).
enum { WIDTH_UNIT = 32 };
// The current player's stack, in pixels: 64 wide at normal width, 32 at hard.
inline int stack_width() { return WIDTH_UNIT * width[player]; }

// --- Held-direction flags, set on press and cleared on release; 0 at game start ---
extern int left_down;   // the stick left or one of its left diagonals
extern int right_down;  // the stick right or one of its right diagonals

// No direction held: the start of a game, and after the pause screen.
void reset_buckets();
// Sets or clears the direction flags for a press (pressed 1) or release (0) of
// button; returns 1 when the button is a direction button, else 0.
int bucket_button(int button, int pressed);
// The pointer moved to x: the current player's stack heads there (its centre
// under the pointer) until it is under it or a direction is pressed.
void steer_buckets(int pointer_x);
// Moves the current player's stack 24 pixels by the held direction, or else toward
// the pointer it was steered to, within 32..608 - stack width.
void move_buckets();
// Restores the current player's 64 x 96 bucket area at old_x and adds it; old_x becomes x.
void erase_buckets();
// Draws the current player's stack, one animated bucket per row, and adds each row.
void draw_buckets();
// Draws row (0 at the top) of the current player's stack as it looks in this frame and
// returns its rectangle; adds and pushes nothing.
SDL_Rect show_bucket_row(int row);
// The first of the three animation images for that width (1 or 2) and player.
int bucket_image(int bucket_width, int who);
