// The high score screen.
#pragma once
#include "frame/screens.h"

// Reloads highscore.dat, sprays the best score onto the wall and lets the bomber rise;
// called by main for its title item. Returns SCREEN_BACK to go back to the title,
// SCREEN_QUIT to quit.
int highscorescreen();
