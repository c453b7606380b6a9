// The high score screen.
#pragma once

// Reloads highscore.dat, sprays the best score onto the wall and lets the bomber rise;
// called by main for title item 4. Returns 0 to go back to the title, 1 to quit.
int highscorescreen();
