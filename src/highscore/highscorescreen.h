// The high score screen.
#pragma once

// Sprays the best score onto the wall; returns 0 to go back to the title, 1 to quit.
int highscorescreen();
