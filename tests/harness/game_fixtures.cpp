// The game's shared fixtures.
#include "game_fixtures.h"
#include <cstdio>
#include "bot.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "game/bomber.h"
#include "game/bombs.h"
#include "game/buckets.h"
#include "game/state.h"

void GameSceneTest::SetUp()
{
    HarnessTest::SetUp();
    reset_game_state(GAME_ONE_PLAYER);
    reset_bomber();
    reset_bombs();
    reset_buckets();
    zen = 1;
    SDL_Rect whole = {0, 0, 640, 480};
    erase(whole);
}

void HandPlayedGameTest::SetUp()
{
    HarnessTest::SetUp();
    // Has to come before the three assignments below: it puts back the defaults, where playing,
    // firing and leaving at game over are all 1, and would undo them.
    bot_reset();
    bot_playing = 0;
    bot_fire = 0;
    bot_leave_at_game_over = 0;
    remove("highscore.dat");
}
