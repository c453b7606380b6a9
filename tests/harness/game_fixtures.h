// The fixtures the game's tests share, so that each starts from the state the
// game itself starts from.
#pragma once
#include "harness.h"

// A still scene of a one-player game: the game's state, the bomber, the bombs and
// the buckets at the values start_game gives them, on the plain backdrop over the
// whole screen. The explosion, score and pause tests set up their scene from here.
class GameSceneTest : public HarnessTest {
protected:
    void SetUp() override;
};

// A whole game the test plays by hand through the real game(): the bot only
// counts frames (it neither moves, fires nor leaves at game over) and no score
// file is left from an earlier test.
class HandPlayedGameTest : public HarnessTest {
protected:
    void SetUp() override;
};
