// Every game on tape: the game calls these at its start, at each frame's start and
// end, and at its end. Unless a replay is being played back, the game is recorded
// and kept as last-game.fwr when it ends; played back, the tape feeds the game its
// inputs and the tune upkeep's draws, and checks its state every 64 frames.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "replay/format.h"

enum { TAPE_HASH_EVERY = 64 };

// --- Called by the game ---

// After the game's state is set for mode, before its first frame.
void tape_game_begins(int mode);
void tape_frame_begins();
// After the frame's sound upkeep, before its pacing.
void tape_frame_ends();
// After the game's loop: recorded, keeps last-game.fwr; played back, checks that the
// game ended where and as the recording did. Returns 1 while played back: the
// game then ends here (no name entry).
int tape_game_ends();
// 1 while a replay is being played back: no screenshot, no file of the game's own.
int tape_playing();

// --- The recording ---

// The last game recorded, whole (ended, or cut off by a lost display): the file's
// bytes, or null (nothing recorded, or too long to keep).
const uint8_t *recorded_file(size_t *size);

// After the best score was signed and saved: the game just recorded becomes
// best-game.fwr; where it cannot be written, an older best game is removed, so
// that no replay of another score is ever offered with this one.
void keep_best_game();

// --- Playback (fizzwick-replay) ---

// What the playback reports, with the frame it came at. fizzwick-replay ends the
// process in them; where they return (the page) the game gets a quit and the
// playback ends with that frame.
struct TapeEnds {
    // The game went another way than the recording at that frame.
    void (*went_another_way)(uint32_t frame);
    // A game cut off when recorded (its display went away) reached that point.
    void (*cut_off_end)(uint32_t frame);
};
// The settings and the dice of the first frame from info, then the tape until the
// game's end; game(info->mode) plays it. Recording stays off until end_playback.
void start_playback(const ReplayInfo *info, const uint8_t *tape, size_t tape_bytes, const TapeEnds *ends);
// Stops the playback after that many frames (the fuzzer); 0 for none.
void playback_frame_limit(uint32_t frames);
// Stops it where it is (the watcher ended it): the game gets a quit.
void stop_playback();
// 1 once it stopped before the game's end (any of the above).
int playback_stopped();
// Back to recording the games played.
void end_playback();
// Frames the playback has played so far.
uint32_t playback_frames();
