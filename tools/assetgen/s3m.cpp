// Scream Tracker 3 S3M writer (unsigned 16-bit samples, pan table).
#include <cctype>
#include <cmath>
#include <cstring>

#include "music.h"

// Serialises a Song into one byte vector laid out as an S3M module and saves it. The song's limits
// are checked first; then come header, order list, pointer tables, pan table, sample headers,
// packed patterns and sample data, in that order. The vector grows only at its end, and pointers,
// counted in units of 16 bytes, are filled into reserved places once their target's position is
// known. The finished bytes are tested for signatures that would make a loader take the file for
// another format.
enum { S3M_HEADER = 0x60, S3M_SAMPLE_HEADER = 80 };

// Rounds up to a multiple of 16: 97 becomes 112 and 96 stays as it is.
static size_t align16(size_t v)
{
    return (v + 15) & ~(size_t)15;
}

// True when four bytes would make libmikmod's MOD loader (probed before the
// S3M one) claim the file.
static bool looks_like_mod_tag(const uint8_t *t)
{
    static const char *const tags[] = {"M.K.", "M!K!", "FLT4", "FLT8", "EXO4", "EXO8", "OKTA", "CD81"};
    for (const char *tag : tags)
        if (memcmp(t, tag, 4) == 0)
            return true;
    if (isdigit(t[0]) && memcmp(t + 1, "CHN", 3) == 0)
        return true;
    // Two-digit channel counts, such as 12CH or 12CN.
    return isdigit(t[0]) && isdigit(t[1]) && (memcmp(t + 2, "CH", 2) == 0 || memcmp(t + 2, "CN", 2) == 0);
}

// Appends nothing for a blank cell. Otherwise the first byte holds the channel in its low five
// bits and flags for the fields that follow: channel 2 with a note and a volume gives 0x62. A
// sample number without a note still sets the note flag, with 0xFF as the note.
static void put_event(std::vector<uint8_t> &out, int channel, const Cell &c)
{
    bool has_note = c.note != NOTE_NONE || c.sample != 0;
    bool has_vol = c.volume != VOLUME_NONE;
    int cmd = 0, info = 0;
    switch (c.effect) {
    case FX_NONE: break;
    // Command letters are stored counted from A = 1, which leaves 0 free to mean no effect.
    case FX_SPEED: cmd = 'A' - '@'; info = c.param; break;
    case FX_TEMPO: cmd = 'T' - '@'; info = c.param; break;
    case FX_VOLUME_DOWN: cmd = 'D' - '@'; info = c.param; break;   // D0y
    case FX_VIBRATO: cmd = 'H' - '@'; info = c.param; break;
    case FX_ARPEGGIO: cmd = 'J' - '@'; info = c.param; break;
    case FX_CUT_AT_TICK: cmd = 'S' - '@'; info = 0xC0 | c.param; break;
    case FX_BREAK: cmd = 'C' - '@'; info = 0; break;
    // Scales 0-255 to the 0-128 range of the X command, so 255 becomes 128.
    case FX_PAN: cmd = 'X' - '@'; info = c.param * 128 / 255; break;
    }
    if (!has_note && !has_vol && !cmd)
        return;
    out.push_back(channel | (has_note ? 0x20 : 0) | (has_vol ? 0x40 : 0) | (cmd ? 0x80 : 0));
    if (has_note) {
        // The octave goes in the high nibble and the semitone in the low one: note 14 becomes
        // 0x42.
        int note = 0xFF;
        if (c.note == NOTE_CUT)
            note = 0xFE;
        else if (c.note != NOTE_NONE)
            note = ((3 + c.note / 12) << 4) | (c.note % 12);   // note 12 = C-4, played at C2Spd
        out.push_back(note);
        out.push_back(c.sample);
    }
    if (has_vol)
        out.push_back(c.volume);
    if (cmd) {
        out.push_back(cmd);
        out.push_back(info);
    }
}

int s3m_write(const std::string &path, const Song &s)
{
    song_check(s, 8);
    song_require(s.title.size() <= 27, "S3M title length");
    // The extra entry guarantees an end marker: 5 orders are stored as 6 entries, 6 orders as 8.
    size_t ordnum = s.orders.size() + 1;
    ordnum += ordnum % 2;   // stored order count is even; the padding is end markers
    size_t insnum = s.samples.size(), patnum = s.patterns.size();

    std::vector<uint8_t> b(S3M_HEADER + ordnum + 2 * insnum + 2 * patnum + 32, 0);
    song_put_text(b, 0, s.title, 28);
    b[0x1C] = 0x1A;
    b[0x1D] = 0x10;
    song_put16le(b, 0x20, ordnum);
    song_put16le(b, 0x22, insnum);
    song_put16le(b, 0x24, patnum);
    song_put16le(b, 0x28, 0x1320);
    song_put16le(b, 0x2A, 2);   // unsigned samples
    memcpy(&b[0x2C], "SCRM", 4);
    b[0x30] = 64;               // global volume at its maximum, so all players agree
    b[0x31] = s.speed;
    b[0x32] = s.tempo;
    b[0x33] = 0xB0;             // stereo
    b[0x35] = 252;              // a pan table follows
    int left = 0, right = 0;
    for (int c = 0; c < 32; c++) {
        // Channels panned below 32 take the left numbers from 0, the others the right numbers from
        // 8: pans 0, 64, 64, 0 give 0, 8, 9, 1.
        if (c >= s.channels)
            b[0x40 + c] = 255;
        else
            b[0x40 + c] = s.pan[c] < 32 ? left++ : 8 + right++;
    }
    song_require(left <= 8 && right <= 8, "S3M channel sides");
    for (size_t i = 0; i < ordnum; i++)
        b[S3M_HEADER + i] = i < s.orders.size() ? s.orders[i] : 255;
    size_t pans = S3M_HEADER + ordnum + 2 * insnum + 2 * patnum;
    // Rounds a pan of 0-64 to 0-15, so 32 gives 8; bit 0x20 marks the entry as set.
    for (int c = 0; c < 32; c++)
        b[pans + c] = c < s.channels ? 0x20 | (s.pan[c] * 15 + 32) / 64 : 0;

    // Sample headers, then patterns, then sample data, each at a 16-byte boundary.
    size_t at = align16(b.size());
    // Header space is reserved now, since a header must hold the position of its data, known only
    // after the patterns are packed.
    std::vector<size_t> header_at(insnum);
    for (size_t i = 0; i < insnum; i++) {
        header_at[i] = at;
        at += S3M_SAMPLE_HEADER;
    }
    b.resize(at, 0);
    for (size_t p = 0; p < patnum; p++) {
        at = align16(b.size());
        b.resize(at, 0);
        song_put16le(b, S3M_HEADER + ordnum + 2 * insnum + 2 * p, at / 16);
        // Two bytes are held back for the packed size, which counts them too.
        std::vector<uint8_t> packed(2, 0);
        for (int r = 0; r < SONG_ROWS; r++) {
            for (int c = 0; c < s.channels; c++)
                put_event(packed, c, s.patterns[p].cells[r][c]);
            // A zero byte ends each row, so a blank row is just this byte.
            packed.push_back(0);
        }
        song_put16le(packed, 0, packed.size());   // xmp relies on this size
        b.insert(b.end(), packed.begin(), packed.end());
    }
    for (size_t i = 0; i < insnum; i++) {
        const Sample &smp = s.samples[i];
        song_require(smp.data.size() <= 64000, "S3M sample length");
        at = align16(b.size());
        b.resize(at, 0);
        song_require(at / 16 > 0 && at / 16 <= 0xFFFFFF, "S3M sample position");
        size_t h = header_at[i];
        song_put16le(b, S3M_HEADER + ordnum + 2 * i, h / 16);
        b[h] = 1;
        // The 24-bit position is split, top byte first: 0x12345 is stored as 01, then 45 23.
        b[h + 0x0D] = (at / 16) >> 16;
        song_put16le(b, h + 0x0E, (at / 16) & 0xFFFF);
        // Length and loop points count samples, not bytes, although each sample takes two bytes.
        song_put32le(b, h + 0x10, smp.data.size());
        song_put32le(b, h + 0x14, smp.loop_end ? smp.loop_start : 0);
        song_put32le(b, h + 0x18, smp.loop_end ? smp.loop_end : 0);
        b[h + 0x1C] = smp.volume;
        b[h + 0x1F] = (smp.loop_end ? 1 : 0) | 4;   // loop flag, 16-bit
        song_put32le(b, h + 0x20, SONG_BASE_RATE);
        song_put_text(b, h + 0x30, smp.name, 28);
        memcpy(&b[h + 0x4C], "SCRS", 4);
        for (double v : smp.data) {
            // Shifts the signed value to unsigned: -1.0 becomes 1, 0 becomes 32768 and 1.0 becomes
            // 65535.
            long q = std::lround(v * 32767.0) + 32768;
            q = q < 0 ? 0 : q > 65535 ? 65535 : q;
            b.push_back(q & 0xFF);
            b.push_back(q >> 8);
        }
    }
    // The size test comes first because a shorter file has no bytes 1080-1083 to read.
    song_require(b.size() < 1084 || !looks_like_mod_tag(&b[1080]), "S3M bytes 1080-1083 look like a MOD tag");
    song_require(memcmp(&b[0x3C], "IM10", 4) != 0, "S3M looks like IMF");
    return song_save(path, b);
}
