// The dirty list over 3000 frames at level 8 with the bot playing: no normal frame
// comes near the list's size and no rectangle is refused. Prints the counts; the
// time a frame takes is the benchmark's business (bench/), not a test's.
//   build/tests/fizzwick_tests --gtest_filter=GameDirtyList.*
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "harness.h"
#include "frame/dice.h"
#include "frame/buttons.h"
#include "bot.h"
#include "frame/draw.h"
#include "game/game.h"
#include "game/state.h"
#include "highscore/scorefile.h"

namespace {

struct Sample {
    int rect_count;
    long pixel_count;
};

TEST(GameDirtyList, LevelEightWithTheBot)
{
    harness_reset();
    bot_reset();
    bot_name = nullptr;
    bot_leave_at_game_over = 0;
    highscore = 1 << 30;
    dice_seed(8);
    harness_set_time_limit(4u * 3600 * 1000);

    static std::vector<Sample> samples;
    static bool started, other_sleep;
    samples.clear();
    started = false;
    other_sleep = false;
    harness_set_delay_hook([](Uint32 ms) {
        if (ms != 45) {
            other_sleep = true;  // an explosion: not a plain frame
            return;
        }
        if (started && !other_sleep && players[0].level == 8)
            samples.push_back({rects_pushed, pixels_pushed});
        other_sleep = false;
        // Fixture: stay at level 8 with buckets to spare, for 3000 measured frames.
        players[0].level = 8;
        if (players[0].num_buckets < 2)
            players[0].num_buckets = 3;
        if (samples.size() >= 3000)
            push_press(BUTTON_R);
        else
            bot_step();
        started = true;
    });
    game(GAME_ONE_PLAYER);
    harness_set_delay_hook(nullptr);

    ASSERT_GE(samples.size(), 3000u);
    std::vector<int> counts;
    std::vector<long> pixels;
    for (const Sample &s : samples) {
        counts.push_back(s.rect_count);
        pixels.push_back(s.pixel_count);
    }
    std::sort(counts.begin(), counts.end());
    std::sort(pixels.begin(), pixels.end());
    size_t mid = counts.size() / 2;
    printf("frames measured: %zu\n", counts.size());
    printf("rectangles pushed: median %d, worst %d\n", counts[mid], counts.back());
    printf("pixels pushed: median %ld, worst %ld (the screen has 307200)\n", pixels[mid], pixels.back());
    EXPECT_LT(counts.back(), MAX_RECTS / 2);
    EXPECT_EQ(dirty_refusals, 0);  // no sprite lost its rectangle
}

}  // namespace
