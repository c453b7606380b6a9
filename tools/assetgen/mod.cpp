// MOD writer: a four-channel song in an eight-channel file (8CHN, signed 8-bit
// samples), channels 5 to 8 left empty. libmikmod keeps one voice count for all
// the modules loaded, set by the last one loaded; with the game's tunes of eight
// channels each, none loses half its band to a four-channel MOD loaded after it.
#include <cmath>
#include <cstring>

#include "music.h"

// ProTracker periods at finetune 0, octaves 1 to 3. Taken as a table, not
// computed: a period one below an entry plays a semitone sharp in libmikmod.
static const int periods[SONG_NOTE_COUNT] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

// Title starts that make SDL_mixer or libmikmod hand the file to another loader.
static const char *const foreign_starts[] = {
    "if", "JN", "AMF", "GDM\xFE", "FAR\xFE", "IMPM", "RIFF", "FORM", "OggS", "fLaC", "MThd", "ID3",
};

// Channels in the file: as many as the largest of the game's modules.
enum { MOD_FILE_CHANNELS = 8 };

static int8_t to_s8(double v)
{
    long q = std::lround(v * 127.0);
    return (int8_t)(q > 127 ? 127 : q < -128 ? -128 : q);
}

// The MOD effect (command << 8 | parameter) for a cell, or -1 for none.
static int mod_effect(const Cell &c)
{
    int fx = -1;
    switch (c.effect) {
    case FX_NONE: break;
    case FX_SPEED: fx = 0xF00 | c.param; break;
    case FX_TEMPO: fx = 0xF00 | c.param; break;
    case FX_VOLUME_DOWN: fx = 0xA00 | c.param; break;
    case FX_VIBRATO: fx = 0x400 | c.param; break;
    case FX_ARPEGGIO: fx = 0x000 | c.param; break;
    case FX_CUT_AT_TICK: fx = 0xEC0 | c.param; break;
    case FX_PAN: fx = 0x800 | c.param; break;
    case FX_BREAK: fx = 0xD00; break;
    }
    // MOD has no volume column and no cut note: both become Cxx.
    int vol = c.note == NOTE_CUT ? 0 : c.volume;
    if (vol != VOLUME_NONE) {
        song_require(fx < 0, "MOD cell with both a volume and an effect");
        fx = 0xC00 | vol;
    }
    return fx;
}

int mod_write(const std::string &path, const Song &s)
{
    song_check(s, 4);
    song_require(s.channels == 4, "MOD songs have 4 channels");
    for (const char *start : foreign_starts)
        song_require(s.title.compare(0, strlen(start), start) != 0, "MOD title looks like another format");
    song_require(!s.title.empty() && (uint8_t)s.title[0] != 0xFF, "MOD title start");
    song_require(s.title.size() <= 20, "MOD title length");

    size_t sample_bytes = 0;
    for (const Sample &smp : s.samples) {
        song_require(smp.data.size() % 2 == 0 && smp.data.size() <= 131070, "MOD sample length");
        song_require(smp.loop_start % 2 == 0 && smp.loop_end % 2 == 0, "MOD loop alignment");
        sample_bytes += smp.data.size();
    }
    size_t npat = s.patterns.size();
    const size_t pattern_bytes = SONG_ROWS * MOD_FILE_CHANNELS * 4;
    // MOD has no header speed or tempo: the first row sets them, in cells left free.
    std::vector<Pattern> pats = s.patterns;
    Pattern &first = pats[s.orders[0]];
    int wanted[2] = {s.speed != 6 ? 0xF00 | s.speed : -1, s.tempo != 125 ? 0xF00 | s.tempo : -1};
    for (int k = 0, c = 0; k < 2; k++) {
        if (wanted[k] < 0)
            continue;
        while (c < 4 && (first.cells[0][c].effect != FX_NONE || first.cells[0][c].volume != VOLUME_NONE ||
                         first.cells[0][c].note == NOTE_CUT))
            c++;
        song_require(c < 4, "MOD first row has no room for speed and tempo");
        first.cells[0][c].effect = k == 0 ? FX_SPEED : FX_TEMPO;
        first.cells[0][c].param = wanted[k] & 0xFF;
        c++;
    }
    // Players pan MOD channels hard left and right (LRRL); 8xx on the first
    // free row of each channel moves them inwards where the player supports it.
    // A channel busy with arpeggios gives up its first one.
    int played = song_rows_played(first);
    for (int c = 0; c < 4; c++) {
        int r = 0;
        while (r < played && (first.cells[r][c].effect != FX_NONE || first.cells[r][c].volume != VOLUME_NONE ||
                                 first.cells[r][c].note == NOTE_CUT))
            r++;
        for (int k = 0; r == played && k < played; k++)
            if (first.cells[k][c].effect == FX_ARPEGGIO && first.cells[k][c].volume == VOLUME_NONE)
                r = k;
        song_require(r < played, "MOD first pattern has no room for panning");
        first.cells[r][c].effect = FX_PAN;
        first.cells[r][c].param = s.pan[c] * 255 / 64;
    }
    std::vector<uint8_t> b(1084 + pattern_bytes * npat + sample_bytes, 0);

    song_put_text(b, 0, s.title, 20);
    for (size_t i = 0; i < SONG_MAX_SAMPLES; i++) {
        size_t h = 20 + 30 * i;
        if (i >= s.samples.size()) {
            b[h + 29] = 1;   // unused slot: loop length of one word
            continue;
        }
        const Sample &smp = s.samples[i];
        song_put_text(b, h, smp.name, 22);
        unsigned words = smp.data.size() / 2;
        b[h + 22] = words >> 8;
        b[h + 23] = words & 0xFF;
        b[h + 24] = 0;   // finetune
        b[h + 25] = smp.volume;
        unsigned ls = smp.loop_end ? smp.loop_start / 2 : 0;
        unsigned ll = smp.loop_end ? (smp.loop_end - smp.loop_start) / 2 : 1;
        b[h + 26] = ls >> 8;
        b[h + 27] = ls & 0xFF;
        b[h + 28] = ll >> 8;
        b[h + 29] = ll & 0xFF;
    }
    b[950] = s.orders.size();
    b[951] = 0x7F;
    // Entries past the song length stay 0: libmikmod fails on stray ones.
    for (size_t i = 0; i < s.orders.size(); i++)
        b[952 + i] = s.orders[i];
    memcpy(&b[1080], "8CHN", 4);

    for (size_t p = 0; p < npat; p++)
        for (int r = 0; r < SONG_ROWS; r++)
            for (int c = 0; c < 4; c++) {
                const Cell &cell = pats[p].cells[r][c];
                size_t at = 1084 + pattern_bytes * p + 4 * MOD_FILE_CHANNELS * r + 4 * c;
                int period = cell.note < SONG_NOTE_COUNT ? periods[cell.note] : 0;
                int fx = mod_effect(cell);
                if (fx < 0)
                    fx = 0;
                b[at] = (cell.sample & 0xF0) | (period >> 8);
                b[at + 1] = period & 0xFF;
                b[at + 2] = ((cell.sample & 0x0F) << 4) | (fx >> 8);
                b[at + 3] = fx & 0xFF;
            }

    size_t at = 1084 + pattern_bytes * npat;
    for (const Sample &smp : s.samples)
        for (double v : smp.data)
            b[at++] = (uint8_t)to_s8(v);
    song_require(at == b.size(), "MOD size");
    return song_save(path, b);
}
