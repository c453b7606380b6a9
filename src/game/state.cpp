// The game's state records; start_game gives them their values at every game start.
#include "game/state.h"

Player players[MAX_PLAYERS];

int player;
int num_players;
int vs_mode;
int game_over;
int frame;
int flying_size;
Bomber bomber;
Wave wave;
