// The replay file (.fwr), byte by byte as the README gives it: a header with what
// the game's first frame needs, the tape of what the game read, and a trailer with
// how it ended and a checksum. Plain bytes in and out; no SDL, no files.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "frame/dice.h"

enum {
    REPLAY_FORMAT_VERSION = 1,
    REPLAY_VERSION_MAX = 31,       // bytes of the game's version text
    REPLAY_HEADER_FIXED = 4 + 2 + 1 + 4 + 4 + 4 * DICE_WORDS + 1 + 4,  // without the version text
    REPLAY_TRAILER_BYTES = 1 + 4 + 4 + 4 + 1 + 1 + 4 + 4,
    // An hour of mouse play fills about 200 KiB: no tape comes near this.
    REPLAY_TAPE_MAX = 2 << 20,
    // The largest file a replay can be: header, version text, tape and trailer.
    REPLAY_FILE_MAX = REPLAY_HEADER_FIXED + REPLAY_VERSION_MAX + REPLAY_TAPE_MAX + REPLAY_TRAILER_BYTES,
};

// How a recorded game ended: its loop finished (game over and back, leaving, a
// quit), or the run was cut off inside a frame (the display went away).
enum { REPLAY_ENDED = 0, REPLAY_CUT_OFF = 1 };

// The header and the trailer, as read or to be written.
struct ReplayInfo {
    int format_version;
    char game_version[REPLAY_VERSION_MAX + 1];
    int mode;              // GAME_ONE_PLAYER, GAME_TWO_PLAYERS, GAME_VERSUS
    int zen;
    int width[2];
    int highscore;         // the best score at the first frame
    Dice dice;             // the dice at the first frame
    // Trailer
    int ended;             // REPLAY_ENDED or REPLAY_CUT_OFF
    uint32_t frames;       // game frames played
    int score[2];
    int level[2];
    uint32_t final_hash;   // the game's state after its last frame
};

// Buttons past the versus bomber's keys mean nothing to a game or its pause but
// "another button": the tape keeps them all as this one.
enum { TAPE_OTHER_BUTTON = 31 };

// One thing on the tape.
enum TapeKind {
    TAPE_BATCH_END,  // the input step found nothing more this pass
    TAPE_PRESS,      // a button: button
    TAPE_RELEASE,
    TAPE_MOVED,      // the pointer moved to x (game pixels; the game reads no y of a move)
    TAPE_POINTER,    // another pointer action handed as one: action (and x, y but for a left click)
    TAPE_FOCUS_LOST, // the window lost the focus
    TAPE_QUIT,       // the window was closed or the program told to end
    TAPE_TUNE,       // the tune upkeep drew tune number value
    TAPE_HASH,       // the game's state hash after a frame: value
};

struct TapeItem {
    int kind;
    int button;
    int action, x, y;
    uint32_t value;
};

// Why a file is no replay this program plays; REPLAY_OK for one it does.
enum ReplayError {
    REPLAY_OK,
    REPLAY_NOT_A_REPLAY,   // no magic
    REPLAY_OTHER_VERSION,  // another format version (in info->format_version)
    REPLAY_CUT_SHORT,      // ends before its tape and trailer do
    REPLAY_DAMAGED,        // checksum, lengths or values wrong
};
// The reason as fizzwick-replay prints it after "FILE: ".
const char *replay_error_text(int error, const ReplayInfo *info, char *buffer, size_t size);

// --- Writing ---

// A tape being written into a caller's buffer; items go through tape_put.
struct TapeWriter {
    uint8_t *bytes;
    size_t size, used;
    int overflowed;     // 1 once an item did not fit: the tape is incomplete
    int pending_ends;   // batch ends not written yet (written as runs)
    int pending_move;   // 1: a move to move_x not written yet (it may take its batch's end along)
    int move_x;
    int pointer_x;      // x of the last move written, for the short forms
};
void tape_start(TapeWriter *w, uint8_t *bytes, size_t size);
void tape_put(TapeWriter *w, const TapeItem *item);
// Writes what is held back (a move, a run of batch ends); called before the tape is saved.
void tape_flush(TapeWriter *w);

// The whole file for info and tape into out (room for replay_file_size bytes).
size_t replay_file_size(size_t tape_bytes);
size_t replay_write(const ReplayInfo *info, const uint8_t *tape, size_t tape_bytes, uint8_t *out);

// --- Reading ---

// Checks a whole file and fills info; *tape and *tape_bytes point into bytes.
int replay_read(const uint8_t *bytes, size_t size, ReplayInfo *info,
                const uint8_t **tape, size_t *tape_bytes);

// Reads a tape item by item.
struct TapeReader {
    const uint8_t *bytes;
    size_t size, at;
    int ends_left;      // of a run of batch ends being read
    int pointer_x;
};
void tape_open(TapeReader *r, const uint8_t *bytes, size_t size);
// The next item: 1, or 0 at the tape's end; -1 for bytes that are no item.
int tape_next(TapeReader *r, TapeItem *item);
// What tape_next would give, without taking it.
int tape_peek(const TapeReader *r, TapeItem *item);

// CRC-32 (the zlib and PNG one) of size bytes.
uint32_t replay_crc32(const uint8_t *bytes, size_t size);
