// The pause screen.
#pragma once

// Shows the paused image until the player resumes (0), leaves the game (1)
// or quits the program (2).
int pausescreen();
