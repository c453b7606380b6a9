// The bomber, its waves and the players' levels.
#pragma once
#include <SDL.h>
#include "game/state.h"

// Wave length for levels 1 to LEVEL_COUNT.
extern const int bombs_per_level[LEVEL_COUNT];

// Its shared state (bomber, wave, flying_size) is in game/state.h.

// --- Versus mode: the bomber player's held controls, set on press and cleared on
// release; 0 at game start ---
extern int bomber_left_left_down;    // 32 pixels left a frame
extern int bomber_left_down;         // 16 pixels left a frame
extern int bomber_right_right_down;  // 32 pixels right a frame
extern int bomber_right_down;        // 16 pixels right a frame

// Puts the bomber at its game-start values (576, standing, happy) and clears its controls.
void reset_bomber();
// In versus mode, sets or clears a bomber control for a press (1) or release (0) of
// the desktop keys 1 to 4 or, on the console, L, A, X and Y, which play leaves unused;
// returns 1 when button is one of them, else 0 (always 0 outside versus mode).
int bomber_button(int button, int pressed);
// Clears the four versus controls (after the pause screen swallowed their releases).
void release_bomber_controls();
// Starts a wave when fired is set, someone has buckets, no wave runs and no bomb is in flight.
void start_wave(int fired);
// Random walk during a wave; in versus mode the held controls, in every frame.
void move_bomber();
// Drops a bomb at the bomber's x when the level's cadence says so.
void drop_bombs();
// Ends a wave whose bombs are all dropped and none is in flight; raises the level.
void end_wave();
// Restores the bomber's last drawn rectangle if it has moved since, and adds it.
void erase_bomber();
// Draws the bomber's face (and the held bomb between waves) and adds its rectangle.
void draw_bomber();
// Draws image face at the bomber's place and returns that rectangle; adds and pushes nothing.
SDL_Rect show_bomber(int face);
// The bomber's face for that mood (1 happy, 0 sad): amazed instead at 10000 points
// of the current player, except in versus mode.
int bomber_face(int happy);
// Erases the level announcement and grows or shrinks it by one step.
void erase_flying_number();
// Draws the level announcement at its size in a fresh light colour.
void draw_flying_number();
// After a miss: the level drops by one (not below 1) and the next wave is halved.
void lower_level();
