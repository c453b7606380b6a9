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

enum { START_X = 32, START_BUCKETS = 3, FIRST_BONUS_AT = 1000 };

void reset_game_state(int mode)
{
    vs_mode = mode == GAME_VERSUS ? 1 : 0;
    num_players = mode == GAME_TWO_PLAYERS ? 2 : 1;
    for (int p = 0; p < MAX_PLAYERS; p++) {
        Player &one = players[p];
        one.score = 0;
        one.one_up_score = FIRST_BONUS_AT;
        one.level = 1;
        one.half_level = 0;
        one.past_level_8 = 0;
        one.x = START_X;
        one.old_x = START_X;
        one.have_highscore = 0;
        one.num_buckets = p < num_players ? START_BUCKETS : 0;
    }
    player = 0;
    game_over = 0;
    frame = 0;
    flying_size = 1;  // the first level's digit flies in
}
