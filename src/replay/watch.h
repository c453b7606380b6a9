// Watching a replay: the watcher's keys during the waits, the final scores, the
// line that tells how a game ended, and a whole playback inside a running game
// (the page plays its links and its kept games so).
#pragma once
#include <stddef.h>
#include "replay/format.h"

enum { WATCH_HELD_STEP_MS = 20 };

// Called by the platform's waits while a replay is watched: reads the watcher's
// keys (Space holds and lets go, Right held plays four times as fast, Escape or a
// closed window ends) and returns how much of ms to sleep, or -1 while held
// (sleep WATCH_HELD_STEP_MS and ask again). Ending calls watcher_left where set
// (fizzwick-replay ends there), else stops the playback.
int watcher_wait(int ms);
extern void (*watcher_left)();

// "score S level L frames F" (two players: both scores, both levels) of the game
// just played back, with frames frames.
void replay_line(int mode, unsigned frames, char *line, size_t size);
// The game's last picture with each player's final score in turn, two seconds in all.
void show_final_scores(int mode);

// Plays the replay in path in the running game, watched (its sound, its speed, the
// watcher's keys) or checked (verify: no sound, no waits), and puts the settings
// and the dice back afterwards. Returns 0 with the line of how it ended in said,
// or 1 with the reason ("not a replay", ..., "frame N: the game went another way
// than when it was recorded").
int play_replay(const char *path, int verify, char *said, size_t size);

// 1 when the replay at path parses and, with best set, holds the best score on
// record (highscore) as one of its players' final scores.
int replay_offered(const char *path, int best);
