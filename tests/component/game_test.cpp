// The real game() driven frame by frame: scripted buttons and the test bot push
// joystick events from the pacing sleep; globals written there set up situations.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game_fixtures.h"
#include "frame/dice.h"
#include "frame/buttons.h"
#include "bot.h"
#include "frame/asset_paths.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "game/bomber.h"
#include "game/bombs.h"
#include "game/buckets.h"
#include "game/game.h"
#include "game/state.h"
#include "highscore/scorefile.h"

namespace {

// The top bucket of a stack drawn with its left edge at x, in one of the three
// animation images that start at first (the pictures, not the game's own formula).
bool bucket_drawn_at(int first, int x)
{
    for (int k = 0; k < 3; k++)
        if (off_drawn(first + k, x, 352) == 0)
            return true;
    return false;
}

enum { PACING_MS = 45 };  // under the virtual clock a frame's own work takes no time

class GameLoopTest : public HandPlayedGameTest {
protected:
    void SetUp() override
    {
        HandPlayedGameTest::SetUp();
        highscore = 1 << 30;  // no name entry unless a test lowers it
    }
};

TEST_F(GameLoopTest, FirstBombLeavesFrom576AndAMissCostsABucket)
{
    int first_x = -1, buckets_after = -1, level_after = -1;
    play_game(GAME_ONE_PLAYER, [&](int n) {
        if (n == 2)
            push_press(BUTTON_B);
        if (first_x < 0 && bombs[0].alive)
            first_x = bombs[0].x;
        if (buckets_after < 0 && players[0].num_buckets == 2) {
            buckets_after = 2;
            level_after = players[0].level;
            push_press(BUTTON_R);
        }
        if (n > 400)
            push_press(BUTTON_R);
    });
    EXPECT_EQ(first_x, 576);  // the stack waits at 32: the bomb lands
    EXPECT_EQ(buckets_after, 2);
    EXPECT_EQ(level_after, 1);
    EXPECT_EQ(plays_of(SND_BIGEXPLOSION), 1);
}

TEST_F(GameLoopTest, FireDuringAWaveOrAfterGameOverDoesNothing)
{
    std::vector<int> waves_started;
    int frame_zeroed = 0;
    play_game(GAME_ONE_PLAYER, [&](int n) {
        if (n == 2 || n == 5)
            push_press(BUTTON_B);  // 5: a wave already runs
        if (frame == 0)
            frame_zeroed++;
        if (n == 10)
            players[0].num_buckets = 0;  // fixture: out of buckets
        if (n == 12) {
            EXPECT_EQ(game_over, 1);
            push_press(BUTTON_B);
            push_press(BUTTON_START);
        }
        if (n == 14) {
            EXPECT_EQ(frame_zeroed, 1);
            EXPECT_EQ(harness_delay_count(), 14);  // no pause screen ran
            push_press(BUTTON_R);
        }
    });
    EXPECT_EQ(frame_zeroed, 1);
}

TEST_F(GameLoopTest, FireInTheFirstFrameWorksAfterAGameLeftMidWave)
{
    play_game(GAME_ONE_PLAYER, [&](int n) {
        if (n == 2)
            push_press(BUTTON_B);
        if (n == 5)
            push_press(BUTTON_R);  // bombs still in the air
    });
    ASSERT_EQ(no_active_bombs, 0);
    int started = -1;
    push_press(BUTTON_B);  // read in the new game's first frame
    play_game(GAME_ONE_PLAYER, [&](int n) {
        if (n == 1)
            started = bomber.go;
        push_press(BUTTON_R);
    });
    EXPECT_EQ(started, 1);
}

// A light frame sleeps out its 45 ms; a frame held 33 ms or more by the pause
// screen's own sleeps goes straight on to the next.
TEST_F(GameLoopTest, LightFramesLast45MsAndAHeldFrameIsNotStretched)
{
    std::vector<int> slept_in;  // frame of every 45 ms sleep
    std::vector<Uint32> started_at;
    harness_set_delay_hook([&](Uint32 ms) {
        if (ms != PACING_MS)
            return;
        slept_in.push_back(frame);
        started_at.push_back(harness_now());
        if (frame == 3) {
            push_press(BUTTON_START);
            harness_on_delay(harness_delay_count() + 2, [] { push_press(BUTTON_START); });
        }
        if (frame == 6)
            push_press(BUTTON_R);
    });
    game(GAME_ONE_PLAYER);
    harness_set_delay_hook(nullptr);
    EXPECT_EQ(slept_in, (std::vector<int>{1, 2, 3, 5, 6, 7}));  // 4 held by the pause
    ASSERT_EQ(started_at.size(), 6u);
    EXPECT_EQ(started_at[1] - started_at[0], 45u);
    EXPECT_EQ(started_at[4] - started_at[3], 45u);
}

// The in-game tunes play once each, one after another, at the music volume;
// at the end of the game every channel and the music stop.
TEST_F(GameLoopTest, TunesFollowOneAnotherAndStopWithTheGame)
{
    music_volume = 5;
    dice_seed(4);
    for (int i = 0; i < 3; i++)
        dice_rand();  // the first frame colours the level digit before it picks a tune
    int first = dice_rand() % 3;
    dice_seed(4);
    play_game(GAME_ONE_PLAYER, [&](int n) {
        if (n == 3)
            harness_music_ended();
        if (n == 5)
            push_press(BUTTON_R);
    });
    auto tunes = mix_calls("Mix_PlayMusic");
    ASSERT_EQ(tunes.size(), 2u);
    EXPECT_EQ(tunes[0].sound, MUSIC_GAME0 + first);
    for (const MixCall &t : tunes) {
        EXPECT_GE(t.sound, MUSIC_GAME0);
        EXPECT_LE(t.sound, MUSIC_GAME0 + 2);
        EXPECT_EQ(t.a, 0);  // once: the next tune follows
    }
    const auto &log = mix_log();
    int volume_after_tune = 0, halted_all = 0, halted_music = 0;
    for (size_t i = 0; i < log.size(); i++) {
        if (log[i].call == "Mix_PlayMusic" && i + 1 < log.size() && log[i + 1].call == "Mix_VolumeMusic" &&
            log[i + 1].a == 5 * 16)
            volume_after_tune++;
        halted_all += log[i].call == "Mix_HaltChannel" && log[i].channel == -1;
        halted_music += log[i].call == "Mix_HaltMusic";
    }
    EXPECT_EQ(volume_after_tune, 2);
    EXPECT_GE(halted_all, 1);
    EXPECT_GE(halted_music, 1);
    EXPECT_EQ(log.back().call, "Mix_HaltMusic");
}

TEST_F(GameLoopTest, PromptsBlinkAtTheBottomCentreAndGameOverShowsCentred)
{
    auto bottom = [](int img) { return std::make_pair((640 - images[img]->w) / 2, 480 - images[img]->h); };
    auto fire_at = bottom(IMG_PRESS_FIRE), escape_at = bottom(IMG_PRESS_ESCAPE);
    int over_x = (640 - images[IMG_GAME_OVER]->w) / 2, over_y = (480 - images[IMG_GAME_OVER]->h) / 2;
    play_game(GAME_ONE_PLAYER, [&](int n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        if (n == 30 || n == 44) {
            EXPECT_EQ(off_drawn(IMG_PRESS_FIRE, fire_at.first, fire_at.second), 0);
        }
        if (n == 45) {
            EXPECT_GT(off_drawn(IMG_PRESS_FIRE, fire_at.first, fire_at.second), 0);
            players[0].num_buckets = 0;  // fixture: out of buckets
        }
        if (n == 46) {
            EXPECT_EQ(game_over, 1);
            EXPECT_EQ(bomber.happy, 1);
            EXPECT_EQ(off_drawn(IMG_GAME_OVER, over_x, over_y), 0);
        }
        if (n == 59) {
            EXPECT_GT(off_drawn(IMG_PRESS_ESCAPE, escape_at.first, escape_at.second), 0);
        }
        if (n == 60) {
            EXPECT_EQ(off_drawn(IMG_PRESS_ESCAPE, escape_at.first, escape_at.second), 0);
        }
        if (n == 75) {
            EXPECT_GT(off_drawn(IMG_PRESS_ESCAPE, escape_at.first, escape_at.second), 0);
            push_press(BUTTON_R);
        }
    });
}

// The work of a frame decides its sleep: under 33 ms the frame is filled up to 45 ms,
// from 33 ms on the next frame follows at once.
TEST_F(GameLoopTest, AFrameSleepsOutTo45MsOnlyWhenItsWorkTookUnder33Ms)
{
    struct Case {
        Uint32 work;  // ms the third frame's work takes
        int sleep;    // its pacing sleep in ms, or 0 for none
    };
    const Case cases[] = {{0, 45}, {12, 33}, {32, 13}, {33, 0}, {44, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE("work " + std::to_string(c.work) + " ms");
        harness_reset();
        bool worked = false;
        // The first reading of the clock in frame 3 is the pacing's own; the frame's
        // start was read before the count went up.
        harness_set_ticks_hook([&] {
            if (frame == 3 && !worked) {
                worked = true;
                harness_advance(c.work);
            }
        });
        std::vector<std::pair<int, Uint32>> sleeps;  // frame and length of every sleep
        harness_set_delay_hook([&](Uint32 ms) {
            sleeps.push_back({frame, ms});
            if (frame == 4)
                push_press(BUTTON_R);
        });
        game(GAME_ONE_PLAYER);
        harness_set_ticks_hook(nullptr);
        harness_set_delay_hook(nullptr);
        std::vector<std::pair<int, Uint32>> want = {{1, 45}, {2, 45}};
        if (c.sleep > 0)
            want.push_back({3, (Uint32)c.sleep});
        want.push_back({4, 45});
        want.push_back({5, 45});  // R, pressed in frame 4's sleep, is read in frame 5
        EXPECT_EQ(sleeps, want);
    }
}

TEST_F(GameLoopTest, TwoPlayersTakeTurnsUntilBothAreOut)
{
    bot_playing = 1;
    bot_miss = 1;
    bot_fire = 1;
    std::vector<int> turns;  // whose turn it is after each lost bucket, until the last
    int last_total = 6, over_at = 0;
    std::vector<int> flips;
    std::vector<int> swapped_in;  // frame of every change of the score shown after game over
    play_game(GAME_TWO_PLAYERS, [&](int n) {
        int total = players[0].num_buckets + players[1].num_buckets;
        if (total < last_total && total > 0)
            turns.push_back(player);
        last_total = total;
        if (game_over && !over_at)
            over_at = n;
        if (over_at && n > over_at && n <= over_at + 120) {
            if (!flips.empty() && player != flips.back())
                swapped_in.push_back(frame);
            flips.push_back(player);
        }
        if (over_at && n == over_at + 121)
            push_press(BUTTON_R);
        if (n > 20000)
            push_press(BUTTON_R);
    }, true);
    EXPECT_EQ(turns, (std::vector<int>{1, 0, 1, 0, 1}));  // then player 1 plays out alone
    EXPECT_EQ(players[0].num_buckets + players[1].num_buckets, 0);
    ASSERT_GT(over_at, 0);
    int changes = 0;
    for (size_t i = 1; i < flips.size(); i++)
        changes += flips[i] != flips[i - 1];
    EXPECT_EQ(changes, 3);  // every 40 frames over 120
    // On the frames that are multiples of 40, and on no other.
    ASSERT_EQ(swapped_in.size(), 3u);
    for (size_t i = 0; i < swapped_in.size(); i++) {
        EXPECT_EQ(swapped_in[i] % 40, 0) << "swap " << i << " in frame " << swapped_in[i];
        if (i > 0) {
            EXPECT_EQ(swapped_in[i] - swapped_in[i - 1], 40);
        }
    }
}

TEST_F(GameLoopTest, ADirectionHeldThroughThePauseIsLetGo)
{
    int x_paused = -1, x_after = -1;
    play_game(GAME_ONE_PLAYER, [&](int n) {
        if (n == 2)
            push_button(BUTTON_RIGHT, 1);  // right held
        if (n == 4) {
            push_press(BUTTON_START);
            // Resume; the direction's release goes to the pause screen.
            harness_on_delay(harness_delay_count() + 2, [] {
                push_button(BUTTON_RIGHT, 0);
                push_press(BUTTON_START);
            });
        }
        if (n == 5)
            x_paused = players[0].x;
        if (n == 9) {
            x_after = players[0].x;
            push_press(BUTTON_R);
        }
    });
    EXPECT_EQ(x_paused, 32 + 2 * 24);  // moved in frames 3 and 4 before the pause
    EXPECT_EQ(x_after, x_paused);
}

// A miss that passes the turn takes the missing player's stack off the screen;
// the other player's stack appears at its own place the next frame.
TEST_F(GameLoopTest, TurnChangeErasesTheStackOfThePlayerWhoMissed)
{
    zen = 1;
    int checked = 0;
    play_game(GAME_TWO_PLAYERS, [&](int n) {
        if (n == 1) {
            players[1].x = players[1].old_x = 400;
            bombs[0] = {1, 500, 400};  // fixture: a lone bomb that lands in frame 5
        }
        if (n == 5) {
            ASSERT_EQ(players[0].num_buckets, 2);
            EXPECT_EQ(player, 1);
            EXPECT_EQ(players[0].level, 1);
            EXPECT_EQ(off_backdrop(32, 352, 64, 96), 0);
        }
        if (n == 6) {
            EXPECT_EQ(off_backdrop(32, 352, 64, 96), 0);
            EXPECT_TRUE(bucket_drawn_at(IMG_BUCKET1_RED, 400));  // player 1's wide red stack
            checked = 1;
            push_press(BUTTON_R);
        }
    });
    EXPECT_EQ(checked, 1);
}

TEST_F(GameLoopTest, OnlyAPlayerWithBucketsGetsTheTurn)
{
    int checked = 0;
    play_game(GAME_TWO_PLAYERS, [&](int n) {
        if (n == 1) {
            players[1].num_buckets = 0;  // fixture: player 1 already out
            push_press(BUTTON_B);
        }
        if (n > 1 && players[0].num_buckets == 2 && !checked) {
            EXPECT_EQ(player, 0);
            checked = 1;
            push_press(BUTTON_R);
        }
        if (n > 2000)
            push_press(BUTTON_R);
    });
    EXPECT_EQ(checked, 1);
}

TEST_F(GameLoopTest, LeavingMidWaveStillOffersTheNameEntry)
{
    highscore = 3;
    bot_playing = 1;
    bot_fire = 1;
    int left = 0;
    int result = play_game(GAME_ONE_PLAYER, [&](int) {
        if (!left && players[0].have_highscore == 1 && bomber.go == 1) {
            bot_playing = 0;
            push_press(BUTTON_R);
            left = 1;
        } else if (left == 1) {
            push_press(BUTTON_B);  // "A"
            push_press(BUTTON_START);   // finish
            left = 2;
        }
    }, true);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(result, SCREEN_BACK);
    EXPECT_STREQ(highscorer, "A");
    highscore = 0;
    highscorer[0] = 0;
    ASSERT_EQ(loadscore(), 0);  // the name entry wrote the score file
    EXPECT_GT(highscore, 3);
    EXPECT_STREQ(highscorer, "A");
}

TEST_F(GameLoopTest, QuitFromThePauseBecomesTheNameEntrysResult)
{
    highscore = 2;
    bot_playing = 1;
    bot_fire = 1;
    int paused = 0;
    int result = play_game(GAME_ONE_PLAYER, [&](int) {
        if (paused || players[0].have_highscore != 1)
            return;
        bot_playing = 0;
        push_press(BUTTON_START);
        int k = harness_delay_count();
        // The pause's second pass sees Q (button 18) released: quit. The frame
        // then reads what is left of the queue, so the button that finishes the
        // name entry comes while it waits.
        harness_on_delay(k + 2, [] { push_press(BUTTON_STICK_PRESS); });
        harness_on_delay(k + 4, [] { push_press(BUTTON_A); });
        paused = 1;
    }, true);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(result, SCREEN_BACK);  // back to the title, not out of the program
    EXPECT_EQ(loadscore(), 0);
}

TEST_F(GameLoopTest, NoNameEntryWithoutANewBest)
{
    highscore = 1000000;
    int result = play_game(GAME_ONE_PLAYER, [&](int n) {
        if (n == 3)
            push_press(BUTTON_R);
    });
    EXPECT_EQ(result, SCREEN_BACK);
    EXPECT_NE(access("highscore.dat", F_OK), 0);
}

TEST_F(GameLoopTest, ClosingTheWindowQuitsTheProgram)
{
    int result = play_game(GAME_ONE_PLAYER, [&](int n) {
        if (n == 3)
            push_quit();
    });
    EXPECT_EQ(result, SCREEN_QUIT);
}

TEST_F(GameLoopTest, ClosingTheWindowWithANewBestSavesItAndStillQuits)
{
    highscore = 2;
    bot_playing = 1;
    bot_fire = 1;
    int closed = 0;
    play_game(GAME_ONE_PLAYER, [&](int) {
        if (!closed && players[0].have_highscore == 1) {
            push_quit();
            closed = 1;
        }
    }, true);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(access("highscore.dat", F_OK), 0);  // the name entry saved at once
    SDL_Event event;
    ASSERT_EQ(SDL_PollEvent(&event), 1);  // and passed the quit on to the title
    EXPECT_EQ(event.type, SDL_QUIT);
}

// Every pool full in one frame: 128 bombs caught at once, 256 drops in the air.
// The list holds 904 rectangles; the frame must still push every one it adds.
TEST_F(GameLoopTest, AFrameWithEveryPoolFullPushesAllItsRectangles)
{
    int pushed = -1, caught_before = 0;
    long pixels = 0;
    play_game(GAME_ONE_PLAYER, [&](int n) {
        if (n == 3) {
            players[0].x = 200;
            players[0].level = 8;
            flying_size = 10;  // the level-8 digit: all seven bars
            for (int i = 0; i < MAX_BOMBS; i++)
                bombs[i] = {1, 200 + (i % 2), 340 - 18};  // in the catch zone after the fall
            for (int i = 0; i < MAX_DROPS; i++)
                drops[i] = {1, 40, 40 + 2 * i, 100, 0, -20};  // rising clear of its erased place
            caught_before = players[0].score;
        }
        if (n == 4) {
            pushed = rects_pushed;
            pixels = pixels_pushed;
            EXPECT_EQ(players[0].score, caught_before + 8 * MAX_BOMBS);
            push_press(BUTTON_R);
        }
    });
    // 128 bombs erased, 128 score redraws of 2, 256 drops erased and drawn, and the
    // buckets and bomber: more than the list holds, and every one reached the screen.
    EXPECT_GT(pushed, MAX_RECTS);
    EXPECT_GT(pixels, 128L * 32 * 32);
}

// Whole games with the bot at the buttons.
TEST_F(GameLoopTest, BotBeatsTheBestEarnsABucketAndSignsTheScore)
{
    dice_seed(3);
    highscore = 500;
    bot_playing = 1;
    bot_fire = 1;
    bot_leave_at_game_over = 1;
    bot_name = "BOT";
    int most_buckets_after_1000 = 0;
    int result = play_game(GAME_ONE_PLAYER, [&](int) {
        if (players[0].score >= 1000 && players[0].num_buckets > most_buckets_after_1000)
            most_buckets_after_1000 = players[0].num_buckets;
    }, true);
    EXPECT_EQ(result, SCREEN_BACK);
    EXPECT_GE(bot_top_level, 6);
    EXPECT_GE(players[0].score, 1000);
    EXPECT_GE(plays_of(SND_ONEUP), 1);
    EXPECT_EQ(plays_of(SND_HIGHSCORE), 1);
    EXPECT_EQ(bot_signed, 1);
    EXPECT_STREQ(highscorer, "BOT");
    EXPECT_EQ(highscore, players[0].score);
    highscore = 0;
    ASSERT_EQ(loadscore(), 0);
    EXPECT_EQ(highscore, players[0].score);
    EXPECT_STREQ(highscorer, "BOT");
}

// The dirty list never refuses a rectangle in play: a refused one would leave a
// stale patch on the display. Level 8 at its densest, with misses among the
// catches, and a two-player game through to game over, both seeded.
TEST_F(GameLoopTest, SeededBotGamesRefuseNoRectangle)
{
    use_sound = 0;
    bot_playing = bot_fire = bot_leave_at_game_over = 1;
    bot_name = nullptr;
    dice_seed(20261222);
    static int most_bombs, most_drops;
    most_bombs = most_drops = 0;
    play_game(GAME_ONE_PLAYER, [](int n) {
        players[0].level = 8;
        int nb = 0, nd = 0;
        for (const Bomb &b : bombs)
            nb += b.alive;
        for (const Drop &d : drops)
            nd += d.alive;
        most_bombs = nb > most_bombs ? nb : most_bombs;
        most_drops = nd > most_drops ? nd : most_drops;
        bot_miss = n % 400 >= 360;
        if (players[0].num_buckets < 2)
            players[0].num_buckets = 3;
        if (n == 2000)
            bot_stop_at_level = 1;
    }, true);
    EXPECT_GE(most_bombs, 7);
    EXPECT_GE(most_drops, 60);
    EXPECT_EQ(dirty_refusals, 0);

    bot_reset();
    bot_name = nullptr;
    highscore = 1 << 30;
    dice_seed(7);
    play_game(GAME_TWO_PLAYERS, [](int n) { bot_miss = n >= 300; }, true);
    EXPECT_EQ(game_over, 1);
    EXPECT_EQ(dirty_refusals, 0);
}

TEST_F(GameLoopTest, BotReachesLevel8)
{
    dice_seed(5);
    bot_playing = 1;
    bot_fire = 1;
    bot_stop_at_level = 8;
    bot_name = nullptr;
    harness_set_time_limit(20u * 3600 * 1000);
    play_game(GAME_ONE_PLAYER, [&](int n) {
        // Fixture: a player who never runs out, so the bot gets to try level 7 until it clears it.
        if (players[0].num_buckets < 2)
            players[0].num_buckets = 3;
        if (n > 200000)
            push_press(BUTTON_R);
    }, true);
    EXPECT_EQ(bot_top_level, 8);
    EXPECT_EQ(players[0].level, 8);
    fprintf(stderr, "frames to level 8: %d\n", bot_frames);
}

}  // namespace

// The game on a desktop, through the real event filter: the mouse steers the
// stack as the stick would and fires, the pointer is hidden during the game, a
// focus loss pauses a running game, and a quit stands against its batch.
namespace {

class GameDesktopTest : public GameLoopTest {
protected:
    void SetUp() override
    {
        GameLoopTest::SetUp();
        harness_set_time_limit(60 * 1000);  // a pause that never ends fails fast
    }
};

// Player 0's wide top bucket is drawn with its left edge at x, in one of its three
// animation images.
bool stack_drawn_at(int x)
{
    return bucket_drawn_at(IMG_BUCKET1, x);
}

bool paused_shown()
{
    SDL_Surface *p = images[IMG_PAUSED];
    return off_drawn(IMG_PAUSED, (640 - p->w) / 2, (480 - p->h) / 2) == 0;
}

TEST_F(GameDesktopTest, ThePointerSteersTheStackAtTheSticksSpeedAndStopsUnderIt)
{
    std::vector<int> xs;
    int drawn_right = 0;
    play_game(GAME_ONE_PLAYER, [&](int n) {
        xs.push_back(players[0].x);
        // Read back where it rests (the level digit flies over the middle early on).
        if (n == 29 || n == 59 || n == 89)
            drawn_right += stack_drawn_at(players[0].x);
        if (n == 2)
            send_mouse_motion(400, 300);  // the centre (x + 32) heads for 400
        if (n == 30)
            send_mouse_motion(5, 300);    // past the left wall
        if (n == 60)
            send_mouse_motion(639, 300);  // past the right edge
        if (n == 90)
            send_mouse_motion(300, 10);   // heading left...
        if (n == 92)
            push_button(BUTTON_RIGHT, 1); // ...until the stick takes over
        if (n == 94) {
            push_button(BUTTON_RIGHT, 0);
            push_press(BUTTON_R);
        }
    });
    ASSERT_EQ(xs.size(), 95u);
    EXPECT_EQ(drawn_right, 3);
    for (size_t i = 1; i < xs.size(); i++) {
        int step = xs[i] - xs[i - 1];
        EXPECT_LE(abs(step), 24) << "frame " << i + 1 << ": a jump";
    }
    EXPECT_EQ(xs[1], 32);             // frame 2: the motion is not read yet
    EXPECT_EQ(xs[2], 56);             // frame 3: one stick step toward it
    EXPECT_EQ(xs[15], 368);           // centre 400: under the pointer
    EXPECT_EQ(xs[29], 368);           // and there it stays
    EXPECT_EQ(xs[59], 32);            // the wall stops it
    EXPECT_EQ(xs[89], 544);           // and the field's right edge
    EXPECT_EQ(xs[91], 496);           // two steps left toward x 300
    EXPECT_EQ(xs[93], 544);           // the stick pressed: right, whatever the pointer says
    EXPECT_EQ(xs[94], 544);           // let go: the mouse no longer steers
    look("look-game-stack-under-pointer.png");
}

TEST_F(GameDesktopTest, ALeftClickFiresOrAfterGameOverLeavesAndThePointerHidesDuringTheGame)
{
    int hidden = -1, go_before = -1, go_after = -1;
    play_game(GAME_ONE_PLAYER, [&](int n) {
        if (n == 2) {
            hidden = SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE;
            // No pointer drawn at the top left, nor the black it once covered.
            EXPECT_EQ(off_picture_backdrop(0, 0, 32, 32), 0);
            go_before = bomber.go;
            send_mouse_click(SDL_BUTTON_RIGHT, 100, 100);   // nothing
            send_mouse_click(SDL_BUTTON_WHEELUP, 100, 100);  // nothing
        }
        if (n == 3) {
            EXPECT_EQ(bomber.go, 0);
            send_mouse_click(SDL_BUTTON_LEFT, 100, 100);
        }
        if (n == 4) {
            go_after = bomber.go;
            push_press(BUTTON_R);
        }
    });
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(go_before, 0);
    EXPECT_EQ(go_after, 1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // After game over a left click goes back to the title, as the prompt's Escape.
    int frames = 0;
    EXPECT_EQ(play_game(GAME_ONE_PLAYER, [&](int n) {
        frames = n;
        if (n == 2)
            players[0].num_buckets = 0;
        if (n == 4)
            send_mouse_click(SDL_BUTTON_LEFT, 100, 100);
        if (n == 10)
            push_press(BUTTON_R);  // the click was not taken
    }), 0);
    EXPECT_EQ(frames, 5);  // the frame that read the click was the last
}

TEST_F(GameDesktopTest, AFocusLossPausesARunningGameOnly)
{
    auto key = [](SDLKey sym, bool down) {
        SDL_Event e;
        SDL_memset(&e, 0, sizeof e);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        send_event(e);
    };
    struct Case {
        const char *name;
        std::function<void()> before;  // at frame 3
        int state;                     // of the loss, sent at frame 4
        bool pauses;
    };
    const Case cases[] = {
        {"waiting for fire", [] {}, SDL_APPINPUTFOCUS, true},
        {"in a wave", [] { push_press(BUTTON_B); }, SDL_APPINPUTFOCUS, true},
        {"iconified", [] {}, SDL_APPACTIVE, true},
        {"after game over", [] { players[0].num_buckets = 0; }, SDL_APPINPUTFOCUS, false},
        {"the pointer leaving the window", [] {}, SDL_APPMOUSEFOCUS, false},
        {"our own mode change", [key] { key(SDLK_F11, true); key(SDLK_F11, false); }, SDL_APPINPUTFOCUS, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        int paused = -1, go = -1;
        play_game(GAME_ONE_PLAYER, [&](int n) {
            if (n == 3)
                c.before();
            if (n == 4) {
                go = bomber.go;
                send_focus_loss(c.state);
                // The next sleep is the pause screen's first pass, or the next frame's.
                harness_on_delay(harness_delay_count() + 1, [&] {
                    paused = paused_shown();
                    if (paused) {
                        look("look-game-paused-on-focus-loss.png");
                        push_press(BUTTON_START);
                    }
                });
            }
            if (n == 6)
                push_press(BUTTON_R);
        });
        EXPECT_EQ(paused, c.pauses ? 1 : 0);
        if (std::string(c.name) == "in a wave") {
            EXPECT_EQ(go, 1);
        }
        if (screen->flags & SDL_FULLSCREEN) {
            key(SDLK_F11, true);
            drain_events();
        }
    }
}

TEST_F(GameDesktopTest, AQuitStandsAgainstEveryLaterEventInItsBatch)
{
    const std::pair<const char *, std::function<void()>> later[] = {
        {"B", [] { push_press(BUTTON_B); }},
        {"Start", [] { push_press(BUTTON_START); }},
        {"Select", [] { push_press(BUTTON_SELECT); }},
        {"R", [] { push_press(BUTTON_R); }},
        {"volume up", [] { push_press(BUTTON_VOLUME_UP); }},
        {"volume down", [] { push_press(BUTTON_VOLUME_DOWN); }},
        {"left held", [] { push_button(BUTTON_LEFT, 1); }},
        {"a click", [] { send_mouse_click(SDL_BUTTON_LEFT, 300, 300); }},
        {"a motion", [] { send_mouse_motion(500, 300); }},
        {"a focus loss", [] { send_focus_loss(); }},
    };
    for (const auto &l : later) {
        SCOPED_TRACE(l.first);
        SetUp();
        unlink("screenshot.bmp");
        int frames = 0;
        int result = play_game(GAME_ONE_PLAYER, [&](int n) {
            frames = n;
            if (n == 3) {
                push_quit();
                l.second();
            }
        });
        EXPECT_EQ(result, SCREEN_QUIT);
        EXPECT_EQ(frames, 4);  // the frame that read the quit was the last
        EXPECT_EQ(bomber.go, 0);
        EXPECT_EQ(players[0].x, 32);
        EXPECT_EQ(effects_volume, 7);
        EXPECT_NE(access("screenshot.bmp", F_OK), 0);
        EXPECT_EQ(harness_delay_count(), 4);  // no pause screen ran
    }
}

}  // namespace
