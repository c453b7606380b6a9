// Watching a replay, in fizzwick-replay's window and in the page.
#include "replay/watch.h"
#include <SDL.h>
#include <cstdio>

#include "frame/buttons.h"
#include "frame/dice.h"
#include "frame/draw.h"
#include "frame/platform.h"
#include "frame/settings.h"
#include "frame/signals.h"
#include "game/game.h"
#include "game/score.h"
#include "game/state.h"
#include "highscore/scorefile.h"
#include "replay/files.h"
#include "replay/tape.h"
#include "sound/sound.h"

// Plays a recorded game through the ordinary game loop, either watched or checked at full speed,
// and tells how it ended. play_replay loads the file, keeps the player's settings, starts the tape
// and calls game(); while that runs, the platform's waits come back into watcher_wait, which reads
// the watcher's keys. The tape's two callbacks and leave() only leave flags or stop the playback,
// so play_replay sorts out the ending once game() has returned.
enum { FAST_FACTOR = 4, FINAL_SCORES_MS = 2000 };

void (*watcher_left)();
// held flips on each press, while fast lasts only as long as its button is down; both outlive a
// single wait, so play_replay clears them before it starts.
static int held, fast;

static void leave()
{
    if (watcher_left != nullptr)
        watcher_left();
    stop_playback();
    // Without this a held replay would keep getting -1 from watcher_wait, and the game would never
    // get on to its quit.
    held = 0;
}

int watcher_wait(int ms)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            leave();
            continue;
        }
        if (event.type != SDL_JOYBUTTONDOWN && event.type != SDL_JOYBUTTONUP)
            continue;
        int down = event.type == SDL_JOYBUTTONDOWN;
        int button = event.jbutton.button;
        if (button == BUTTON_BACK && down)
            leave();
        else if (button == BUTTON_CONFIRM && down)
            held = !held;
        else if (button == BUTTON_RIGHT)
            fast = down;
    }
    if (take_ending_signal())
        leave();
    if (held)
        return -1;
    // Whole-number division: 45 ms becomes 11, and anything under 4 ms becomes no sleep at all.
    return fast ? ms / FAST_FACTOR : ms;
}

// Reads the scores and levels that the game left in players, so call it before another game
// starts.
void replay_line(int mode, unsigned frames, char *line, size_t size)
{
    if (mode == GAME_TWO_PLAYERS)
        snprintf(line, size, "score %d %d level %d %d frames %u", players[0].score, players[1].score,
                 players[0].level, players[1].level, frames);
    else
        snprintf(line, size, "score %d level %d frames %u", players[0].score, players[0].level, frames);
}

void show_final_scores(int mode)
{
    int shown = mode == GAME_TWO_PLAYERS ? 2 : 1;
    for (int p = 0; p < shown; p++) {
        clear_rects();
        drawscore(players[p].score, p);
        push_rects();
        clear_rects();
        // Two players get 1000 ms each, a single player the whole 2000.
        screen_wait(FINAL_SCORES_MS / shown);
    }
}

// --- A playback inside the running game ---

static uint8_t file[REPLAY_FILE_MAX];
static int went_another_way_at;  // 0, or the frame (from 1)
static int cut_off;

static void another_way(uint32_t at)
{
    went_another_way_at = (int)at;
}

static void cut_off_end(uint32_t)
{
    cut_off = 1;
}

int play_replay(const char *path, int verify, char *said, size_t size)
{
    ReplayInfo info;
    const uint8_t *tape;
    size_t tape_bytes;
    // A failed load returns before any setting is touched, so there is nothing to put back.
    if (load_replay(path, file, sizeof file, &info, &tape, &tape_bytes, said, size) != 0)
        return 1;
    // What the playback changes and the player's own game must find as it was.
    const int kept_zen = zen, kept_width[2] = {width[0], width[1]}, kept_highscore = highscore;
    const int kept_effects = effects_volume, kept_music = music_volume, kept_sound = use_sound;
    if (verify)
        use_sound = 0;
    went_another_way_at = cut_off = 0;
    held = fast = 0;
    set_waits(verify ? WAITS_SKIPPED : WAITS_WATCHED);
    TapeEnds ends = {another_way, cut_off_end};
    start_playback(&info, tape, tape_bytes, &ends);
    game(info.mode);
    int stopped = playback_stopped();
    // The waits are still the watched ones here, so the keys work during the scores too. Leaving
    // now no longer changes stopped, and the score line is still reported.
    if (!stopped && !verify)
        show_final_scores(info.mode);
    set_waits(WAITS_PLAYED);
    end_playback();

    int result = 0;
    // Tested first because a game that went another way also counts as stopped, and would
    // otherwise pass as a plain stop with result 0.
    if (went_another_way_at > 0) {
        snprintf(said, size, "frame %d: the game went another way than when it was recorded", went_another_way_at);
        result = 1;
    } else if (stopped && !cut_off) {
        snprintf(said, size, "stopped at frame %u", (unsigned)playback_frames());
    } else {
        replay_line(info.mode, (unsigned)info.frames, said, size);
    }
    zen = kept_zen;
    width[0] = kept_width[0];
    width[1] = kept_width[1];
    highscore = kept_highscore;
    effects_volume = kept_effects;
    music_volume = kept_music;
    use_sound = kept_sound;
    // Must follow the two volumes put back above, as it hands their current values to the mixer.
    apply_volumes();
    // The playback set the dice from the recording; without a new seed the player's next game
    // would carry on from them.
    dice_seed(fresh_seed());
    return result;
}

int replay_offered(const char *path, int best)
{
    // A buffer of its own: the page may ask while a replay plays from file.
    static uint8_t checked[sizeof file];
    ReplayInfo info;
    const uint8_t *tape;
    size_t tape_bytes;
    char reason[128];
    if (load_replay(path, checked, sizeof checked, &info, &tape, &tape_bytes, reason, sizeof reason) != 0)
        return 0;
    return !best || info.score[0] == highscore || info.score[1] == highscore;
}
