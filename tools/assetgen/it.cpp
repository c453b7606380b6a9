// Impulse Tracker IT writer (sample mode, signed 16-bit samples).
#include <cmath>
#include <cstring>

#include "music.h"

// Builds the whole module in one byte vector and saves it with a single call at the end. The
// header, order list and two offset tables have a known size and come first; sample headers,
// patterns and sample data are appended after them, in that order. Each table slot is filled with
// the vector's size just before its block is appended, so moving an append without its offset
// write breaks the file. Sample headers are reserved early and filled last, once the position of
// their data is known.
enum { IT_HEADER = 0xC0, IT_SAMPLE_HEADER = 80 };

// Packs one event: channel byte with the mask flag, mask, then the fields.
// Every event carries its own mask: libmikmod never resets a remembered one.
static void put_event(std::vector<uint8_t> &out, int channel, const Cell &c, int pan_effect)
{
    // Commands are numbered from A = 1, so T becomes 20 and 0 is left to mean no effect.
    int cmd = 0, info = 0;
    switch (c.effect) {
    case FX_NONE: break;
    case FX_SPEED: cmd = 'A' - '@'; info = c.param; break;
    case FX_TEMPO: cmd = 'T' - '@'; info = c.param; break;
    case FX_VOLUME_DOWN: cmd = 'D' - '@'; info = c.param; break;   // D0y
    case FX_VIBRATO: cmd = 'H' - '@'; info = c.param; break;
    case FX_ARPEGGIO: cmd = 'J' - '@'; info = c.param; break;
    case FX_CUT_AT_TICK: cmd = 'S' - '@'; info = 0xC0 | c.param; break;
    case FX_BREAK: cmd = 'C' - '@'; info = 0; break;
    case FX_PAN: cmd = 'X' - '@'; info = c.param; break;
    }
    // A cell has a single effect slot, so a forced pan needs it free; a negative pan_effect leaves
    // the cell's own effect alone.
    if (pan_effect >= 0) {
        song_require(cmd == 0, "IT pan on a cell with an effect");
        cmd = 'X' - '@';
        info = pan_effect;
    }
    int mask = (c.note != NOTE_NONE ? 1 : 0) | (c.sample ? 2 : 0) |
               (c.volume != VOLUME_NONE ? 4 : 0) | (cmd ? 8 : 0);
    // An empty cell takes no bytes: channels missing from a row are simply silent about it.
    if (!mask)
        return;
    // Channels count from 1 here, so channel 0 gives 0x81 and no event can start with the 0 that
    // ends a row.
    out.push_back((channel + 1) | 0x80);
    out.push_back(mask);
    if (mask & 1)
        out.push_back(c.note == NOTE_CUT ? 254 : 48 + c.note);   // note 12 = C-5, played at C5Speed
    if (mask & 2)
        out.push_back(c.sample);
    // Values above 64 in this column would be read as other commands, not as louder notes.
    if (mask & 4) {
        song_require(c.volume <= 64, "IT volume column");
        out.push_back(c.volume);
    }
    if (mask & 8) {
        out.push_back(cmd);
        out.push_back(info);
    }
}

int it_write(const std::string &path, const Song &s)
{
    song_check(s, 8);
    song_require(s.title.size() <= 25, "IT title length");   // byte 0x1D stays 0
    // One entry more than the song has, for the 255 that ends the order list.
    size_t ordnum = s.orders.size() + 1;
    size_t smpnum = s.samples.size(), patnum = s.patterns.size();
    size_t lists = IT_HEADER + ordnum;
    std::vector<uint8_t> b(lists + 4 * smpnum + 4 * patnum, 0);
    memcpy(&b[0], "IMPM", 4);
    song_put_text(b, 4, s.title, 26);
    b[0x1E] = 4;
    b[0x1F] = 16;
    song_put16le(b, 0x20, ordnum);
    song_put16le(b, 0x22, 0);   // sample mode
    song_put16le(b, 0x24, smpnum);
    song_put16le(b, 0x26, patnum);
    song_put16le(b, 0x28, 0x0214);
    song_put16le(b, 0x2A, 0x0214);
    song_put16le(b, 0x2C, 0x09);   // stereo, linear slides
    b[0x30] = 128;                 // global volume at its maximum, so all players agree
    b[0x31] = 48;
    b[0x32] = s.speed;
    b[0x33] = s.tempo;
    b[0x34] = 128;
    // Unused channels get 0xA0: centre pan 32 plus 128, the disabled flag.
    for (int c = 0; c < 64; c++) {
        b[0x40 + c] = c < s.channels ? s.pan[c] : 0xA0;
        b[0x80 + c] = 64;
    }
    for (size_t i = 0; i < ordnum; i++)
        b[IT_HEADER + i] = i < s.orders.size() ? s.orders[i] : 255;

    std::vector<size_t> header_at(smpnum);
    for (size_t i = 0; i < smpnum; i++) {
        header_at[i] = b.size();
        song_put32le(b, lists + 4 * i, b.size());
        b.resize(b.size() + IT_SAMPLE_HEADER, 0);
    }
    for (size_t p = 0; p < patnum; p++) {
        song_put32le(b, lists + 4 * smpnum + 4 * p, b.size());
        std::vector<uint8_t> packed;
        for (int r = 0; r < SONG_ROWS; r++) {
            for (int c = 0; c < s.channels; c++) {
                // libmikmod ignores the pan table, so the first pattern pans each channel.
                int pan = (r == 0 && (int)p == s.orders[0]) ? s.pan[c] * 255 / 64 : -1;
                // Pan 64 becomes 255 and 32 becomes 127; elsewhere -1 is passed.
                put_event(packed, c, s.patterns[p].cells[r][c], pan);
            }
            packed.push_back(0);
        }
        size_t at = b.size();
        b.resize(at + 8, 0);
        song_put16le(b, at, packed.size());   // OpenMPT reads exactly this many bytes
        song_put16le(b, at + 2, SONG_ROWS);
        b.insert(b.end(), packed.begin(), packed.end());
    }
    for (size_t i = 0; i < smpnum; i++) {
        const Sample &smp = s.samples[i];
        // Kept as an index, since the pushes below may move the vector's storage.
        size_t h = header_at[i];
        memcpy(&b[h], "IMPS", 4);
        b[h + 0x11] = 64;
        b[h + 0x12] = 0x01 | 0x02 | (smp.loop_end ? 0x10 : 0);   // data, 16-bit, loop
        b[h + 0x13] = smp.volume;
        song_put_text(b, h + 0x14, smp.name, 26);
        b[h + 0x2E] = 0x01;   // signed
        // Length and loop points count samples, not bytes: 1000 samples take 2000 bytes.
        song_put32le(b, h + 0x30, smp.data.size());
        song_put32le(b, h + 0x34, smp.loop_end ? smp.loop_start : 0);
        song_put32le(b, h + 0x38, smp.loop_end ? smp.loop_end : 0);
        song_put32le(b, h + 0x3C, SONG_BASE_RATE);
        song_put32le(b, h + 0x48, b.size());
        for (double v : smp.data) {
            // Rounded, clamped, then stored low byte first: -0.5 gives -16384, bytes 00 C0.
            long q = std::lround(v * 32767.0);
            q = q < -32768 ? -32768 : q > 32767 ? 32767 : q;
            b.push_back(q & 0xFF);
            b.push_back((q >> 8) & 0xFF);
        }
    }
    return song_save(path, b);
}
