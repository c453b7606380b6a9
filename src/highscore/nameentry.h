// Name entry for a new best score.
#pragma once

// Lets the player sign the best score, one letter at a time, then saves highscore and
// the name through savescore. Called by game after the loop, once, with the player
// who set the score (unused). Always returns 0, also when the file cannot be written.
int sign_highscore(int who);
