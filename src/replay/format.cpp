// The replay file: header, tape, trailer; the tape's items in one to five bytes.
#include "replay/format.h"
#include <cstdio>
#include <cstring>
#include "frame/pointer.h"

// Turns a ReplayInfo and its tape into the bytes of a replay and back. The writer holds back a
// move or a run of batch ends to merge them into short codes, so tape_flush has to run before the
// used bytes are taken as the tape; the reader unpacks the codes into single items again. Both
// sides start from the same pointer_x and update it at each move, so a change to one needs the
// same change in the other. replay_write and replay_read share one field order, and a file is
// accepted only after its whole tape has been walked once.
static const uint8_t magic[4] = {'F', 'W', 'R', 'P'};

// The tape's codes (README, "The replay file, byte by byte"). A frame in which the
// mouse moved is most often that move and the batch's end: one byte.
enum {
    CODE_ENDS = 0x00,          // 0x00..0x3F: 1 to 64 batch ends
    MAX_ENDS_RUN = 64,
    CODE_PRESS = 0x40,         // 0x40..0x5F: press of button 0..31
    CODE_RELEASE = 0x60,       // 0x60..0x7F: release
    CODE_NEAR_MOVE_END = 0x80, // 0x80..0xBF: move by -32..31 from the last move's x, then a batch end
    NEAR_END_LOW = -32,
    NEAR_END_HIGH = 31,
    CODE_NEAR_MOVE = 0xC0,     // 0xC0..0xDF: move by -16..15
    NEAR_LOW = -16,
    NEAR_HIGH = 15,
    CODE_MOVE = 0xE0,          // 0xE0..0xE3: move to x, its top two bits here, then its low byte
    CODE_MOVE_END = 0xE4,      // 0xE4..0xE7: the same, then a batch end
    CODE_CLICK = 0xE8,         // a left click (the game reads no place of a click)
    CODE_POINTER = 0xF1,       // another pointer action: the action, x and y (2 bytes each)
    CODE_FOCUS_LOST = 0xF2,
    CODE_QUIT = 0xF3,
    CODE_TUNE = 0xF4,          // then the tune, 1 byte
    CODE_HASH = 0xF5,          // then the hash, 4 bytes
    MAX_BUTTON = 31,
    START_POINTER_X = 320,     // the short forms' x before the first move
};

uint32_t replay_crc32(const uint8_t *bytes, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; i++) {
        crc ^= bytes[i];
        // Bits leave at the low end. 0u - (crc & 1u) is all ones when the low bit is set and zero
        // otherwise, so the polynomial is mixed in without a branch.
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// --- Little-endian bytes ---

static void put16(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void put32(uint8_t *p, uint32_t v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

static uint32_t get16(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8;
}

static uint32_t get32(const uint8_t *p)
{
    // get16 returns an unsigned value, so a top half such as 0x8000 can be shifted up by 16
    // without overflowing a signed int.
    return get16(p) | get16(p + 2) << 16;
}

// --- Tape writing ---

void tape_start(TapeWriter *w, uint8_t *bytes, size_t size)
{
    w->bytes = bytes;
    w->size = size;
    w->used = 0;
    w->overflowed = 0;
    w->pending_ends = 0;
    w->pending_move = 0;
    w->pointer_x = START_POINTER_X;
}

static void put_bytes(TapeWriter *w, const uint8_t *b, size_t n)
{
    // used never passes size, so the subtraction cannot wrap. After one item that did not fit,
    // shorter ones are refused too; otherwise the tape would go on with a gap in its middle.
    if (w->overflowed || w->size - w->used < n) {
        w->overflowed = 1;
        return;
    }
    memcpy(w->bytes + w->used, b, n);
    w->used += n;
}

// The move held back to see whether its batch ends next; with_end writes both.
static void put_move(TapeWriter *w, int with_end)
{
    uint8_t b[2];
    size_t n = 1;
    int x = w->move_x, dx = x - w->pointer_x;
    // With dx = 5 and a batch end the byte is 0x80 + 5 + 32 = 0xA5; without one it is 0xC0 + 5 +
    // 16 = 0xD5.
    if (with_end && dx >= NEAR_END_LOW && dx <= NEAR_END_HIGH) {
        b[0] = (uint8_t)(CODE_NEAR_MOVE_END + dx - NEAR_END_LOW);
    } else if (!with_end && dx >= NEAR_LOW && dx <= NEAR_HIGH) {
        b[0] = (uint8_t)(CODE_NEAR_MOVE + dx - NEAR_LOW);
    } else {
        // For x = 600 (0x258) the top bits are 2, giving 0xE2 or 0xE6 and then 0x58. Ten bits
        // reach 1023, enough for the 640 pixels the reader allows.
        b[0] = (uint8_t)((with_end ? CODE_MOVE_END : CODE_MOVE) + ((x >> 8) & 3));
        b[1] = (uint8_t)x;
        n = 2;
    }
    // Set after the long form as well, since the reader takes every move as the base of the next
    // short one.
    w->pointer_x = x;
    w->pending_move = 0;
    put_bytes(w, b, n);
}

void tape_flush(TapeWriter *w)
{
    // A move and batch ends are never held together: tape_put flushes the ends before it holds a
    // move, and the batch end after a move is written along with it.
    if (w->pending_move)
        put_move(w, 0);
    while (w->pending_ends > 0) {
        // 150 held ends become runs of 64, 64 and 22, the bytes 0x3F, 0x3F and 0x15.
        int run = w->pending_ends > MAX_ENDS_RUN ? MAX_ENDS_RUN : w->pending_ends;
        uint8_t b = (uint8_t)(CODE_ENDS + run - 1);
        put_bytes(w, &b, 1);
        w->pending_ends -= run;
    }
}

void tape_put(TapeWriter *w, const TapeItem *item)
{
    if (item->kind == TAPE_BATCH_END) {
        if (w->pending_move)
            put_move(w, 1);
        else
            w->pending_ends++;
        return;
    }
    // Whatever is held came before this item and must be written first to keep the order. That
    // goes for a second move too: both are written, so dropping the earlier moves of a batch is
    // left to the caller.
    tape_flush(w);
    if (item->kind == TAPE_MOVED) {
        w->move_x = item->x;
        w->pending_move = 1;
        return;
    }
    uint8_t b[6];
    size_t n = 1;
    switch (item->kind) {
    case TAPE_PRESS:
    case TAPE_RELEASE:
        // The mask keeps the code within its 32 values but does not clamp: button 33 would be
        // written as 1. The recorder brings high buttons down to TAPE_OTHER_BUTTON before they get
        // here.
        b[0] = (uint8_t)((item->kind == TAPE_PRESS ? CODE_PRESS : CODE_RELEASE) + (item->button & MAX_BUTTON));
        break;
    case TAPE_POINTER:
        if (item->action == MOUSE_LEFT) {
            b[0] = CODE_CLICK;
            break;
        }
        b[0] = CODE_POINTER;
        b[1] = (uint8_t)item->action;
        put16(b + 2, (uint32_t)item->x);
        put16(b + 4, (uint32_t)item->y);
        n = 6;
        break;
    case TAPE_FOCUS_LOST:
        b[0] = CODE_FOCUS_LOST;
        break;
    case TAPE_QUIT:
        b[0] = CODE_QUIT;
        break;
    case TAPE_TUNE:
        b[0] = CODE_TUNE;
        b[1] = (uint8_t)item->value;
        n = 2;
        break;
    case TAPE_HASH:
        b[0] = CODE_HASH;
        put32(b + 1, item->value);
        n = 5;
        break;
    default:
        return;
    }
    put_bytes(w, b, n);
}

// --- Tape reading ---

void tape_open(TapeReader *r, const uint8_t *bytes, size_t size)
{
    r->bytes = bytes;
    r->size = size;
    r->at = 0;
    r->ends_left = 0;
    r->pointer_x = START_POINTER_X;
}

int tape_next(TapeReader *r, TapeItem *item)
{
    // Fields that a kind does not use read as 0. The range check below relies on it for the y of a
    // move, which is not on the tape.
    memset(item, 0, sizeof *item);
    // Comes before the end test, so a run in the tape's last byte is handed out in full before 0
    // is returned.
    if (r->ends_left > 0) {
        r->ends_left--;
        item->kind = TAPE_BATCH_END;
        return 1;
    }
    if (r->at >= r->size)
        return 0;
    const uint8_t *p = r->bytes + r->at;
    size_t left = r->size - r->at;
    uint8_t code = p[0];
    size_t n = 1;
    int ends_after = 0;  // batch ends that the code also holds, handed out next
    if (code < CODE_PRESS) {
        // 0x3F gives this end and 63 more, the 64 of a full run.
        ends_after = code - CODE_ENDS;  // this item is the first of the run
        item->kind = TAPE_BATCH_END;
    } else if (code < CODE_NEAR_MOVE_END) {
        item->kind = code < CODE_RELEASE ? TAPE_PRESS : TAPE_RELEASE;
        item->button = code & MAX_BUTTON;
    } else if (code < CODE_NEAR_MOVE) {
        item->kind = TAPE_MOVED;
        // The reverse of put_move: from 320, code 0xA5 gives 320 + 37 - 32 = 325.
        item->x = r->pointer_x + (code - CODE_NEAR_MOVE_END) + NEAR_END_LOW;
        ends_after = 1;
    } else if (code < CODE_MOVE) {
        item->kind = TAPE_MOVED;
        item->x = r->pointer_x + (code - CODE_NEAR_MOVE) + NEAR_LOW;
    } else if (code < CODE_CLICK) {
        n = 2;
        // An item whose operands are missing gives -1, not 0, so a tape cut inside an item does
        // not pass for one that ended.
        if (left < n)
            return -1;
        item->kind = TAPE_MOVED;
        item->x = (code & 3) << 8 | p[1];
        ends_after = code >= CODE_MOVE_END;
    } else if (code == CODE_CLICK) {
        item->kind = TAPE_POINTER;
        item->action = MOUSE_LEFT;
    } else if (code == CODE_POINTER) {
        n = 6;
        if (left < n)
            return -1;
        item->kind = TAPE_POINTER;
        item->action = p[1];
        item->x = (int)get16(p + 2);
        item->y = (int)get16(p + 4);
        if (item->action == MOUSE_LEFT)
            return -1;  // a click has its own code
    } else if (code == CODE_FOCUS_LOST) {
        item->kind = TAPE_FOCUS_LOST;
    } else if (code == CODE_QUIT) {
        item->kind = TAPE_QUIT;
    } else if (code == CODE_TUNE) {
        n = 2;
        if (left < n)
            return -1;
        item->kind = TAPE_TUNE;
        item->value = p[1];
    } else if (code == CODE_HASH) {
        n = 5;
        if (left < n)
            return -1;
        item->kind = TAPE_HASH;
        item->value = get32(p + 1);
    } else {
        return -1;
    }
    // Game pixels: a pointer outside the 640 x 480 picture is no pointer the game handed.
    if ((item->kind == TAPE_MOVED || item->kind == TAPE_POINTER) &&
        (item->x < 0 || item->x >= 640 || item->y < 0 || item->y >= 480))
        return -1;
    // The reader changes only after the checks, so on -1 it still stands at the bad item. Other
    // pointer actions leave pointer_x alone, as they do in the writer.
    if (item->kind == TAPE_MOVED)
        r->pointer_x = item->x;
    r->ends_left = ends_after;
    r->at += n;
    return 1;
}

int tape_peek(const TapeReader *r, TapeItem *item)
{
    // A reader is only positions and a pointer to bytes it does not write, so a copy can be
    // advanced and dropped.
    TapeReader copy = *r;
    return tape_next(&copy, item);
}

// --- The whole file ---

size_t replay_file_size(size_t tape_bytes)
{
    // An upper bound: it counts the longest version text. The real size is what replay_write
    // returns.
    return REPLAY_HEADER_FIXED + REPLAY_VERSION_MAX + tape_bytes + REPLAY_TRAILER_BYTES;
}

size_t replay_write(const ReplayInfo *info, const uint8_t *tape, size_t tape_bytes, uint8_t *out)
{
    uint8_t *p = out;
    memcpy(p, magic, 4);
    put16(p + 4, REPLAY_FORMAT_VERSION);
    size_t vlen = strnlen(info->game_version, REPLAY_VERSION_MAX);
    p[6] = (uint8_t)vlen;
    memcpy(p + 7, info->game_version, vlen);
    // Before the text stand 4 bytes of magic, 2 of format version and 1 of text length; the text
    // has no terminating zero in the file.
    p += 7 + vlen;
    p[0] = (uint8_t)info->mode;
    p[1] = (uint8_t)info->zen;
    p[2] = (uint8_t)info->width[0];
    p[3] = (uint8_t)info->width[1];
    put32(p + 4, (uint32_t)info->highscore);
    p += 8;
    for (int i = 0; i < DICE_WORDS; i++, p += 4)
        put32(p, info->dice.r[i]);
    *p++ = (uint8_t)info->dice.oldest;
    put32(p, (uint32_t)tape_bytes);
    p += 4;
    memcpy(p, tape, tape_bytes);
    p += tape_bytes;
    p[0] = (uint8_t)info->ended;
    put32(p + 1, info->frames);
    put32(p + 5, (uint32_t)info->score[0]);
    put32(p + 9, (uint32_t)info->score[1]);
    p[13] = (uint8_t)info->level[0];
    p[14] = (uint8_t)info->level[1];
    put32(p + 15, info->final_hash);
    p += 19;
    // Covers all bytes before it, the header included. With the 19 trailer bytes above, these four
    // make up REPLAY_TRAILER_BYTES, 23.
    put32(p, replay_crc32(out, (size_t)(p - out)));
    p += 4;
    return (size_t)(p - out);
}

static int valid_level(int level)
{
    return level >= 0 && level <= 8;  // 0: the second player of a one-player game
}

int replay_read(const uint8_t *bytes, size_t size, ReplayInfo *info,
                const uint8_t **tape, size_t *tape_bytes)
{
    memset(info, 0, sizeof *info);
    if (size < 4 || memcmp(bytes, magic, 4) != 0)
        return REPLAY_NOT_A_REPLAY;
    if (size < 7)
        return REPLAY_CUT_SHORT;
    info->format_version = (int)get16(bytes + 4);
    // Tested before any later field, because another format version may lay those out differently.
    // info already holds the number for replay_error_text.
    if (info->format_version != REPLAY_FORMAT_VERSION)
        return REPLAY_OTHER_VERSION;
    size_t vlen = bytes[6];
    if (vlen > REPLAY_VERSION_MAX)
        return REPLAY_DAMAGED;
    size_t header = REPLAY_HEADER_FIXED + vlen;
    // The fixed part counts the tape's length field as well, so everything up to that length can
    // be read without another size test.
    if (size < header)
        return REPLAY_CUT_SHORT;
    memcpy(info->game_version, bytes + 7, vlen);
    info->game_version[vlen] = '\0';
    const uint8_t *p = bytes + 7 + vlen;
    info->mode = p[0];
    info->zen = p[1];
    info->width[0] = p[2];
    info->width[1] = p[3];
    info->highscore = (int32_t)get32(p + 4);
    p += 8;
    for (int i = 0; i < DICE_WORDS; i++, p += 4)
        info->dice.r[i] = get32(p);
    info->dice.oldest = *p++;
    size_t length = get32(p);
    p += 4;
    // Bounding the length first keeps the sums below from wrapping, even where size_t has 32 bits.
    if (length > REPLAY_TAPE_MAX)
        return REPLAY_DAMAGED;
    if (size < header + length + REPLAY_TRAILER_BYTES)
        return REPLAY_CUT_SHORT;
    if (size > header + length + REPLAY_TRAILER_BYTES)
        return REPLAY_DAMAGED;
    *tape = p;
    *tape_bytes = length;
    p += length;
    info->ended = p[0];
    info->frames = get32(p + 1);
    info->score[0] = (int32_t)get32(p + 5);
    info->score[1] = (int32_t)get32(p + 9);
    info->level[0] = p[13];
    info->level[1] = p[14];
    info->final_hash = get32(p + 15);
    // The size is known to be exact here, so p + 19 is the file's last four bytes, the part the
    // checksum leaves out.
    if (get32(p + 19) != replay_crc32(bytes, size - 4))
        return REPLAY_DAMAGED;
    // A matching checksum shows only that the bytes are unchanged, not that their values are in
    // range. oldest, for one, must be below DICE_WORDS.
    if (info->mode > 2 || info->zen > 1 || info->width[0] < 1 || info->width[0] > 2 ||
        info->width[1] < 1 || info->width[1] > 2 || info->dice.oldest >= DICE_WORDS ||
        info->ended > REPLAY_CUT_OFF || !valid_level(info->level[0]) || !valid_level(info->level[1]))
        return REPLAY_DAMAGED;
    TapeReader r;
    tape_open(&r, *tape, *tape_bytes);
    TapeItem item;
    int got;
    // A trial read of the whole tape, so bytes that are no item are refused here and not in the
    // middle of a game.
    while ((got = tape_next(&r, &item)) == 1) {
    }
    return got == 0 ? REPLAY_OK : REPLAY_DAMAGED;
}

const char *replay_error_text(int error, const ReplayInfo *info, char *buffer, size_t size)
{
    // Only the version message is built in buffer; the others are constants and leave buffer and
    // info untouched.
    switch (error) {
    case REPLAY_NOT_A_REPLAY:
        return "not a replay";
    case REPLAY_OTHER_VERSION:
        snprintf(buffer, size, "made by format version %d; this program reads %d",
                 info->format_version, REPLAY_FORMAT_VERSION);
        return buffer;
    case REPLAY_CUT_SHORT:
        return "cut short";
    case REPLAY_DAMAGED:
        return "damaged";
    }
    return "a replay";
}
