// The game's dice: glibc's rand for glibc's seeds, and the same numbers on every
// build (the ARM builds run this under qemu, the browser test holds the page to
// the same sequence).
#include <cstdlib>
#include <gtest/gtest.h>

#include "frame/dice.h"

namespace {

TEST(DiceTest, TwelveThousandThreeHundredFortyFiveGivesGlibcsSequenceOnEveryBuild)
{
    dice_seed(12345);
    const int want[] = {71, 21, 109, 59, 97, 80};
    for (int w : want)
        EXPECT_EQ(dice_rand() % 128, w);
}

#ifdef __GLIBC__
// Zero (which glibc takes as 1), small seeds, a tick count, and seeds with the top
// bit set, whose words glibc works out as negative numbers.
TEST(DiceTest, DrawsWhatGlibcsRandDrawsForTheSameSeed)
{
    const unsigned seeds[] = {0, 1, 2, 7, 12345, 20261222, 0x7fffffffu, 0x80000000u, 0xdeadbeefu, 0xffffffffu};
    for (unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        srandom(seed);
        dice_seed(seed);
        for (int i = 0; i < 1000; i++)
            ASSERT_EQ(dice_rand(), rand()) << "draw " << i;
    }
}
#endif

// A replay restores the state it kept: the copy draws on as the original does.
TEST(DiceTest, AKeptStateDrawsOnTheSame)
{
    dice_seed(99);
    for (int i = 0; i < 40; i++)
        dice_rand();
    Dice kept = dice;
    int next[5];
    for (int &n : next)
        n = dice_rand();
    dice_seed(1);
    dice = kept;
    for (int n : next)
        EXPECT_EQ(dice_rand(), n);
}

}  // namespace
