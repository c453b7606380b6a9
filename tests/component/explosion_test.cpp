// The missed-bomb explosion: order, sound and panning, timing, the flash, and
// the scene redrawn one bucket shorter.
#include <string>
#include <vector>

#include "game_fixtures.h"
#include "frame/buttons.h"
#include "frame/assets.h"
#include "frame/platform.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "game/bomber.h"
#include "game/bombs.h"
#include "game/explosion.h"
#include "game/game.h"
#include "game/state.h"
#include "highscore/scorefile.h"
#include "sound/sound.h"

namespace {

// Each test puts bombs straight into the global slots, installs a hook that runs at every sleep of
// explodebombs(), and calls it once per scene. The hook is the only view into the middle of the
// sequence, since the call returns only when the sequence is over; what is left on screen, in the
// dirty list and in the mixer log is checked afterwards. The off_ helpers give 0 when the picture
// matches.
class ExplosionTest : public GameSceneTest {
protected:
    // The base fixture runs first, so the values below are the ones that stand. Both players get
    // the same stack, which lets a test switch player without further setup.
    void SetUp() override
    {
        GameSceneTest::SetUp();
        frame = 7;  // frame / 3 = 2: the top bucket shows the third image
        bomber.x = 300;
        highscore = 500;
        for (int p = 0; p < 2; p++) {
            players[p].score = 120;
            players[p].x = 96;
            width[p] = 2;
            players[p].num_buckets = 3;
        }
    }

    static void put_bomb(int slot, int bx, int by)
    {
        bombs[slot].alive = 1;
        bombs[slot].x = bx;
        bombs[slot].y = by;
    }

    // Which of the given slots are still alive, as a string of 0 and 1.
    static std::string alive(const std::vector<int> &slots)
    {
        std::string s;
        // The digits follow the order of the list passed in, not the slot numbers, so a caller can
        // list slots in the order they should explode.
        for (int slot : slots)
            s += bombs[slot].alive ? '1' : '0';
        return s;
    }
};

// Slots 2 and 9 share y 300 and slot 5 is higher up at y 200, so the order must be 2, 9, 5.
TEST_F(ExplosionTest, LowestFirstTheLowerSlotOnATieEachWithItsOwnPanning)
{
    put_bomb(5, 32, 200);
    put_bomb(2, 576, 300);
    put_bomb(9, 300, 300);
    const std::vector<int> slots = {2, 9, 5};
    std::vector<std::string> seen;  // alive slots at each 30 ms explosion frame
    std::vector<Uint32> waits;
    harness_set_delay_hook([&](Uint32 ms) {
        waits.push_back(ms);
        // Three bombs at four frames each make 12 sleeps; later ones belong to the flash and the
        // wait for the blast.
        if (waits.size() <= 12)
            seen.push_back(alive(slots));
    });

    explodebombs();

    // A bomb is already dead at its own first frame: slot 2 reads 0 from the first sleep on, and
    // the string changes every four sleeps.
    const std::vector<std::string> order = {"011", "011", "011", "011", "001", "001",
                                            "001", "001", "000", "000", "000", "000"};
    EXPECT_EQ(seen, order);
    // Twelve frames, the flash and at least one waiting step; stopping here also keeps waits[12]
    // within the vector.
    ASSERT_GE(waits.size(), 14u);
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(waits[i], 30u) << "wait " << i;
    EXPECT_EQ(waits[12], 50u);  // the one flash, after the last bomb
    for (size_t i = 13; i < waits.size(); i++)
        EXPECT_EQ(waits[i], 30u) << "wait " << i;

    std::vector<int> played;
    for (const MixCall &c : mix_calls("Mix_PlayChannelTimed")) {
        EXPECT_EQ(c.channel, 1);
        played.push_back(c.sound);
    }
    EXPECT_EQ(played, (std::vector<int>{SND_EXPLOSION, SND_EXPLOSION, SND_EXPLOSION,
                                        SND_BIGEXPLOSION}));

    // Each explosion is panned after playsound centres the channel; x 576 leans
    // right, x 300 a little left, x 32 far left; the blast is centred.
    std::vector<std::pair<int, int>> pans;
    for (const MixCall &c : mix_calls("Mix_SetPanning")) {
        EXPECT_EQ(c.channel, 1);
        pans.push_back({c.a, c.b});
    }
    // The pairs are left and right volume. They fit right = x * 255 / 640 rounded down and left =
    // 255 - right: x 576 gives 229 and 26, x 300 gives 119 and 136.
    const std::vector<std::pair<int, int>> expected = {
        {255, 255}, {26, 229}, {255, 255}, {136, 119}, {255, 255}, {243, 12}, {255, 255}, {255, 255}};
    EXPECT_EQ(pans, expected);
}

// Slot 0 is the lower bomb, so sleeps 1 to 4 are its frames and sleep 5 is the first frame of slot
// 1, by which time the first cell must show backdrop again.
TEST_F(ExplosionTest, EachBombShowsBothFramesThenItsCellIsRestored)
{
    put_bomb(0, 64, 400);
    put_bomb(1, 448, 160);
    // Vectors rather than plain ints, so that the size checks prove each sleep was reached exactly
    // once.
    std::vector<int> frame1, frame2, first_cell_clear;
    harness_set_delay_hook([&](Uint32) {
        int n = harness_delay_count();
        if (n == 1)
            frame1.push_back(off_surface(images[IMG_EXPLOSION1], 0, 0, 32, 32, 64, 400));
        if (n == 2)
            frame2.push_back(off_surface(images[IMG_EXPLOSION2], 0, 0, 32, 32, 64, 400));
        if (n == 5)
            first_cell_clear.push_back(off_backdrop(64, 400, 32, 32));
    });
    explodebombs();
    ASSERT_EQ(frame1.size(), 1u);
    ASSERT_EQ(frame2.size(), 1u);
    ASSERT_EQ(first_cell_clear.size(), 1u);
    EXPECT_EQ(frame1[0], 0);
    EXPECT_EQ(frame2[0], 0);
    EXPECT_EQ(first_cell_clear[0], 0);
    EXPECT_EQ(off_backdrop(448, 160, 32, 32), 0);
    EXPECT_EQ(bombs[0].alive + bombs[1].alive, 0);
}

TEST_F(ExplosionTest, FlashIsWhiteAndTheSceneComesBackOneBucketShorter)
{
    const struct {
        int who, buckets, bucket_width;
        // Each row down is one image further, wrapping after three: at frame 7 the rows use images
        // 3, 1, 2. The list is one shorter than the starting stack.
        std::vector<int> shown;  // images of the buckets left, top first, at frame 7
    } cases[] = {
        {0, 3, 2, {IMG_BUCKET3, IMG_BUCKET1}},
        {1, 3, 2, {IMG_BUCKET3_RED, IMG_BUCKET1_RED}},
        {1, 2, 1, {IMG_SMALL_BUCKET3_RED}},
        {0, 3, 1, {IMG_SMALL_BUCKET3, IMG_SMALL_BUCKET1}},
        {0, 1, 2, {}},  // the last bucket: none is left
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.who) + " buckets " + std::to_string(c.buckets) +
                     " width " + std::to_string(c.bucket_width));
        SetUp();  // a fresh screen and state for each case
        // The case's values must come after SetUp(), which puts three buckets, width 2 and score
        // 120 back.
        player = c.who;
        players[c.who].num_buckets = c.buckets;
        width[c.who] = c.bucket_width;
        players[c.who].score = 4321;
        put_bomb(3, 200, 250);
        bool white = false;
        harness_set_delay_hook([&](Uint32 ms) {
            // Only the flash sleeps for 50 ms, so the length alone picks it out; two opposite
            // corners and the centre stand for the whole screen.
            if (ms == 50)
                white = pixel_is(0, 0, 255, 255, 255) && pixel_is(639, 479, 255, 255, 255) &&
                        pixel_is(320, 240, 255, 255, 255);
        });

        explodebombs();

        EXPECT_TRUE(white);
        const int bw = 32 * c.bucket_width;
        // All three rows are checked, at y 352, 384 and 416, so a bucket left behind below the
        // shortened stack is caught too.
        for (int i = 0; i < 3; i++) {
            SCOPED_TRACE("bucket " + std::to_string(i));
            if (i < (int)c.shown.size())
                EXPECT_EQ(off_sprite(c.shown[i], 96, 352 + 32 * i), 0);
            else
                EXPECT_EQ(off_backdrop(96, 352 + 32 * i, bw, 32), 0);
        }
        EXPECT_EQ(off_sprite(IMG_BOMBER_HAPPY, 300, 67), 0);
        // The field is six digits of 32 pixels, right-aligned: the 4 of 4321 is the third place,
        // 64 pixels in. The second player's digits lie ten images further on.
        EXPECT_EQ(off_sprite(IMG_NUMBER_4 + 10 * c.who, 416 + 64, 2), 0);
        EXPECT_EQ(players[c.who].num_buckets, c.buckets);  // the frame loop takes the bucket
        // Left in the dirty list: the score field and the marker area, nothing else.
        ASSERT_EQ(num_rects, 2);
        EXPECT_TRUE(same_rect(rects[0], 416, 2, 192, 32));
    }
    look("look-explosion-after.png");
}

TEST_F(ExplosionTest, DuringTheSequenceTheFullStackAndTheBomberFaceAreRedrawn)
{
    // The face changes at exactly 10000 points, and only outside versus mode, hence the pair 9999
    // and 10000 and the same score with versus on.
    const struct {
        int points, versus, face;
    } cases[] = {
        {9999, 0, IMG_BOMBER_HAPPY},
        {10000, 0, IMG_BOMBER_AMAZED},
        {10000, 1, IMG_BOMBER_HAPPY},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.points) + " versus " + std::to_string(c.versus));
        SetUp();  // a fresh screen and state for each case
        players[0].score = c.points;
        vs_mode = c.versus;
        put_bomb(0, 500, 300);
        put_bomb(1, 100, 200);
        // -1 can't pass for a match, so the test fails if the fifth sleep never comes.
        int face_during = -1, stack_during = -1;
        harness_set_delay_hook([&](Uint32) {
            if (harness_delay_count() == 5) {  // the second bomb's first frame
                face_during = off_sprite(c.face, 300, 67);
                stack_during = off_sprite(IMG_BUCKET3, 96, 352) + off_sprite(IMG_BUCKET1, 96, 384) +
                               off_sprite(IMG_BUCKET2, 96, 416);
                if (c.face == IMG_BOMBER_AMAZED)
                    look("look-explosion-during.png");
            }
        });
        explodebombs();
        EXPECT_EQ(face_during, 0);
        EXPECT_EQ(stack_during, 0);
        EXPECT_EQ(off_sprite(c.face, 300, 67), 0);
    }
}

TEST_F(ExplosionTest, WithSoundOnItWaitsUntilTheBlastHasPlayedOut)
{
    // A length of zero would let the waiting checks below pass without proving anything.
    const Uint32 blast = harness_sound_length(SND_BIGEXPLOSION);
    ASSERT_GT(blast, 0u);
    put_bomb(0, 320, 300);
    explodebombs();
    const std::vector<MixCall> played = mix_calls("Mix_PlayChannelTimed");
    ASSERT_FALSE(played.empty());
    // The blast is the last sound started, and it starts before the flash, so the time measured
    // includes the flash's 50 ms.
    const Uint32 started = played.back().time;
    EXPECT_EQ(played.back().sound, SND_BIGEXPLOSION);
    EXPECT_EQ(Mix_Playing(1), 0);
    // Whole 30 ms steps: stopped no more than one step late, and at least one step.
    const Uint32 waited = harness_now() - started;
    EXPECT_GE(waited, blast);
    EXPECT_GE(waited, 50u + 30u);
    // The wait is 50 ms plus whole steps of 30, so never under 80, and a shorter blast can't be
    // held to the upper bound. A 100 ms blast would end the wait at 110, below 130.
    if (blast > 80) {
        EXPECT_LT(waited, blast + 30);
    }
}

// An audio device that takes no sound (channel 1 plays for ever): the wait for the
// blast still ends once its length and one 45 ms frame have passed since it
// started, and reads nothing meanwhile: a press made during it stays queued.
TEST_F(ExplosionTest, ADeviceThatTakesNoSoundHoldsTheBlastNoLongerThanItsLengthAndAFrame)
{
    harness_stall_audio(true);
    const Uint32 bound = sound_length_ms(sounds[SND_BIGEXPLOSION]) + 45;
    put_bomb(0, 320, 300);
    put_bomb(1, 100, 200);
    harness_at_time(300, [] { push_press(BUTTON_START); });
    explodebombs();
    const std::vector<MixCall> played = mix_calls("Mix_PlayChannelTimed");
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played.back().sound, SND_BIGEXPLOSION);
    EXPECT_EQ(Mix_Playing(1), 1);  // still "playing": the bound ended the wait
    const Uint32 waited = harness_now() - played.back().time;
    EXPECT_GE(waited, bound);
    EXPECT_LT(waited, bound + 30);  // whole 30 ms steps
    EXPECT_EQ(waited, 50 + (bound - 50 + 29) / 30 * 30);  // the flash, then the steps
    SDL_Event queued[4];
    EXPECT_EQ(SDL_PeepEvents(queued, 4, SDL_PEEKEVENT, SDL_ALLEVENTS), 2);  // press and release
}

TEST_F(ExplosionTest, WithSoundOffItReturnsRightAfterTheLastPush)
{
    use_sound = 0;
    put_bomb(0, 320, 300);
    explodebombs();
    EXPECT_EQ(harness_delay_count(), 5);  // four frames and the flash
    // The harness clock moves only by the sleeps, so an exact 170 ms shows that nothing waited for
    // a sound.
    EXPECT_EQ(harness_now(), 4u * 30u + 50u);
    EXPECT_TRUE(mix_calls("Mix_PlayChannelTimed").empty());
}

TEST_F(ExplosionTest, NoBombInTheAirGivesTheBlastAlone)
{
    explodebombs();
    const std::vector<MixCall> played = mix_calls("Mix_PlayChannelTimed");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].sound, SND_BIGEXPLOSION);
    // Time 0 means no explosion frame slept before the blast.
    EXPECT_EQ(played[0].time, 0u);
    EXPECT_EQ(off_sprite(IMG_BUCKET3, 96, 352) + off_sprite(IMG_BUCKET1, 96, 384), 0);
    // The third row is empty although no bomb exploded: the redraw with one bucket fewer doesn't
    // depend on there being bombs.
    EXPECT_EQ(off_backdrop(96, 416, 64, 32), 0);
}

}  // namespace
