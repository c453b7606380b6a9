// Versus mode: a second player steers the bomber with four held controls.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "game_fixtures.h"
#include "frame/dice.h"
#include "frame/buttons.h"
#include "bot.h"
#include "input/controls.h"
#include "frame/asset_paths.h"
#include "frame/settings.h"
#include "frame/title.h"
#include "game/bomber.h"
#include "game/bombs.h"
#include "game/game.h"
#include "game/state.h"
#include "highscore/scorefile.h"
#include "highscore/spray.h"
#include "options/optionscreen.h"

namespace {

class VersusTest : public HandPlayedGameTest {};

struct SteerCase {
    int from;
    int left_left, left, right, right_right;
    int to;
};

const SteerCase steer_cases[] = {
    {300, 1, 0, 0, 0, 268},
    {300, 0, 1, 0, 0, 284},
    {300, 0, 0, 1, 0, 316},
    {300, 0, 0, 0, 1, 332},
    {300, 1, 1, 0, 0, 268},  // fast left wins over slow left
    {300, 0, 0, 1, 1, 332},
    {300, 0, 1, 1, 0, 300},  // left then right
    {300, 1, 0, 1, 0, 284},
    {40, 1, 0, 0, 0, 32},    // clamped at the left wall
    {32, 0, 1, 1, 0, 48},    // clamped before the right move
    {570, 0, 0, 0, 1, 576},  // clamped at the right wall
    {576, 0, 1, 1, 0, 576},
    {300, 0, 0, 0, 0, 300},
};

TEST_F(VersusTest, HeldControlsMoveTheBomberInEveryState)
{
    vs_mode = 1;
    players[0].level = 1;
    player = 0;
    for (int state = 0; state < 3; state++) {  // a wave, between waves, game over
        for (const SteerCase &c : steer_cases) {
            SCOPED_TRACE("state " + std::to_string(state) + " from " + std::to_string(c.from));
            bomber.go = state == 0;
            wave.bombs_left = state == 0 ? 5 : 0;
            game_over = state == 2;
            bomber.x = c.from;
            bomber_left_left_down = c.left_left;
            bomber_left_down = c.left;
            bomber_right_down = c.right;
            bomber_right_right_down = c.right_right;
            move_bomber();
            EXPECT_EQ(bomber.x, c.to);
        }
    }
}

TEST_F(VersusTest, ControlsAreHeldFromPressToReleaseOnlyInVersus)
{
    const int keys[4] = {BUTTON_BOMBER_LEFT_FAST, BUTTON_BOMBER_LEFT_SLOW, BUTTON_BOMBER_RIGHT_SLOW,
                         BUTTON_BOMBER_RIGHT_FAST};
    const int console[4] = {BUTTON_L, BUTTON_A, BUTTON_X,
                            BUTTON_Y};
    int *flags[4] = {&bomber_left_left_down, &bomber_left_down, &bomber_right_down, &bomber_right_right_down};
    for (int k = 0; k < 4; k++) {
        for (int button : {keys[k], console[k]}) {
            SCOPED_TRACE("button " + std::to_string(button));
            release_bomber_controls();
            vs_mode = 0;
            EXPECT_EQ(bomber_button(button, 1), 0);
            EXPECT_EQ(*flags[k], 0);
            vs_mode = 1;
            EXPECT_EQ(bomber_button(button, 1), 1);
            EXPECT_EQ(*flags[k], 1);
            EXPECT_EQ(bomber_left_left_down + bomber_left_down + bomber_right_down + bomber_right_right_down, 1);
            bomber_button(button, 0);
            EXPECT_EQ(*flags[k], 0);
        }
    }
}

// The real game in mode 2: key 1 held runs the bomber to the left wall between
// waves, fire drops the first bomb right there, and the cadence is the level's.
TEST_F(VersusTest, SteeredBomberDropsOnTheLevelsCadence)
{
    std::vector<int> drops_at, drop_x;
    int fired_at = 0, seen = 0;
    play_game(GAME_VERSUS, [&](int n) {
        if (n == 1) {
            EXPECT_EQ(vs_mode, 1);
            EXPECT_EQ(num_players, 1);
            EXPECT_EQ(players[1].num_buckets, 0);
            push_button(BUTTON_BOMBER_LEFT_FAST, 1);
        }
        if (n == 20) {
            EXPECT_EQ(bomber.x, 32);  // 17 moves of 32 from 576
            push_button(BUTTON_BOMBER_LEFT_FAST, 0);
            push_press(BUTTON_B);
            fired_at = n + 1;
        }
        for (int i = 0; i < MAX_BOMBS; i++) {
            if (bombs[i].alive && bombs[i].y == 96 + 4 && i >= seen) {
                drops_at.push_back(n);
                drop_x.push_back(bombs[i].x);
                seen = i + 1;
            }
        }
        if (n == 21)
            push_button(BUTTON_BOMBER_RIGHT_SLOW, 1);
        if (n == fired_at + 40)
            push_press(BUTTON_R);
    });
    ASSERT_GE(drops_at.size(), 3u);
    EXPECT_EQ(drops_at[0], fired_at);
    EXPECT_EQ(drop_x[0], 32);
    EXPECT_EQ(drops_at[1] - drops_at[0], 18);
    EXPECT_EQ(drops_at[2] - drops_at[1], 18);
    EXPECT_GT(drop_x[1], drop_x[0]);  // the bomber was steered right meanwhile
}

TEST_F(VersusTest, CatchesNeverMakeABestScoreAndNoNameEntryFollows)
{
    highscore = 3;
    dice_seed(2);
    bot_playing = 1;
    bot_fire = 1;
    int beaten = 0;
    int result = play_game(GAME_VERSUS, [&](int n) {
        if (players[0].score > 3)
            beaten = 1;
        EXPECT_EQ(players[0].have_highscore, 0);
        if (beaten && n % 50 == 0)
            push_press(BUTTON_R);
    }, true);
    EXPECT_EQ(beaten, 1);
    EXPECT_EQ(result, SCREEN_BACK);
    EXPECT_EQ(highscore, 3);
    EXPECT_EQ(plays_of(SND_HIGHSCORE), 0);
    EXPECT_NE(access("highscore.dat", F_OK), 0);
}

TEST_F(VersusTest, VersusCatchClearsAFlagLeftFromBefore)
{
    vs_mode = 1;
    player = 0;
    players[0].level = 1;
    players[0].x = 200;
    players[0].num_buckets = 3;
    players[0].score = 100;
    highscore = 50;
    players[0].have_highscore = 1;
    clear_bombs();
    bombs[0] = {1, 200, 340};
    fall_bombs();
    EXPECT_EQ(bombs[0].alive, 0);
    EXPECT_EQ(players[0].score, 101);
    EXPECT_EQ(highscore, 50);
    EXPECT_EQ(players[0].have_highscore, 0);
}

TEST_F(VersusTest, PauseReleasesHeldBomberControls)
{
    int x_after = -1;
    play_game(GAME_VERSUS, [&](int n) {
        if (n == 2)
            push_button(BUTTON_BOMBER_LEFT_SLOW, 1);
        if (n == 3) {
            push_press(BUTTON_START);
            // Resume; the key's release goes to the pause screen.
            harness_on_delay(harness_delay_count() + 2, [] {
                push_button(BUTTON_BOMBER_LEFT_SLOW, 0);
                push_press(BUTTON_START);
            });
        }
        if (n == 8) {
            x_after = bomber.x;
            push_press(BUTTON_R);
        }
    });
    EXPECT_EQ(x_after, 576 - 16);  // one step before the pause, none after it
}

// Keys 1 to 4 come as buttons 19 to 22: nothing on the title, the options
// screen or in a one-player game.
TEST_F(VersusTest, BomberKeysDoNothingElsewhere)
{
    for (int b = BUTTON_BOMBER_LEFT_FAST; b <= BUTTON_BOMBER_RIGHT_FAST; b++)
        push_press(b);
    push_press(BUTTON_B);
    EXPECT_EQ(title(), TITLE_ONE_PLAYER);  // still on the first item

    // Not even as the title's last button: a confirm followed by key 1 in one pass stands.
    harness_reset();
    push_press(BUTTON_B);
    push_press(BUTTON_BOMBER_LEFT_FAST);
    harness_on_delay(2, [] {
        push_press(BUTTON_DOWN);
        push_press(BUTTON_B);
    });
    EXPECT_EQ(title(), TITLE_ONE_PLAYER);

    // Nor do they hurry the lettering, as a console button would.
    harness_reset();
    quick_spray = 0;
    for (int b = BUTTON_BOMBER_LEFT_FAST; b <= BUTTON_BOMBER_RIGHT_FAST; b++)
        push_press(b);
    EXPECT_EQ(spraytext("I", 175, IMG_SPRAY_CYAN, 5), 0);
    EXPECT_EQ(quick_spray, 0);

    int zen_before = zen, width_before = width[0], fx_before = effects_volume, music_before = music_volume;
    harness_reset();
    zen = zen_before;
    for (int b = BUTTON_BOMBER_LEFT_FAST; b <= BUTTON_BOMBER_RIGHT_FAST; b++)
        push_press(b);
    push_press(BUTTON_R);
    EXPECT_EQ(optionscreen(), SCREEN_BACK);
    EXPECT_EQ(zen, zen_before);
    EXPECT_EQ(width[0], width_before);
    EXPECT_EQ(effects_volume, fx_before);
    EXPECT_EQ(music_volume, music_before);

    harness_reset();
    play_game(GAME_ONE_PLAYER, [&](int n) {
        if (n == 1)
            for (int b = BUTTON_BOMBER_LEFT_FAST; b <= BUTTON_BOMBER_RIGHT_FAST; b++)
                push_button(b, 1);
        if (n == 2) {
            push_press(BUTTON_B);  // a wave: the bomber walks on its own from here
            EXPECT_EQ(bomber.x, 576);
            EXPECT_EQ(bomber_left_left_down + bomber_left_down + bomber_right_down + bomber_right_right_down, 0);
        }
        if (n == 3)
            push_press(BUTTON_R);
    });
}

}  // namespace
