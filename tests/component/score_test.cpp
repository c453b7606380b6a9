// The score field, the high-score marker and the flying level number.
#include <cstdio>
#include <cstring>
#include <string>

#include "game_fixtures.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "game/score.h"
#include "highscore/scorefile.h"

namespace {

class ScoreTest : public GameSceneTest {};

struct FieldCase {
    int value;
    int who;
    const char *cells;  // what the six cells show, blank for the backdrop
};

const FieldCase field_cases[] = {
    {0, 0, "     0"},
    {7, 1, "     7"},
    {123456, 0, "123456"},
    {987654, 1, "987654"},
    {40302, 0, " 40302"},
    {1234567, 0, "123456"},  // seven digits: the last one is not shown
};

TEST_F(ScoreTest, FieldShowsEachCellInThePlayersDigits)
{
    for (const FieldCase &c : field_cases) {
        SCOPED_TRACE("score " + std::to_string(c.value) + " player " + std::to_string(c.who));
        drawscore(888888, 1 - c.who);  // every cell busy, in the other colour
        num_rects = 0;
        drawscore(c.value, c.who);
        for (int p = 0; p < 6; p++) {
            SCOPED_TRACE("cell " + std::to_string(p));
            int cx = 416 + 32 * p;
            if (c.cells[p] == ' ')
                EXPECT_EQ(off_backdrop(cx, 2, 32, 32), 0);
            else
                EXPECT_EQ(off_sprite(IMG_NUMBER_0 + (c.cells[p] - '0') + 10 * c.who, cx, 2), 0);
        }
        ASSERT_EQ(num_rects, 2);
        EXPECT_TRUE(same_rect(rects[0], 416, 2, 192, 32));
    }
}

TEST_F(ScoreTest, RedAndPlainDigitsDiffer)
{
    // Otherwise the test above could not tell the players apart.
    for (int d = 0; d < 10; d++) {
        drawscore(d, 0);
        EXPECT_GT(off_sprite(IMG_NUMBER_0_RED + d, 416 + 160, 2), 0) << "digit " << d;
    }
}

TEST_F(ScoreTest, MarkerShowsOnlyAboveTheBestScore)
{
    SDL_Surface *marker = images[IMG_GAME_HIGHSCORE];
    const int mx = 416 - marker->w;
    const struct {
        int value;
        bool shown;
    } cases[] = {{499, false}, {500, false}, {501, true}, {0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.value));
        SDL_Rect whole = {0, 0, 640, 480};
        erase(whole);
        drawscore(100000, 0);  // marker on
        num_rects = 0;
        drawscore(c.value, 0);
        ASSERT_EQ(num_rects, 2);
        EXPECT_TRUE(same_rect(rects[1], mx, 2, marker->w, marker->h));
        EXPECT_EQ(rects[1].x + rects[1].w, 416);
        if (c.shown)
            EXPECT_EQ(off_sprite(IMG_GAME_HIGHSCORE, mx, 2), 0);
        else
            EXPECT_EQ(off_backdrop(mx, 2, marker->w, marker->h), 0);
    }
}

// The bounding box of the rects added since num_rects was 0.
SDL_Rect added_bounds()
{
    int left = 640, top = 480, right = 0, bottom = 0;
    for (int i = 0; i < num_rects; i++) {
        left = std::min(left, (int)rects[i].x);
        top = std::min(top, (int)rects[i].y);
        right = std::max(right, rects[i].x + rects[i].w);
        bottom = std::max(bottom, rects[i].y + rects[i].h);
    }
    SDL_Rect r = {(Sint16)left, (Sint16)top, (Uint16)(right - left), (Uint16)(bottom - top)};
    return r;
}

TEST_F(ScoreTest, FlyingNumberAreaAtTheSmallestAndLargestSize)
{
    const struct {
        int size;
        SDL_Rect figure;  // covered by the seven bars of an 8
        SDL_Rect erased;
    } cases[] = {
        {1, {315, 230, 12, 22}, {315, 230, 15, 22}},
        {20, {220, 40, 240, 440}, {220, 40, 300, 440}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        num_rects = 0;
        draw_flying_numbers(7, c.size, 255, 255, 255);
        EXPECT_EQ(num_rects, 7);
        SDL_Rect box = added_bounds();
        EXPECT_TRUE(same_rect(box, c.figure.x, c.figure.y, c.figure.w, c.figure.h))
            << box.x << "," << box.y << " " << box.w << "x" << box.h;

        num_rects = 0;
        erase_flying_numbers(c.size);
        ASSERT_EQ(num_rects, 1);
        EXPECT_TRUE(same_rect(rects[0], c.erased.x, c.erased.y, c.erased.w, c.erased.h));
        EXPECT_EQ(off_backdrop(c.erased.x, c.erased.y, c.erased.w, c.erased.h), 0);
    }
}

TEST_F(ScoreTest, FlyingNumberFillsAreClippedToTheScreen)
{
    // At size 22 the bottom bar runs from y 460 to 504.
    num_rects = 0;
    draw_flying_numbers(7, 22, 255, 0, 0);
    ASSERT_EQ(num_rects, 7);
    for (int i = 0; i < num_rects; i++)
        EXPECT_LE(rects[i].y + rects[i].h, 480) << "rect " << i;
    EXPECT_TRUE(same_rect(rects[6], 210, 460, 176, 20));
    EXPECT_TRUE(pixel_is(300, 479, 255, 0, 0));
}

TEST_F(ScoreTest, FlyingNumberSegmentsFollowTheLayouts)
{
    const int s = 10;
    // Centre of each bar at size s.
    const int probe[7][2] = {
        {320 - s, 240 - 9 * s},  {320 - 4 * s, 240 - 6 * s}, {320 + 6 * s, 240 - 6 * s},
        {320 - s, 240 + s},      {320 - 4 * s, 240 + 4 * s}, {320 + 6 * s, 240 + 4 * s},
        {320 - s, 240 + 11 * s},
    };
    const char *lit[8] = {"..#..#.", "#.###.#", "#.##.##", ".###.#.",
                          "##.#.##", "##.####", "#.#..#.", "#######"};
    const Uint32 colour = SDL_MapRGB(screen->format, 200, 100, 50);
    for (int row = 0; row < 8; row++) {
        SCOPED_TRACE("digit " + std::to_string(row + 1));
        erase_flying_numbers(s);
        num_rects = 0;
        // Only the low 8 bits of each component count.
        draw_flying_numbers(row, s, 256 + 200, 100, 512 + 50);
        int lit_count = 0;
        for (int k = 0; k < 7; k++) {
            int px = probe[k][0], py = probe[k][1];
            if (lit[row][k] == '#') {
                lit_count++;
                EXPECT_EQ(pixel_raw(px, py), colour) << "segment " << k;
            } else {
                EXPECT_EQ(off_backdrop(px, py, 1, 1), 0) << "segment " << k;
            }
        }
        EXPECT_EQ(num_rects, lit_count);
        // The bars do not meet: the 2s gap right of the top bar stays clear.
        EXPECT_EQ(off_backdrop(320 + 3 * s, 240 - 10 * s, 2 * s, 2 * s), 0);
    }
}

TEST_F(ScoreTest, FlyingNumberOverTheScoreField)
{
    // Both drawn over the picture backdrop, as in play; look-flying-number.png.
    SDL_Rect whole = {0, 0, 640, 480};
    zen = 0;
    erase(whole);
    drawscore(4711, 1);
    draw_flying_numbers(4, 14, 255, 200, 140);
    EXPECT_TRUE(pixel_is(320 - 5 * 14 + 3, 240 - 10 * 14 + 3, 255, 200, 140));
    look("look-flying-number.png");
}

}  // namespace
