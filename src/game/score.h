// The score field and the flying level number.
#pragma once
#include "game/state.h"

// The seven-segment pattern of the level digits 1 to LEVEL_COUNT: row digit - 1,
// column segment, 1 lit.
extern const int flying_number_layouts[LEVEL_COUNT][7];

// Redraws the score field (416, 2, 192, 32) with value in player who's digits (0 plain,
// 1 red) and shows the high-score marker while value is above highscore; adds both rects.
// Called by the frame loop and the explosion sequence; never pushes to the display.
void drawscore(int value, int who);
// Fills the lit segments of layout row digit (0..7) at size (1 or more) in colour
// (r, g, b), low 8 bits each, around (320, 240); adds each fill's rect clipped to the screen.
void draw_flying_numbers(int digit, int size, int r, int g, int b);
// Restores the backdrop over (320 - 5 size, 240 - 10 size, 15 size, 22 size); adds that rect.
void erase_flying_numbers(int size);
