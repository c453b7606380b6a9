// Helpers shared by the module writers: checks, byte packing, file output.
#include <cstdio>
#include <cstdlib>

#include "music.h"
#include "files.h"

// Supports writing a tracker song to disk: a writer validates the Song, fills a byte vector
// through the little-endian and text helpers, then hands it to the saver. A failed check prints
// its message and aborts the process, so a bad song goes no further, whereas file errors come back
// as -1. The packing helpers overwrite bytes in place, so the caller must size the vector
// beforehand. Playing time comes from walking the order list, so a pattern counts again each time
// it is ordered.
void song_require(bool ok, const char *msg)
{
    if (!ok) {
        fprintf(stderr, "assetgen: module check failed: %s\n", msg);
        abort();
    }
}

Pattern song_empty_pattern()
{
    Pattern p;
    for (int r = 0; r < SONG_ROWS; r++)
        for (int c = 0; c < SONG_MAX_CHANNELS; c++)
            p.cells[r][c] = Cell{NOTE_NONE, 0, VOLUME_NONE, FX_NONE, 0};
    return p;
}

// A break ends the pattern after its own row, so one in row 15 gives 16 rows played. Scanning row
// by row lets the earliest break win, whichever channel holds it.
int song_rows_played(const Pattern &p)
{
    for (int r = 0; r < SONG_ROWS; r++)
        for (int c = 0; c < SONG_MAX_CHANNELS; c++)
            if (p.cells[r][c].effect == FX_BREAK)
                return r + 1;
    return SONG_ROWS;
}

// A row lasts `speed` ticks of 2.5 / tempo seconds: 64 rows at speed 6 and tempo 125 take 7.68 s.
// Orders index the patterns unchecked, so they must be valid already.
double song_seconds(const Song &s)
{
    int rows = 0;
    for (int o : s.orders)
        rows += song_rows_played(s.patterns[o]);
    return rows * s.speed * 2.5 / s.tempo;
}

void song_check(const Song &s, int max_channels)
{
    song_require(s.channels >= 1 && s.channels <= max_channels, "channel count");
    song_require(!s.patterns.empty() && s.patterns.size() <= SONG_MAX_PATTERNS, "pattern count");
    song_require(!s.orders.empty() && s.orders.size() <= SONG_MAX_ORDERS, "order count");
    song_require(!s.samples.empty() && s.samples.size() <= SONG_MAX_SAMPLES, "sample count");
    song_require(s.speed >= 1 && s.speed <= 31 && s.tempo >= 32 && s.tempo <= 255, "speed/tempo");
    // Every pattern is played: an unused one would only bloat the file.
    std::vector<bool> used(s.patterns.size(), false);
    for (int o : s.orders) {
        // The range test must come before the entry is used as an index into `used`.
        song_require(o >= 0 && o < (int)s.patterns.size(), "order names a missing pattern");
        used[o] = true;
    }
    for (bool u : used)
        song_require(u, "pattern never played");
    for (const Sample &smp : s.samples) {
        song_require(!smp.data.empty(), "empty sample");
        song_require(smp.volume >= 0 && smp.volume <= 64, "sample volume");
        for (double v : smp.data)
            song_require(v >= -1.0 && v <= 1.0, "sample value out of range");
        // A loop_end of 0 means the sample is unlooped, and loop_start is then not looked at.
        if (smp.loop_end) {
            song_require(smp.loop_start >= 0 && smp.loop_end <= (int)smp.data.size(), "loop bounds");
            // Very short loops click and some players drop them.
            song_require(smp.loop_end - smp.loop_start >= 16, "loop shorter than 16");
        }
    }
    for (const Pattern &p : s.patterns)
        for (int r = 0; r < SONG_ROWS; r++)
            for (int c = 0; c < SONG_MAX_CHANNELS; c++) {
                const Cell &cell = p.cells[r][c];
                bool empty = cell.note == NOTE_NONE && cell.sample == 0 &&
                             cell.volume == VOLUME_NONE && cell.effect == FX_NONE;
                song_require(c < s.channels || empty, "event on an unused channel");
                song_require(cell.note < SONG_NOTE_COUNT || cell.note == NOTE_NONE ||
                             cell.note == NOTE_CUT, "note out of range");
                // Sample numbers start at 1 and 0 means none, so the sample count itself is still
                // a valid number.
                song_require(cell.sample <= s.samples.size(), "sample number");
                song_require(cell.volume <= 64 || cell.volume == VOLUME_NONE, "volume");
                switch (cell.effect) {
                case FX_SPEED: song_require(cell.param >= 1 && cell.param <= 31, "speed"); break;
                case FX_TEMPO: song_require(cell.param >= 32, "tempo"); break;
                case FX_VOLUME_DOWN:
                    song_require(cell.param >= 1 && cell.param <= 14, "volume slide"); break;
                case FX_ARPEGGIO: song_require(cell.param != 0, "arpeggio 00"); break;
                case FX_CUT_AT_TICK:
                    song_require(cell.param >= 1 && cell.param <= 15, "cut tick"); break;
                case FX_BREAK: song_require(cell.param == 0, "break to a row other than 0"); break;
                default: break;
                }
            }
}

void song_put16le(std::vector<uint8_t> &b, size_t at, unsigned v)
{
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

void song_put32le(std::vector<uint8_t> &b, size_t at, unsigned long v)
{
    song_put16le(b, at, v & 0xFFFF);
    song_put16le(b, at + 2, (v >> 16) & 0xFFFF);
}

void song_put_text(std::vector<uint8_t> &b, size_t at, const std::string &text, size_t size)
{
    // Text shorter than the field is padded with zeros; text of `size` bytes or more is cut and
    // leaves no terminator.
    for (size_t i = 0; i < size; i++)
        b[at + i] = i < text.size() ? (uint8_t)text[i] : 0;
}

int song_save(const std::string &path, const std::vector<uint8_t> &bytes)
{
    if (make_parent_dirs(path) != 0)
        return -1;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return -1;
    size_t n = fwrite(bytes.data(), 1, bytes.size(), f);
    // fclose runs first, so the file is closed even after a short write, and an error while
    // flushing buffered data is also reported.
    return (fclose(f) == 0 && n == bytes.size()) ? 0 : -1;
}
