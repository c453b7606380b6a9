// The game's state that several of its files write: the two players, whose turn it
// is, the bomber and its wave. Includes nothing of the game's, so that the game's
// files include this and not one another for it; start_game sets it all at every
// game start. The rest is each kept by one file, declared in its header and written
// by that file alone: the bombs and drops with no_active_bombs and explode_the_bombs
// by game/bombs (but for the explosion sequence, which frees the slot of each bomb
// it sets off), the held directions by game/buckets, the versus bomber's held
// controls by game/bomber, and the frame loop's own flags by game/game.cpp.
#pragma once

struct Player {
    int score;
    int one_up_score;    // score at which the next bonus bucket is due
    int level;           // 1..LEVEL_COUNT
    int half_level;      // 1 after a miss lowered the level: next wave halved
    int past_level_8;    // 1 once SND_LEVEL8 has played for this player (at the top level)
    int x;               // left edge of the bucket stack
    int old_x;           // left edge where the stack was last drawn
    int have_highscore;  // 1 while this player's latest catch beat the best score
    int num_buckets;     // 0..3
};

// The bomber, shared by both players.
struct Bomber {
    int x;        // left edge of the sprite, 32..576
    int xm;       // speed in pixels per frame, negative to the left
    int xm_time;  // moves left before a new speed is chosen
    int go;       // 1 while a wave runs
    int happy;    // face: 1 happy, 0 sad
    int drawn_x;  // x at which the bomber was last drawn
};

// The wave the bomber is dropping.
struct Wave {
    int bombs_left;  // bombs still to drop in this wave
    int drop_bomb;   // on odd levels flips every cadence tick; 1 drops a bomb
};

enum { MAX_PLAYERS = 2 };

// The levels a player climbs through, 1 to LEVEL_COUNT; the bomber's waves, its
// cadence and the level announcement's digits have one entry each.
enum { LEVEL_COUNT = 8 };

// The game's modes, as the title menu numbers its first three items.
enum { GAME_ONE_PLAYER = 0, GAME_TWO_PLAYERS = 1, GAME_VERSUS = 2 };

// --- Per-player state, indexed by player (0 or 1) ---
extern Player players[MAX_PLAYERS];

// --- Game-wide state ---
extern int player;       // whose turn it is
extern int num_players;  // 2 in a two-player game, else 1
extern int vs_mode;      // 1 in a versus game
extern int game_over;    // 1 once both players are out of buckets
extern int frame;        // +1 every frame, 0 when a wave starts
extern int flying_size;  // size of the level announcement, 0 when none is shown
extern Bomber bomber;
extern Wave wave;

// The players and the game-wide state at the start of a game in mode; the bomber
// and its wave are reset_bomber's.
void reset_game_state(int mode);
