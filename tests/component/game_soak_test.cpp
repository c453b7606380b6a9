// The soak: the bot plays many whole games in all three modes while storms of random
// button presses and releases (numbers far outside the console's too) and quit events
// come in. No dirty rectangle may ever be refused; under the sanitizers nothing may
// leak; in a plain build the resident size after game 200 stays within 1 MB of that
// after game 10. FIZZWICK_SOAK_GAMES sets the number of games (default 200),
// FIZZWICK_SOAK_SEED the random sequence (default 1).
#include "harness.h"
#include "bot.h"
#include "frame/buttons.h"
#include "frame/draw.h"
#include "frame/screens.h"
#include "game/game.h"
#include <cstdlib>
#include <fstream>
#include <random>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif
#ifdef SOAK_UNDER_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

int from_environment(const char *name, int fallback)
{
    const char *text = getenv(name);
    int n = text ? atoi(text) : 0;
    return n > 0 ? n : fallback;
}

long resident_bytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// A burst of 1 to 12 presses and releases: mostly the game's own buttons, some any
// number an SDL joystick event can carry; leave (R, and the pause's quit on the
// stick press) only when may_leave.
void storm(std::mt19937 &rng, bool may_leave)
{
    int events = std::uniform_int_distribution<int>(1, 12)(rng);
    for (int i = 0; i < events; i++) {
        int button = rng() % 10 < 7 ? (int)(rng() % BUTTON_COUNT) : (int)(BUTTON_COUNT + rng() % (256 - BUTTON_COUNT));
        if ((button == BUTTON_R || button == BUTTON_STICK_PRESS) && !may_leave)
            continue;
        bot_button(button, (int)(rng() % 2));
    }
}

}  // namespace

TEST(Soak, ManyGamesInAllModesUnderButtonStorms)
{
    const int games = from_environment("FIZZWICK_SOAK_GAMES", 200);
    std::mt19937 rng((unsigned)from_environment("FIZZWICK_SOAK_SEED", 1));
    long refusals = 0;  // harness_reset starts the counter again for every game
    long resident_at_10 = 0, resident_at_200 = 0;
    long frames = 0;
    int quits = 0, overs = 0, first_refusal = 0;
    for (int g = 1; g <= games; g++) {
        harness_reset();
        bot_reset();
        const int mode = g % 3;           // one player, two players, versus in turn
        bot_miss = rng() % 3 == 0;      // some games are lost quickly
        // Most games run to their end; in some the storms may press leave, in some a quit comes.
        const bool may_leave = rng() % 6 == 0;
        const int quit_at = rng() % 6 == 0 ? (int)(1 + rng() % 2000) : 0;  // a sleep number
        int sleeps = 0;
        harness_set_delay_hook([&](Uint32) {
            // Every sleep: the game's frames, the pause, the explosion, the name entry.
            bot_step();
            if (rng() % 40 == 0)
                storm(rng, may_leave);
            if (++sleeps == quit_at)
                push_quit();
        });
        int result = game(mode);
        harness_set_delay_hook(nullptr);
        frames += bot_frames;
        quits += result == SCREEN_QUIT;
        overs += game_over;
        // A quit is never lost: the game ends with it, or (when it came after the
        // game's last read, in the name entry's closing wait) it waits for the next
        // screen. Where the storm may not press a way out (leave, or the pause's
        // quit), the game ends at game over and goes back to the title.
        const bool quit_pushed = quit_at > 0 && sleeps >= quit_at;
        SDL_Event pending;
        const bool quit_pending = SDL_PeepEvents(&pending, 1, SDL_PEEKEVENT, SDL_QUITMASK) == 1;
        if (quit_pushed) {
            EXPECT_TRUE(result == SCREEN_QUIT || quit_pending)
                << "game " << g << ": the quit at sleep " << quit_at << " was lost";
        } else {
            EXPECT_FALSE(quit_pending) << "game " << g;
            if (!may_leave) {
                EXPECT_EQ(result, SCREEN_BACK) << "game " << g;
                EXPECT_EQ(game_over, 1) << "game " << g << " ended before game over";
            }
        }
        refusals += dirty_refusals;
        if (dirty_refusals > 0 && first_refusal == 0)
            first_refusal = g;
        if (g == 10)
            resident_at_10 = resident_bytes();
        if (g == 200)
            resident_at_200 = resident_bytes();
    }
    printf("soak: %d games (%ld frames, %d played to game over, %d ended by a quit), %ld dirty rectangles refused\n",
           games, frames, overs, quits, refusals);
    EXPECT_EQ(refusals, 0) << "first in game " << first_refusal;
    if (games >= 200)
        printf("soak: resident %ld kB after game 10, %ld kB after game 200, %ld kB after game %d\n",
               resident_at_10 / 1024, resident_at_200 / 1024, resident_bytes() / 1024, games);
#ifdef SOAK_UNDER_ASAN
    // The sanitizers' own bookkeeping makes the resident size meaningless here.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found leaks (see above)";
#else
    if (games >= 200) {
        EXPECT_LE(resident_at_200 - resident_at_10, 1L << 20);
    }
#endif
}
