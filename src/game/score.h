// The score field and the flying level number.
#pragma once

extern const int flying_number_layouts[8][7];

// Redraws the score field for that player's score and the high-score marker; adds rects.
void drawscore(int value, int who);
// Draws layout row digit (level - 1) at size in colour (r, g, b); adds rects.
void draw_flying_numbers(int digit, int size, int r, int g, int b);
// Restores the backdrop under a flying number of that size; adds the rect.
void erase_flying_numbers(int size);
