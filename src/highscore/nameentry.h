// Name entry for a new best score.
#pragma once

// Lets the player sign the best score and saves it; always returns 0.
int sign_highscore(int who);
