// One game: its state and the frame loop.
#pragma once

// --- Per-player state, indexed by player (0 or 1), reset at every game start ---
extern int score[2];
extern int one_up_score[2];   // score at which the next bonus bucket is due
extern int level[2];          // 1..8
extern int half_level[2];     // 1 after a miss lowered the level: next wave halved
extern int past_level_8[2];   // 1 once SND_LEVEL8 has played for this player
extern int x[2];              // left edge of the bucket stack
extern int old_x[2];          // left edge where the stack was last drawn
extern int have_highscore[2]; // 1 while this player's latest catch beat the best score
extern int num_buckets[2];    // 0..3

// --- Game-wide state ---
extern int player;       // whose turn it is
extern int num_players;  // 2 in a two-player game, else 1
extern int vs_mode;      // 1 in a versus game
extern int game_over;    // 1 once both players are out of buckets
extern int frame;        // +1 every frame, 0 when a wave starts

// Plays one game: mode 0 one player, 1 two players taking turns, 2 versus.
// Returns 1 when the player asked to quit the program, 0 to go back to the title.
int game(int mode);
