// Where replays are kept: beside highscore.dat, through the same safe replace.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "replay/format.h"

#define LAST_GAME_FILE "last-game.fwr"
#define BEST_GAME_FILE "best-game.fwr"

// Writes a replay's file through the safe replace: 0, or -1 (the old file stays);
// the game says nothing of a failure, as with the score file.
int save_replay(const char *path, const uint8_t *bytes, size_t size);
// Removes a replay that no longer belongs to its score.
void forget_replay(const char *path);
// Reads path whole into bytes (at most max): 0, or -1 with errno set (EFBIG when
// it is larger).
int read_replay_file(const char *path, uint8_t *bytes, size_t max, size_t *size);
// Reads path into bytes and parses it: 0 with info and the tape, or -1 with the
// reason in reason ("not a replay", "cut short", "damaged", "made by format
// version N; ...", or the system's text for a file that cannot be read).
int load_replay(const char *path, uint8_t *bytes, size_t max, ReplayInfo *info, const uint8_t **tape,
                size_t *tape_bytes, char *reason, size_t size);
