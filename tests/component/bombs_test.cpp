// Bombs and drops: the catch test and everything a catch does, the pools, the drops' flight.
#include <cstdlib>
#include <string>
#include <vector>

#include "game_fixtures.h"
#include "frame/dice.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/asset_paths.h"
#include "frame/display.h"
#include "game/bomber.h"
#include "game/bombs.h"
#include "game/game.h"
#include "game/state.h"
#include "highscore/scorefile.h"

namespace {

// One player in the middle of a wave, stack at x 200, no bomb or drop in the air,
// a best score of 500 to beat.
class BombsTest : public GameSceneTest {
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        frame = 1;
        players[0].x = players[1].x = 200;
        highscore = 500;
    }

    // A bomb in slot 0 that lands at y after this frame's fall.
    static void bomb_landing_at(int bx, int by)
    {
        bombs[0] = {1, bx, by - (2 * players[player].level + 2)};
    }
};

struct CatchCase {
    int bucket_width;
    int buckets;
    int bx, by;  // where the bomb is after the fall; the stack is at x 200
    int caught;
};

const CatchCase catch_cases[] = {
    // every bound is inclusive
    {2, 3, 168, 336, 1}, {2, 3, 167, 336, 0},   // left edge: stack x - 32
    {2, 3, 264, 336, 1}, {2, 3, 265, 336, 0},   // right edge: stack x + 64
    {1, 3, 232, 336, 1}, {1, 3, 233, 336, 0},   // hard buckets: stack x + 32
    {2, 3, 200, 335, 0},                        // just above the top row
    {2, 1, 200, 368, 1}, {2, 1, 200, 369, 0},   // bottom: 336 + 32 x buckets
    {2, 2, 200, 400, 1}, {2, 2, 200, 401, 0},
    {2, 3, 200, 432, 1}, {2, 3, 200, 433, 0},
};

TEST_F(BombsTest, CatchBoundsAreInclusive)
{
    for (const CatchCase &c : catch_cases) {
        SCOPED_TRACE("width " + std::to_string(c.bucket_width) + " buckets " + std::to_string(c.buckets) +
                     " bomb " + std::to_string(c.bx) + "," + std::to_string(c.by));
        width[0] = c.bucket_width;
        players[0].num_buckets = c.buckets;
        players[0].score = 0;
        clear_bombs();
        bomb_landing_at(c.bx, c.by);
        fall_bombs();
        EXPECT_EQ(bombs[0].alive, !c.caught);
        EXPECT_EQ(players[0].score, c.caught);
    }
}

TEST_F(BombsTest, LateCatchWithThreeBucketsScoresAndStillSetsOffTheMiss)
{
    width[0] = 2;
    bomb_landing_at(210, 432);
    bombs[1] = {1, 500, 200};  // another bomb elsewhere, untouched
    dice_seed(11);
    fall_bombs();
    EXPECT_EQ(bombs[0].alive, 0);
    EXPECT_EQ(players[0].score, 1);
    EXPECT_EQ(explode_the_bombs, 1);
    // The splash leaves from below the stack, y 448, around the bomb's centre; each
    // drop draws its offset, then its rise, then its life, and flies out by offset / 6.
    dice_seed(11);
    int thrown = 0;
    bool truncated = false;  // a negative offset whose speed rounds toward zero
    for (const Drop &d : drops) {
        if (!d.alive)
            continue;
        SCOPED_TRACE("drop " + std::to_string(thrown));
        thrown++;
        int c = dice_rand() % 32 - 16;
        int ym = -2 - dice_rand() % 6;
        int life = dice_rand() % 15 + 30;
        EXPECT_EQ(d.y, 448);
        EXPECT_EQ(d.x, 226 + c);
        EXPECT_EQ(d.xm, c / 6);
        truncated = truncated || (c < 0 && c % 6 != 0);
        EXPECT_EQ(d.ym, ym);
        EXPECT_EQ(d.life, life);
    }
    EXPECT_EQ(thrown, 8);
    EXPECT_TRUE(truncated) << "no offset showed rounding toward zero";
    // The splash is heard where it happened: p = 210 x 255 / 640 = 83.
    auto pans = mix_calls("Mix_SetPanning");
    ASSERT_FALSE(pans.empty());
    EXPECT_EQ(pans.back().channel, 1);
    EXPECT_EQ(pans.back().a, 255 - 83);
    EXPECT_EQ(pans.back().b, 83);
}

TEST_F(BombsTest, EachCatchScoresTheLevelWithThatLevelsSplash)
{
    for (int lv = 1; lv <= 8; lv++) {
        SCOPED_TRACE("level " + std::to_string(lv));
        players[0].level = lv;
        players[0].score = 100;
        mix_log_clear();
        bomb_landing_at(200, 352);
        fall_bombs();
        EXPECT_EQ(players[0].score, 100 + lv);
        auto plays = mix_calls("Mix_PlayChannelTimed");
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].sound, SND_SPLASH1 + lv - 1);
        EXPECT_EQ(plays[0].channel, 1);
    }
}

struct BonusCase {
    int score_before, buckets_before;
    int buckets_after, next_bonus;
};

const BonusCase bonus_cases[] = {
    {998, 2, 2, 1000},    // one short: nothing yet
    {999, 2, 3, 2000},    // 1000 reached
    {1999, 3, 3, 3000},   // full stack: the sound still plays, the threshold still moves
    {2999, 1, 2, 4000},
};

TEST_F(BombsTest, BonusBucketEveryThousandPoints)
{
    for (const BonusCase &c : bonus_cases) {
        SCOPED_TRACE("score " + std::to_string(c.score_before));
        players[0].score = c.score_before;
        players[0].one_up_score = c.score_before >= 1000 ? (c.score_before / 1000 + 1) * 1000 : 1000;
        players[0].num_buckets = c.buckets_before;
        highscore = 1000000;
        mix_log_clear();
        bomb_landing_at(200, 340);
        fall_bombs();
        EXPECT_EQ(players[0].num_buckets, c.buckets_after);
        EXPECT_EQ(players[0].one_up_score, c.next_bonus);
        EXPECT_EQ(plays_of(SND_ONEUP), c.next_bonus != 1000 ? 1 : 0);
    }
}

TEST_F(BombsTest, HighscoreSoundOnlyOnTheCatchThatFirstBeatsTheBest)
{
    highscore = 10;
    players[0].score = 9;
    int expected_flag[] = {0, 1, 1, 1};  // 10 ties, 11 beats, 12 and 13 keep beating
    for (int flag : expected_flag) {
        bomb_landing_at(200, 340);
        fall_bombs();
        EXPECT_EQ(players[0].have_highscore, flag) << "score " << players[0].score;
    }
    EXPECT_EQ(highscore, 13);
    EXPECT_EQ(plays_of(SND_HIGHSCORE), 1);
}

TEST_F(BombsTest, OvertakenPlayerKeepsTheFlagUntilTheirNextCatch)
{
    num_players = 2;
    players[1].num_buckets = 3;
    highscore = 20;
    players[0].score = 20;
    players[0].have_highscore = 1;
    players[1].score = 20;
    player = 1;
    bomb_landing_at(200, 340);
    fall_bombs();  // player 1 goes to 21, above the best
    EXPECT_EQ(players[1].have_highscore, 1);
    EXPECT_EQ(players[0].have_highscore, 1);
    player = 0;
    bomb_landing_at(200, 340);
    fall_bombs();  // player 0 reaches 21: not above the best of 21
    EXPECT_EQ(players[0].have_highscore, 0);
    EXPECT_EQ(highscore, 21);
}

TEST_F(BombsTest, FullPoolsAddNothingAndDrawNoRandomNumbers)
{
    for (int i = 0; i < MAX_BOMBS; i++)
        addbomb(32 + i);
    addbomb(999);
    for (const Bomb &b : bombs)
        EXPECT_NE(b.x, 999);
    for (int i = 0; i < MAX_DROPS; i++)
        adddrop(100, 100, 0);
    dice_seed(7);
    int next = dice_rand();
    dice_seed(7);
    adddrop(300, 300, 1);
    EXPECT_EQ(dice_rand(), next);
    for (const Drop &d : drops)
        EXPECT_NE(d.x, 300);
}

struct DropCase {
    int dx, dy, xm, ym, life;
    int alive_after;
};

const DropCase drop_cases[] = {
    {100, 430, 0, 9, 40, 1},   // to 439: still above the floor
    {100, 431, 0, 9, 40, 0},   // to 440: gone
    {33, 200, -2, -3, 40, 0},  // to 31: left of the field
    {34, 200, -2, -3, 40, 1},  // to 32
    {598, 200, 2, -3, 40, 0},  // to 600: right of the field
    {597, 200, 2, -3, 40, 1},  // to 599
    {300, 200, 0, -3, 1, 0},   // life runs out
};

TEST_F(BombsTest, DropsEndAtTheFloorTheWallsOrTheirLifetime)
{
    for (const DropCase &c : drop_cases) {
        SCOPED_TRACE("drop at " + std::to_string(c.dx) + "," + std::to_string(c.dy));
        clear_drops();
        drops[0] = {1, c.life, c.dx, c.dy, c.xm, c.ym};
        move_drops();
        EXPECT_EQ(drops[0].alive, c.alive_after);
        EXPECT_EQ(drops[0].ym, c.ym + 1);  // gravity after the move
    }
}

TEST_F(BombsTest, FuseRestartsEveryFifthFrameAndStopsWithTheLastBomb)
{
    bombs[0] = {1, 300, 200};
    no_active_bombs = 0;
    std::vector<int> played_in;
    for (frame = 1; frame <= 20; frame++) {
        if (frame == 7)
            harness_advance(harness_sound_length(SND_FUSE) + 1);  // the fuse has died out
        mix_log_clear();
        fuse_sound();
        for (const MixCall &c : mix_calls("Mix_PlayChannelTimed")) {
            EXPECT_EQ(c.sound, SND_FUSE);
            EXPECT_EQ(c.channel, 2);
            played_in.push_back(frame);
        }
    }
    // Restarted on every fifth frame; otherwise only when channel 2 has fallen silent.
    EXPECT_EQ(played_in, (std::vector<int>{1, 5, 7, 10, 15, 20}));
    no_active_bombs = 1;
    mix_log_clear();
    fuse_sound();
    auto halts = mix_calls("Mix_HaltChannel");
    ASSERT_EQ(halts.size(), 1u);
    EXPECT_EQ(halts[0].channel, 2);
}

struct DropLookCase {
    int xm, ym;
    int img;
};

const DropLookCase drop_looks[] = {
    {2, -1, IMG_DROP_RIGHT_UP}, {3, 0, IMG_DROP_RIGHT_DOWN},
    {1, -5, IMG_DROP_UP},       {-1, 0, IMG_DROP_DOWN}, {0, 4, IMG_DROP_DOWN},
    {-2, -3, IMG_DROP_LEFT_UP}, {-2, 1, IMG_DROP_LEFT_DOWN},
};

TEST_F(BombsTest, DropsAreDrawnByTheirDirection)
{
    for (const DropLookCase &c : drop_looks) {
        SCOPED_TRACE("xm " + std::to_string(c.xm) + " ym " + std::to_string(c.ym));
        my_fillrect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        clear_drops();
        drops[0] = {1, 30, 300, 200, c.xm, c.ym};
        num_rects = 0;
        draw_drops();
        EXPECT_EQ(off_drawn(c.img, 300, 200, screen_black()), 0);
        EXPECT_EQ(num_rects, 1);
    }
}

TEST_F(BombsTest, NeighbouringBombsFlickerOutOfStep)
{
    for (int f = 2; f <= 3; f++) {
        my_fillrect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        frame = f;
        bombs[0] = {1, 100, 200};
        bombs[1] = {1, 300, 200};
        draw_bombs();
        int plain = f % 2 == 0 ? 0 : 1;  // the slot showing IMG_BOMB0 this frame
        int lit = 1 - plain;
        EXPECT_EQ(off_drawn(IMG_BOMB0, bombs[plain].x, 200, screen_black()), 0) << "frame " << f;
        int lit_matches = 0;
        for (int img = IMG_BOMB1; img <= IMG_BOMB3; img++)
            lit_matches += off_drawn(img, bombs[lit].x, 200, screen_black()) == 0;
        EXPECT_EQ(lit_matches, 1) << "frame " << f;
    }
}

}  // namespace
