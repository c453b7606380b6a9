// The options screen.
#pragma once
#include "frame/screens.h"

// Lets the player change the backdrop, difficulties and volumes; called by main for
// its title item. Returns SCREEN_BACK to go back to the title menu, SCREEN_QUIT to quit
// the program.
int optionscreen();
// Draws image img with its top at y in the left (column 0) or right column and pushes it.
void show_option_img(int column, int y, int img);
// Draws a volume meter (slots 0..volume) in the lit (1) or dim (0) images and pushes it.
void show_option_meter(int column, int volume, int lit);
