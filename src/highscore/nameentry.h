// Name entry for a new best score.
#pragma once

// Lets the player sign the best score, one letter at a time, then saves highscore and
// the name through savescore. Called by game after the loop, once, with the player
// who set the score (unused). Always returns SCREEN_BACK, also when the file cannot be
// written; a quit is passed on to the title.
int sign_highscore(int who);
