// The bomber and levels: wave lengths, cadence, the random walk, level rise and fall.
#include <cstdlib>
#include <set>
#include <string>

#include "game_fixtures.h"
#include "frame/asset_paths.h"
#include "frame/dice.h"
#include "frame/draw.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "game/bomber.h"
#include "game/bombs.h"
#include "game/game.h"
#include "game/state.h"

namespace {

// A one-player game as it starts, but with no level digit in flight: the tests
// look for the digit their own rise or fall sets off.
class BomberTest : public GameSceneTest {
protected:
    // The base SetUp() has to run first: it starts the game, and a flying_size cleared before it
    // could be set again.
    void SetUp() override
    {
        GameSceneTest::SetUp();
        flying_size = 0;
    }
};

// All three tables are indexed by level - 1, so level 1 reads entry 0.
const int wave_lengths[8] = {10, 20, 30, 40, 50, 75, 100, 150};
// Halving rounds down: level 6 has 75 bombs whole and 37 halved.
const int halved_waves[8] = {5, 10, 15, 20, 25, 37, 50, 75};
// The gaps do not shrink steadily with the level: level 2 drops every 8 frames, level 3 every 14.
const int frames_between_bombs[8] = {18, 8, 14, 6, 10, 4, 6, 2};

TEST_F(BomberTest, WaveLengthsWholeAndHalvedForEveryLevel)
{
    for (int lv = 1; lv <= 8; lv++) {
        for (int half = 0; half <= 1; half++) {
            SCOPED_TRACE("level " + std::to_string(lv) + " half " + std::to_string(half));
            reset_bomber();
            players[0].level = lv;
            players[0].half_level = half;
            // A nonzero count, so that the 0 expected below can only come from start_wave().
            frame = 17;
            start_wave(1);
            EXPECT_EQ(wave.bombs_left, half ? halved_waves[lv - 1] : wave_lengths[lv - 1]);
            // Starting a wave uses up the halving, so it applies to one wave only.
            EXPECT_EQ(players[0].half_level, 0);
            EXPECT_EQ(bomber.go, 1);
            EXPECT_EQ(frame, 0);
            EXPECT_EQ(bomber.happy, 0);
        }
    }
}

TEST_F(BomberTest, NoWaveWithoutFireOrWhileBombsFallOrWithoutBuckets)
{
    start_wave(0);
    EXPECT_EQ(bomber.go, 0);
    // 0 means that bombs are still falling. The flag goes back to 1 before the bucket check, so
    // that each refusal has a single cause.
    no_active_bombs = 0;
    start_wave(1);
    EXPECT_EQ(bomber.go, 0);
    no_active_bombs = 1;
    players[0].num_buckets = players[1].num_buckets = 0;
    start_wave(1);
    EXPECT_EQ(bomber.go, 0);
}

TEST_F(BomberTest, FramesBetweenBombsForEveryLevel)
{
    for (int lv = 1; lv <= 8; lv++) {
        SCOPED_TRACE("level " + std::to_string(lv));
        reset_bomber();
        clear_bombs();
        players[0].level = lv;
        start_wave(1);
        std::vector<int> drops_at;
        // The loop has no start value because start_wave() has just set the shared frame counter
        // to 0. A drop is recognised by bombs_left going down. At level 1 the ten bombs leave at
        // frames 0, 18, 36 and so on up to 162, all within the 200 frames.
        for (; frame < 200; frame++) {
            int before = wave.bombs_left;
            drop_bombs();
            if (wave.bombs_left < before)
                drops_at.push_back(frame);
            clear_bombs();  // keep the pool from filling
        }
        // Stops the test here if there are too few drops, since drops_at[0] is read next and the
        // gaps need neighbours to compare.
        ASSERT_GE(drops_at.size(), 3u);
        EXPECT_EQ(drops_at[0], 0);  // the first bomb leaves in the frame of the fire press
        for (size_t i = 1; i < drops_at.size(); i++)
            EXPECT_EQ(drops_at[i] - drops_at[i - 1], frames_between_bombs[lv - 1]);
    }
}

TEST_F(BomberTest, SevenSpeedsAndHoldTimesPerLevel)
{
    dice_seed(12345);
    for (int lv = 1; lv <= 8; lv++) {
        SCOPED_TRACE("level " + std::to_string(lv));
        players[0].level = lv;
        bomber.go = 1;
        // A bomb left to drop keeps the random walk going; with none left the bomber stands still.
        wave.bombs_left = 1;
        std::set<int> speeds, times;
        for (int i = 0; i < 3000; i++) {
            // Back to mid-screen for each draw, so that no wall cuts a move short or forces a
            // choice of its own.
            bomber.x = 300;
            bomber.xm_time = 1;  // a new choice in this move
            move_bomber();
            speeds.insert(bomber.xm);
            times.insert(bomber.xm_time);
        }
        std::set<int> expected;
        // Zero is left out, so the bomber never picks standing still, and left reaches one step
        // further than right. Level 3 gives -24, -18, -12, -6, 6, 12 and 18.
        for (int k : {-4, -3, -2, -1, 1, 2, 3})
            expected.insert(2 * lv * k);
        EXPECT_EQ(speeds, expected);
        EXPECT_EQ(*times.begin(), 5);
        EXPECT_EQ(*times.rbegin(), 10 * lv + 4);
        // With the smallest and largest value fixed above, this count proves there are no gaps:
        // level 1 holds for 5 to 14 moves, which is 10 different times.
        EXPECT_EQ(times.size(), (size_t)(10 * lv));
    }
}

TEST_F(BomberTest, KeepsItsSpeedForItsHoldTimeThenStandsWhenTheWaveIsDropped)
{
    players[0].level = 3;
    bomber.go = 1;
    wave.bombs_left = 5;
    bomber.x = 300;
    bomber.xm = 6;
    // Three moves use the hold time down to 1 without reaching a new choice, so x goes from 300 to
    // 318 in steps of 6.
    bomber.xm_time = 4;
    for (int i = 0; i < 3; i++)
        move_bomber();
    EXPECT_EQ(bomber.x, 318);
    EXPECT_EQ(bomber.xm_time, 1);
    wave.bombs_left = 0;
    move_bomber();
    EXPECT_EQ(bomber.x, 318);
}

TEST_F(BomberTest, PinnedAtAWallUntilASpeedLeadsAway)
{
    players[0].level = 8;
    bomber.go = 1;
    wave.bombs_left = 10;
    // The new speed is random, so seeds are tried until one points at the wall again. The test
    // returns at the first such seed.
    for (int seed = 1; seed < 200; seed++) {
        dice_seed(seed);
        bomber.x = 40;
        bomber.xm = -16;
        bomber.xm_time = 30;
        move_bomber();
        // 40 - 16 would be 24, which is clamped to the left limit of 32.
        ASSERT_EQ(bomber.x, 32);
        ASSERT_GE(bomber.xm_time, 5);  // reaching the wall chose a new speed at once
        if (bomber.xm < 0) {
            int chosen = bomber.xm_time;
            move_bomber();  // pointing at the wall again: stays, chooses again
            EXPECT_EQ(bomber.x, 32);
            // A plain countdown would leave chosen - 1; any other value shows that a new hold time
            // was drawn.
            EXPECT_NE(bomber.xm_time, chosen - 1);
            return;
        }
    }
    FAIL() << "no seed gave a speed towards the wall";
}

TEST_F(BomberTest, LevelRisesToEightAndLevel8SoundsOnlyOnce)
{
    players[0].level = 7;
    const int expected_size[] = {1, 0, 0};  // only the rise to 8 shows its digit
    for (int n = 0; n < 3; n++) {
        SCOPED_TRACE("wave " + std::to_string(n));
        // Cleared on each pass, so that a digit from an earlier wave is not taken for a new one.
        flying_size = 0;
        bomber.go = 1;
        wave.bombs_left = 0;
        end_wave();
        EXPECT_EQ(bomber.go, 0);
        EXPECT_EQ(players[0].level, 8);
        EXPECT_EQ(flying_size, expected_size[n]);
    }
    EXPECT_EQ(plays_of(SND_LEVEL8), 1);
    EXPECT_EQ(players[0].past_level_8, 1);
    auto plays = mix_calls("Mix_PlayChannelTimed");
    // Counts the plays of all three waves together, so the two waves that end at level 8 must be
    // silent.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].channel, 3);
}

TEST_F(BomberTest, WaveDoesNotEndWhileBombsFallOrRemain)
{
    bomber.go = 1;
    wave.bombs_left = 1;
    end_wave();
    EXPECT_EQ(bomber.go, 1);
    // Now the wave is fully dropped, but bombs in the air still hold back its end and the level
    // rise.
    wave.bombs_left = 0;
    no_active_bombs = 0;
    end_wave();
    EXPECT_EQ(bomber.go, 1);
    EXPECT_EQ(players[0].level, 1);
}

TEST_F(BomberTest, MissLowersTheLevelAndHalvesTheNextWaveButNotAtLevel1)
{
    players[0].level = 6;
    lower_level();
    EXPECT_EQ(players[0].level, 5);
    EXPECT_EQ(flying_size, 20);
    start_wave(1);
    // Level 5 has 50 bombs, halved to 25 by the miss.
    EXPECT_EQ(wave.bombs_left, 25);
    wave.bombs_left = 0;
    end_wave();  // all 25 caught
    EXPECT_EQ(players[0].level, 6);
    reset_bomber();
    start_wave(1);
    // The halving was spent on the previous wave, so level 6 is back to its whole 75.
    EXPECT_EQ(wave.bombs_left, 75);

    // Level 1 is the floor: a miss there neither lowers the level, halves the next wave nor shows
    // a digit.
    players[0].level = 1;
    flying_size = 0;
    players[0].half_level = 0;
    lower_level();
    EXPECT_EQ(players[0].level, 1);
    EXPECT_EQ(players[0].half_level, 0);
    EXPECT_EQ(flying_size, 0);
}

TEST_F(BomberTest, FlyingNumberGrowsAfterARiseAndShrinksAfterAMiss)
{
    flying_size = 1;
    // half_level picks the direction: 0 grows the number, 1 shrinks it. The limit of 50 steps
    // keeps a number that never ends from hanging the test.
    players[0].half_level = 0;
    int steps = 0;
    while (flying_size != 0 && steps < 50) {
        erase_flying_number();
        steps++;
    }
    EXPECT_EQ(steps, 20);  // sizes 2 to 20, then gone
    flying_size = 20;
    players[0].half_level = 1;
    steps = 0;
    while (flying_size != 0 && steps < 50) {
        erase_flying_number();
        steps++;
    }
    EXPECT_EQ(steps, 20);  // sizes 19 to 1, then gone
    flying_size = 5;
    // Once the game is over the number is frozen at its size.
    game_over = 1;
    erase_flying_number();
    EXPECT_EQ(flying_size, 5);
}

struct FaceCase {
    int points, happy, versus;
    int face;
};

// Outside versus, a score from 10000 up overrides the mood; 9999 and 10000 test both sides of that
// limit.
const FaceCase face_cases[] = {
    {0, 1, 0, IMG_BOMBER_HAPPY},
    {0, 0, 0, IMG_BOMBER_SAD},
    {9999, 0, 0, IMG_BOMBER_SAD},
    {10000, 0, 0, IMG_BOMBER_AMAZED},
    {10000, 1, 0, IMG_BOMBER_AMAZED},
    {10000, 0, 1, IMG_BOMBER_SAD},    // never amazed in versus
    {50000, 1, 1, IMG_BOMBER_HAPPY},
};

TEST_F(BomberTest, FaceFollowsScoreMoodAndMode)
{
    for (const FaceCase &c : face_cases) {
        SCOPED_TRACE("score " + std::to_string(c.points) + " versus " + std::to_string(c.versus));
        players[0].score = c.points;
        vs_mode = c.versus;
        EXPECT_EQ(bomber_face(c.happy), c.face);
    }
}

struct HoldCase {
    int happy, go;
    int face, holds_bomb;
};

const HoldCase hold_cases[] = {
    {0, 0, IMG_BOMBER_SAD, 1},    // between waves: sad, the next wave's first bomb in hand
    {0, 1, IMG_BOMBER_SAD, 0},    // a wave runs
    {1, 0, IMG_BOMBER_HAPPY, 0},  // game start and game over
};

TEST_F(BomberTest, DrawnAt67WithTheNextBombHeldBetweenWaves)
{
    for (const HoldCase &c : hold_cases) {
        SCOPED_TRACE("happy " + std::to_string(c.happy) + " go " + std::to_string(c.go));
        // Blanks the screen, so that a bomb drawn for the previous case cannot pass for one held
        // now.
        my_fillrect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        bomber.x = 200;
        bomber.happy = c.happy;
        bomber.go = c.go;
        num_rects = 0;
        draw_bomber();
        ASSERT_EQ(num_rects, 1);  // the held bomb lies inside the bomber's rectangle
        EXPECT_EQ(rects[0].x, 200);
        EXPECT_EQ(rects[0].y, 67);
        EXPECT_EQ(rects[0].w, 32);
        EXPECT_EQ(rects[0].h, 64);
        EXPECT_EQ(off_surface(images[c.face], 0, 0, 32, 32, 200, 67), 0);  // the face, above the hands
        // The bomb is looked for 32 pixels below the bomber's top, 67 + 32 = 99. In the cases
        // without a bomb the pixels there must differ from its image.
        EXPECT_EQ(off_drawn(IMG_BOMB0, 200, 99) == 0, c.holds_bomb == 1);
    }
}

}  // namespace
