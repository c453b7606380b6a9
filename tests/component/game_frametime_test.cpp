// How much of the 45 ms frame the game's own work takes at level 8, with the bot
// playing: from the end of one pacing sleep to the start of the next (the bot's
// own thinking is left out). Prints the figures; fails if a frame could not keep
// the pace (33 ms or more of work) or a normal frame came near the rectangle list's size.
//   build/tests/fizzwick_tests --gtest_filter=GameFrameTime.*
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "harness.h"
#include "frame/buttons.h"
#include "bot.h"
#include "frame/draw.h"
#include "game/game.h"
#include "game/state.h"
#include "highscore/scorefile.h"

namespace {

double now_us()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

struct Sample {
    double work_us;
    int rect_count;
    long pixel_count;
};

TEST(GameFrameTime, LevelEightWithTheBot)
{
    harness_reset();
    bot_reset();
    bot_name = nullptr;
    bot_leave_at_game_over = 0;
    highscore = 1 << 30;
    srand(8);
    harness_set_time_limit(4u * 3600 * 1000);

    static std::vector<Sample> samples;
    static double resumed;
    static bool other_sleep;
    samples.clear();
    resumed = -1;
    other_sleep = false;
    harness_set_delay_hook([](Uint32 ms) {
        if (ms != 45) {
            other_sleep = true;  // an explosion: not a plain frame
            return;
        }
        double t = now_us();
        if (resumed >= 0 && !other_sleep && players[0].level == 8)
            samples.push_back({t - resumed, rects_pushed, pixels_pushed});
        other_sleep = false;
        // Fixture: stay at level 8 with buckets to spare, for 3000 measured frames.
        players[0].level = 8;
        if (players[0].num_buckets < 2)
            players[0].num_buckets = 3;
        if (samples.size() >= 3000)
            push_press(BUTTON_R);
        else
            bot_step();
        resumed = now_us();
    });
    game(0);
    harness_set_delay_hook(nullptr);

    ASSERT_GE(samples.size(), 3000u);
    std::vector<double> work;
    std::vector<int> counts;
    std::vector<long> pixels;
    for (const Sample &s : samples) {
        work.push_back(s.work_us);
        counts.push_back(s.rect_count);
        pixels.push_back(s.pixel_count);
    }
    std::sort(work.begin(), work.end());
    std::sort(counts.begin(), counts.end());
    std::sort(pixels.begin(), pixels.end());
    size_t mid = work.size() / 2;
    printf("frames measured: %zu\n", work.size());
    printf("work per frame: median %.0f us (%.2f%% of 45 ms), worst %.0f us (%.2f%%)\n",
           work[mid], work[mid] / 450, work.back(), work.back() / 450);
    printf("rectangles pushed: median %d, worst %d\n", counts[mid], counts.back());
    printf("pixels pushed: median %ld, worst %ld (the screen has 307200)\n", pixels[mid], pixels.back());
    EXPECT_LT(work.back(), 33000.0);
    EXPECT_LT(counts.back(), MAX_RECTS / 2);
    EXPECT_EQ(dirty_refusals, 0);  // no sprite lost its rectangle
}

}  // namespace
