// Controls and buckets: the direction flags, the stack's movement and limits,
// its erase area and its three-phase animation in both widths and colours.
#include <string>

#include "harness.h"
#include "frame/asset_paths.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/display.h"
#include "game/buckets.h"
#include "game/game.h"
#include "game/state.h"

namespace {

class BucketsTest : public HarnessTest {
protected:
    void SetUp() override
    {
        HarnessTest::SetUp();
        player = 0;
        left_down = right_down = 0;
        players[0].x = players[1].x = players[0].old_x = players[1].old_x = 32;
        players[0].num_buckets = players[1].num_buckets = 3;
        width[0] = width[1] = 2;
        num_rects = 0;
    }
};

struct MoveCase {
    int bucket_width, from, left, right;
    int to;
};

const MoveCase move_cases[] = {
    {2, 300, 1, 0, 276},
    {2, 300, 0, 1, 324},
    {2, 300, 1, 1, 300},  // both held: the stack stays
    {2, 300, 0, 0, 300},
    {2, 40, 1, 0, 32},    // left wall
    {2, 530, 0, 1, 544},  // right edge at 608 with normal buckets
    {1, 560, 0, 1, 576},  // and with hard ones
    {1, 544, 0, 1, 568},
};

TEST_F(BucketsTest, StackMoves24WithinTheField)
{
    for (const MoveCase &c : move_cases) {
        SCOPED_TRACE("width " + std::to_string(c.bucket_width) + " from " + std::to_string(c.from));
        width[0] = c.bucket_width;
        players[0].x = c.from;
        left_down = c.left;
        right_down = c.right;
        move_buckets();
        EXPECT_EQ(players[0].x, c.to);
    }
}

TEST_F(BucketsTest, AnyReleaseClearsTheDirectionHoweverManyAreHeld)
{
    bucket_button(1, 1);
    bucket_button(3, 1);
    bucket_button(2, 0);  // one of them let go
    EXPECT_EQ(left_down, 0);
    bucket_button(5, 1);
    bucket_button(7, 0);
    EXPECT_EQ(right_down, 0);
    for (int b : {0, 4, 8, 13}) {
        EXPECT_EQ(bucket_button(b, 1), 0);
        EXPECT_EQ(left_down + right_down, 0);
    }
}

TEST_F(BucketsTest, EraseCoversTheWholeNormalStackAreaAtTheOldPlace)
{
    width[0] = 1;
    players[0].num_buckets = 1;
    players[0].old_x = 100;
    players[0].x = 124;
    erase_buckets();
    ASSERT_EQ(num_rects, 1);
    EXPECT_EQ(rects[0].x, 100);
    EXPECT_EQ(rects[0].y, 352);
    EXPECT_EQ(rects[0].w, 64);
    EXPECT_EQ(rects[0].h, 96);
    EXPECT_EQ(players[0].old_x, 124);
}

// The stack drawn over its erase area in the same frame goes out with that area,
// unless their bounding box would push more pixels than the two.
TEST_F(BucketsTest, TheStackDrawnOverItsEraseAreaGoesOutWithIt)
{
    struct Case {
        int width, buckets, old_x, x;
        int count;       // rectangles pushed
        SDL_Rect pushed; // the first
    };
    const Case cases[] = {
        {2, 3, 200, 200, 1, {200, 352, 64, 96}},  // standing: the rows lie inside
        {2, 3, 200, 224, 1, {200, 352, 88, 96}},  // a step right
        {1, 3, 200, 224, 1, {200, 352, 64, 96}},  // small buckets, a step right: still inside
        {1, 2, 200, 176, 3, {200, 352, 64, 96}},  // small, a step left: the box would be larger
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.old_x) + " to " + std::to_string(c.x));
        clear_rects();
        width[0] = c.width;
        players[0].num_buckets = c.buckets;
        players[0].old_x = c.old_x;
        players[0].x = c.x;
        erase_buckets();
        draw_buckets();
        ASSERT_EQ(num_rects, c.count);
        EXPECT_EQ(rects[0].x, c.pushed.x);
        EXPECT_EQ(rects[0].y, c.pushed.y);
        EXPECT_EQ(rects[0].w, c.pushed.w);
        EXPECT_EQ(rects[0].h, c.pushed.h);
    }
}

TEST_F(BucketsTest, EachRowRunsOnePhaseAheadInThePlayersColourAndWidth)
{
    const int first[2][2] = {{IMG_SMALL_BUCKET1, IMG_SMALL_BUCKET1_RED}, {IMG_BUCKET1, IMG_BUCKET1_RED}};
    for (int w = 1; w <= 2; w++) {
        for (int p = 0; p < 2; p++) {
            for (int f : {0, 3, 7}) {
                SCOPED_TRACE("width " + std::to_string(w) + " player " + std::to_string(p) + " frame " +
                             std::to_string(f));
                player = p;
                width[p] = w;
                players[p].x = 200;
                frame = f;
                num_rects = 0;
                my_fillrect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
                draw_buckets();
                ASSERT_EQ(num_rects, 3);
                for (int i = 0; i < 3; i++) {
                    EXPECT_EQ(off_drawn(first[w - 1][p] + (f / 3 + i) % 3, 200, 352 + 32 * i, screen_black()), 0) << "row " << i;
                    if (w == 2) {  // (the third small phase is the second picture again)
                        EXPECT_GT(off_drawn(first[w - 1][p] + (f / 3 + i + 1) % 3, 200, 352 + 32 * i, screen_black()), 0)
                            << "the phases look alike: the check above proves nothing";
                    }
                    EXPECT_EQ(rects[i].w, 32 * w);
                    EXPECT_EQ(rects[i].y, 352 + 32 * i);
                }
            }
        }
    }
    players[0].num_buckets = 0;
    player = 0;
    num_rects = 0;
    draw_buckets();
    EXPECT_EQ(num_rects, 0);  // after game over nothing is drawn
}

}  // namespace
