// Tracker songs for the asset generator: one in-memory form that the MOD, S3M
// and IT writers all read, the instruments synthesised for it, and the composer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum {
    SONG_ROWS = 64,            // rows per pattern, in every format we write
    SONG_MAX_CHANNELS = 8,
    SONG_MAX_PATTERNS = 64,    // MOD's M.K. limit, kept for all formats
    SONG_MAX_ORDERS = 128,
    SONG_MAX_SAMPLES = 31,     // MOD's limit, kept for all formats
    SONG_NOTE_COUNT = 36       // three octaves, the ProTracker period table
};

// Cell values. A note is 0..35: semitones above ProTracker's C-1 (period 856).
// Note 12 (C-2, period 428) plays a sample at SONG_BASE_RATE in every format.
enum { NOTE_NONE = 255, NOTE_CUT = 254, VOLUME_NONE = 255 };
static const int SONG_BASE_RATE = 8363;

enum Effect {
    FX_NONE,
    FX_SPEED,        // param: ticks per row, 1..31
    FX_TEMPO,        // param: tempo, 32..255
    FX_VOLUME_DOWN,  // param: 1..14, volume slide down per tick
    FX_VIBRATO,      // param: speed << 4 | depth
    FX_ARPEGGIO,     // param: x << 4 | y semitones above the note
    FX_CUT_AT_TICK,  // param: 1..15, silence the note at that tick of the row
    FX_PAN,          // param: 0 (left) .. 255 (right)
    FX_BREAK         // param 0: the pattern ends after this row, the next starts at its row 0
};

struct Cell {
    uint8_t note;     // 0..35, NOTE_NONE or NOTE_CUT
    uint8_t sample;   // 1..31, 0: keep the channel's sample
    uint8_t volume;   // 0..64 or VOLUME_NONE
    uint8_t effect;   // an Effect
    uint8_t param;
};

struct Pattern {
    Cell cells[SONG_ROWS][SONG_MAX_CHANNELS];
};

// A sample in [-1, 1] that sounds its nominal pitch when played at SONG_BASE_RATE.
struct Sample {
    std::string name;
    std::vector<double> data;
    int loop_start;   // in samples; loop_end 0: no loop
    int loop_end;     // exclusive
    int volume;       // default volume 0..64
};

struct Song {
    std::string title;
    int channels;                 // 1..8 (MOD: 4)
    int speed, tempo;             // initial values
    int pan[SONG_MAX_CHANNELS];   // 0 (left) .. 64 (right)
    std::vector<Pattern> patterns;
    std::vector<int> orders;      // pattern numbers, played once in this order
    std::vector<Sample> samples;  // sample n is numbered n + 1 in cells
};

// An empty pattern: every cell holds no note, no sample, no volume, no effect.
Pattern song_empty_pattern();

// Rows of p that play: up to and including its first pattern break, else all.
int song_rows_played(const Pattern &p);

// Seconds the song plays, from speed and tempo (no tempo changes assumed).
double song_seconds(const Song &s);

// Format writers. Each checks the song against its format's limits and the
// loader pitfalls (aborting on a violation, since that is a generator bug) and
// returns 0 when the file was written, -1 when it could not be.
int mod_write(const std::string &path, const Song &s);
int s3m_write(const std::string &path, const Song &s);
int it_write(const std::string &path, const Song &s);

// Writer helpers shared by the three formats.
void song_check(const Song &s, int max_channels);   // aborts on a malformed song
void song_put16le(std::vector<uint8_t> &b, size_t at, unsigned v);
void song_put32le(std::vector<uint8_t> &b, size_t at, unsigned long v);
void song_put_text(std::vector<uint8_t> &b, size_t at, const std::string &text, size_t size);
int song_save(const std::string &path, const std::vector<uint8_t> &bytes);
// Aborts with msg when ok is false: a generator bug, not a run-time condition.
void song_require(bool ok, const char *msg);
