// The recorder and the playback, on the screens' input tape.
#include "replay/tape.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/dice.h"
#include "frame/shutdown.h"
#include "frame/inputtape.h"
#include "frame/pointer.h"
#include "frame/screens.h"
#include "frame/settings.h"
#include "game/state.h"
#include "game/statehash.h"
#include "highscore/scorefile.h"
#include "replay/files.h"

static int recording, playing;
static uint32_t frames;  // frames begun in this game
static ReplayInfo info;

// --- Recording ---

static uint8_t tape_bytes[REPLAY_TAPE_MAX];
static TapeWriter writer;
static TapeItem held_move;  // a move not written yet: a later move of its batch replaces it
static int holding_move;
static uint8_t file_bytes[REPLAY_FILE_MAX];
static size_t file_size;  // 0: no whole recording to keep

#ifdef FIZZWICK_REPLAY_READBACK
// The test build reads the tape back as it is written: every item put waits in
// this queue (batch ends as counts) until its bytes are out, and must then read
// back as it was put.
struct Awaited {
    TapeItem item;
    long count;
};
enum { AWAITED_MAX = 8 };
static Awaited awaited[AWAITED_MAX];
static int awaited_first, awaited_count;
static TapeReader checker;

static void read_back_start()
{
    awaited_first = awaited_count = 0;
    tape_open(&checker, writer.bytes, 0);
}

static int same_item(const TapeItem *a, const TapeItem *b)
{
    return a->kind == b->kind && a->button == b->button && a->x == b->x && a->y == b->y &&
           a->action == b->action && a->value == b->value;
}

[[noreturn]] static void not_read_back(const TapeItem *item)
{
    fprintf(stderr, "replay: frame %u: the tape does not read back as written (kind %d button %d x %d y %d)\n",
            (unsigned)frames, item->kind, item->button, item->x, item->y);
    abort();
}

// Reads what the writer has written since the last look; each item must be the
// first one awaited.
static void read_back_written()
{
    checker.size = writer.used;
    TapeItem got;
    int read;
    while ((read = tape_next(&checker, &got)) == 1) {
        Awaited *first = &awaited[awaited_first];
        if (awaited_count == 0 || !same_item(&got, &first->item))
            not_read_back(&got);
        if (--first->count == 0) {
            awaited_first = (awaited_first + 1) % AWAITED_MAX;
            awaited_count--;
        }
    }
    if (read != 0)
        not_read_back(&got);
}

static void read_back(const TapeItem *item)
{
    if (writer.overflowed)
        return;
    Awaited *last = awaited_count > 0 ? &awaited[(awaited_first + awaited_count - 1) % AWAITED_MAX] : nullptr;
    if (last != nullptr && item->kind == TAPE_BATCH_END && last->item.kind == TAPE_BATCH_END) {
        last->count++;
    } else {
        if (awaited_count == AWAITED_MAX)
            not_read_back(item);  // more held back than the writer ever holds
        awaited[(awaited_first + awaited_count) % AWAITED_MAX] = {*item, 1};
        awaited_count++;
    }
    read_back_written();
}
#endif

static void put(const TapeItem *item)
{
    tape_put(&writer, item);
#ifdef FIZZWICK_REPLAY_READBACK
    read_back(item);
#endif
}

static void put_held_move()
{
    if (holding_move)
        put(&held_move);
    holding_move = 0;
}

static void put_kind(int kind, uint32_t value)
{
    TapeItem item;
    memset(&item, 0, sizeof item);
    item.kind = kind;
    item.value = value;
    put_held_move();
    put(&item);
}

// What the game's input step handed over, as the tape keeps it.
static void handed(const ScreenInput *in)
{
    TapeItem item;
    memset(&item, 0, sizeof item);
    if (in == nullptr) {
        item.kind = TAPE_BATCH_END;
    } else if (in->kind == INPUT_PRESS || in->kind == INPUT_RELEASE) {
        item.kind = in->kind == INPUT_PRESS ? TAPE_PRESS : TAPE_RELEASE;
        item.button = in->button < TAPE_OTHER_BUTTON ? in->button : TAPE_OTHER_BUTTON;
    } else if (in->kind == INPUT_POINTER && in->pointer == MOUSE_MOVED) {
        // Only the last of a batch's moves steers: the stack goes to where it ends.
        held_move = item;
        held_move.kind = TAPE_MOVED;
        held_move.x = in->x;
        holding_move = 1;
        return;
    } else if (in->kind == INPUT_POINTER) {
        item.kind = TAPE_POINTER;
        item.action = in->pointer;
        if (in->pointer != MOUSE_LEFT) {  // the game reads no place of a click
            item.x = in->x;
            item.y = in->y;
        }
    } else if (in->kind == INPUT_QUIT) {
        item.kind = TAPE_QUIT;
    } else if (in->kind == INPUT_FOCUS_LOST) {
        item.kind = TAPE_FOCUS_LOST;
    } else {
        return;  // an expose or the like: no screen acts on it
    }
    put_held_move();
    put(&item);
}

static void tune_recorded(int tune)
{
    put_kind(TAPE_TUNE, (uint32_t)tune);
}

static void fill_trailer(int ended)
{
    info.ended = ended;
    info.frames = frames;
    for (int p = 0; p < MAX_PLAYERS; p++) {
        info.score[p] = players[p].score;
        info.level[p] = players[p].level;
    }
    info.final_hash = game_state_hash();
}

static void finish_recording(int ended)
{
    put_held_move();
    tape_flush(&writer);
#ifdef FIZZWICK_REPLAY_READBACK
    if (!writer.overflowed) {
        read_back_written();
        if (awaited_count != 0)
            not_read_back(&awaited[awaited_first].item);
    }
#endif
    recording = 0;
    input_tape = InputTape();
    file_size = 0;
    if (writer.overflowed)
        return;
    fill_trailer(ended);
    file_size = replay_write(&info, writer.bytes, writer.used, file_bytes);
}

// The display went away inside a frame: what was played so far is kept.
static void recording_cut_off()
{
    if (!recording)
        return;
    finish_recording(REPLAY_CUT_OFF);
    if (file_size > 0)
        save_replay(LAST_GAME_FILE, file_bytes, file_size);
}

const uint8_t *recorded_file(size_t *size)
{
    *size = file_size;
    return file_size > 0 ? file_bytes : nullptr;
}

void keep_best_game()
{
    if (file_size == 0 || save_replay(BEST_GAME_FILE, file_bytes, file_size) != 0)
        forget_replay(BEST_GAME_FILE);
}

// --- Playback ---

static TapeReader reader;
static TapeEnds ends;
static uint32_t frame_limit;  // 0: none
// The playback ended before the game did (it went another way, the cut-off end,
// the watcher, the frame limit): the game gets a quit and then nothing more.
static int stopping, quit_handed;

static void stop_here(void (*told)(uint32_t))
{
    if (stopping)
        return;
    stopping = 1;
    if (told != nullptr)
        told(frames);  // fizzwick-replay ends the process there; the page goes on
}

static void another_way()
{
    stop_here(ends.went_another_way);
}

static int take(int kind, TapeItem *item)
{
    return tape_next(&reader, item) == 1 && item->kind == kind;
}

// The tape ran out where the game asks for more: the end of a cut-off game, or
// a game that goes on where the recording had ended.
static void tape_ran_out()
{
    if (info.ended == REPLAY_CUT_OFF && (frames == info.frames || frames == info.frames + 1))
        stop_here(ends.cut_off_end);
    else
        another_way();
}

// What a stopped playback hands the game: one quit, then empty batches.
static int stopped_input(ScreenInput *in)
{
    if (quit_handed)
        return 0;
    quit_handed = 1;
    memset(&in->event, 0, sizeof in->event);
    in->kind = INPUT_QUIT;
    in->quitting = 1;
    return 1;
}

static int next_input(ScreenInput *in)
{
    if (stopping)
        return stopped_input(in);
    TapeItem item;
    int got = tape_next(&reader, &item);
    if (got == 0)
        tape_ran_out();
    else if (got != 1)
        another_way();
    if (stopping)
        return stopped_input(in);
    memset(&in->event, 0, sizeof in->event);
    switch (item.kind) {
    case TAPE_BATCH_END:
        return 0;
    case TAPE_PRESS:
    case TAPE_RELEASE:
        in->kind = item.kind == TAPE_PRESS ? INPUT_PRESS : INPUT_RELEASE;
        in->button = item.button;
        return 1;
    case TAPE_MOVED:
    case TAPE_POINTER:
        in->kind = INPUT_POINTER;
        in->pointer = item.kind == TAPE_MOVED ? MOUSE_MOVED : item.action;
        in->x = item.x;
        in->y = item.y;
        return 1;
    case TAPE_FOCUS_LOST:
        in->kind = INPUT_FOCUS_LOST;
        in->event.type = SDL_ACTIVEEVENT;
        in->event.active.gain = 0;
        in->event.active.state = SDL_APPINPUTFOCUS;
        return 1;
    case TAPE_QUIT:
        in->kind = INPUT_QUIT;
        in->quitting = 1;
        return 1;
    }
    another_way();  // a tune or a hash where the game reads its input
    return stopped_input(in);
}

static int tune_due()
{
    TapeItem item;
    return !stopping && tape_peek(&reader, &item) == 1 && item.kind == TAPE_TUNE;
}

static void tune_played(int tune)
{
    TapeItem item;
    if (!take(TAPE_TUNE, &item) || item.value != (uint32_t)tune)
        another_way();
}

void start_playback(const ReplayInfo *replay, const uint8_t *tape, size_t tape_size, const TapeEnds *how)
{
    info = *replay;
    ends = *how;
    tape_open(&reader, tape, tape_size);
    zen = info.zen;
    width[0] = info.width[0];
    width[1] = info.width[1];
    highscore = info.highscore;
    dice = info.dice;
    playing = 1;
    stopping = quit_handed = 0;
    frame_limit = 0;
}

void playback_frame_limit(uint32_t limit)
{
    frame_limit = limit;
}

void stop_playback()
{
    stop_here(nullptr);
}

int playback_stopped()
{
    return stopping;
}

void end_playback()
{
    playing = 0;
    input_tape = InputTape();
}

uint32_t playback_frames()
{
    return frames;
}

// --- Called by the game ---

void tape_game_begins(int mode)
{
    frames = 0;
    if (playing) {
        InputTape tape = {nullptr, next_input, tune_played, tune_due};
        input_tape = tape;
        return;
    }
    memset(&info, 0, sizeof info);
    info.format_version = REPLAY_FORMAT_VERSION;
    snprintf(info.game_version, sizeof info.game_version, "%s", FIZZWICK_VERSION);
    info.mode = mode;
    info.zen = zen;
    info.width[0] = width[0];
    info.width[1] = width[1];
    info.highscore = highscore;
    info.dice = dice;
    tape_start(&writer, tape_bytes, sizeof tape_bytes);
#ifdef FIZZWICK_REPLAY_READBACK
    read_back_start();
#endif
    holding_move = 0;
    recording = 1;
    InputTape tape = {handed, nullptr, tune_recorded, nullptr};
    input_tape = tape;
    display_lost_hook = recording_cut_off;
}

void tape_frame_begins()
{
    frames++;
    if (playing && frame_limit != 0 && frames > frame_limit)
        stop_here(nullptr);
}

void tape_frame_ends()
{
    if (frames % TAPE_HASH_EVERY != 0)
        return;
    if (recording) {
        put_kind(TAPE_HASH, game_state_hash());
    } else if (playing && !stopping) {
        TapeItem item;
        if (tape_peek(&reader, &item) == 0)
            tape_ran_out();
        else if (!take(TAPE_HASH, &item) || item.value != game_state_hash())
            another_way();
    }
}

int tape_game_ends()
{
    if (recording) {
        finish_recording(REPLAY_ENDED);
        if (file_size > 0)
            save_replay(LAST_GAME_FILE, file_bytes, file_size);
        return 0;
    }
    if (!playing)
        return 0;
    input_tape = InputTape();
    if (stopping)
        return 1;
    TapeItem item;
    int same = tape_next(&reader, &item) == 0 && info.ended == REPLAY_ENDED && frames == info.frames &&
               game_state_hash() == info.final_hash;
    for (int p = 0; p < MAX_PLAYERS; p++)
        same = same && players[p].score == info.score[p] && players[p].level == info.level[p];
    if (!same)
        another_way();
    return 1;
}

int tape_playing()
{
    return playing;
}
