// One game: its state and the frame loop.
#pragma once

// Its state is in game/state.h.

// Plays one game: mode 0 one player, 1 two players taking turns, 2 versus.
// Returns 1 when the player asked to quit the program, 0 to go back to the title.
int game(int mode);
