// The game frames whose instructions tools/qemu-count counts: the real game on
// SDL's dummy drivers with sound off (so the mixer's thread stays out of it), a
// virtual clock and a fixed seed, played by the test bot (tests/harness/bot.cpp).
//   frames heavy   level 8 with a full stack until 400 frames had 7+ bombs and 60+ drops
//   frames full    every bomb and drop slot in flight (128 and 256) at each frame's start
//   frames bot     a plain one-player game until the bot reaches level 8
// A game frame runs from one pacing sleep to the next; it is marked with
// fizzwick_frame_begin and fizzwick_frame_end for the counting plugin, and one
// line per marked frame goes to standard output: heavy, full or plain.
#include <SDL.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unistd.h>

#include "bot.h"
#include "frame/buttons.h"
#include "frame/settings.h"
#include "frame/setup.h"
#include "game/bombs.h"
#include "game/game.h"
#include "game/state.h"
#include "highscore/scorefile.h"

extern "C" {
__attribute__((noinline)) void fizzwick_frame_begin(int number) { asm volatile("" : : "r"(number) : "memory"); }
__attribute__((noinline)) void fizzwick_frame_end(int number) { asm volatile("" : : "r"(number) : "memory"); }
}

enum { SEED = 11, PACE_MS = 45, HEAVY_BOMBS = 7, HEAVY_DROPS = 60, HEAVY_BUCKETS = 3,
       HEAVY_FRAMES_WANTED = 400, FULL_FRAMES_WANTED = 40, FRAME_CAP = 20000 };

static Uint32 clock_ms;
static std::function<void(Uint32)> delay_hook;
static int marked;        // frames begun
static bool began_full;   // every slot was in flight when the open frame began

void harness_set_delay_hook(std::function<void(Uint32)> hook) { delay_hook = std::move(hook); }

static int alive_bombs()
{
    int n = 0;
    for (const Bomb &b : bombs)
        n += b.alive;
    return n;
}

static int alive_drops()
{
    int n = 0;
    for (const Drop &d : drops)
        n += d.alive;
    return n;
}

static const char *kind_of_frame()
{
    if (began_full)
        return "full";
    if (alive_bombs() >= HEAVY_BOMBS && alive_drops() >= HEAVY_DROPS && players[0].num_buckets == HEAVY_BUCKETS)
        return "heavy";
    return "plain";
}

extern "C" {
Uint32 __wrap_SDL_GetTicks(void) { return clock_ms; }

void __wrap_SDL_Delay(Uint32 ms)
{
    bool pacing = ms == PACE_MS;
    if (pacing && marked > 0) {
        fizzwick_frame_end(marked);
        puts(kind_of_frame());
    }
    clock_ms += ms;
    if (delay_hook)
        delay_hook(ms);
    if (pacing) {
        began_full = alive_bombs() == MAX_BOMBS && alive_drops() == MAX_DROPS;
        fizzwick_frame_begin(++marked);
    }
}
}

// Every slot in flight, high enough that no bomb is caught or lands and no drop
// leaves the field within the frame; renewed before every frame.
static void fill_pools()
{
    for (int i = 0; i < MAX_BOMBS; i++)
        bombs[i] = Bomb{1, 32 + (i % 16) * 35, 96 + (i / 16) * 28};
    for (int i = 0; i < MAX_DROPS; i++)
        drops[i] = Drop{1, 30, 40 + (i % 32) * 17, 140 + (i / 32) * 24, i % 5 - 2, -3};
}

int main(int argc, char **argv)
{
    const char *mode = argc == 2 ? argv[1] : "";
    if (strcmp(mode, "heavy") != 0 && strcmp(mode, "full") != 0 && strcmp(mode, "bot") != 0) {
        fprintf(stderr, "Usage: %s heavy|full|bot\n", argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(FIZZWICK_SOURCE_DIR) != 0) {
        perror(FIZZWICK_SOURCE_DIR);
        return 2;
    }
    set_default_settings();
    use_sound = 0;
    setup();
    srand(SEED);
    highscore = INT_MAX;  // out of reach: no name entry at the end
    bot_reset();
    bot_name = nullptr;
    static int heavy_seen, left;
    if (strcmp(mode, "bot") == 0) {
        bot_stop_at_level = 8;
        play_game(GAME_ONE_PLAYER, [](int) {}, true);
        return 0;
    }
    static bool full;
    full = strcmp(mode, "full") == 0;
    play_game(GAME_ONE_PLAYER, [](int frames) {
        players[0].level = 8;
        players[0].num_buckets = HEAVY_BUCKETS;
        if (full)
            fill_pools();
        heavy_seen += !full && alive_bombs() >= HEAVY_BOMBS && alive_drops() >= HEAVY_DROPS;
        int enough = full ? frames >= FULL_FRAMES_WANTED : heavy_seen >= HEAVY_FRAMES_WANTED;
        if (!left && (enough || frames >= FRAME_CAP)) {
            bot_button(BUTTON_R, 1);
            bot_button(BUTTON_R, 0);
            left = 1;
        }
    }, true);
    return 0;
}
