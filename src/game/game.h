// One game: its state and the frame loop.
#pragma once
#include "frame/screens.h"
#include "game/state.h"

// Its shared state is in game/state.h; the frame loop's own flags stay in game.cpp.

// Plays one game in mode GAME_ONE_PLAYER, GAME_TWO_PLAYERS (taking turns) or GAME_VERSUS.
// Returns SCREEN_QUIT when the player asked to quit the program, SCREEN_BACK to go
// back to the title.
int game(int mode);
