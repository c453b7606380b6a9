// The game on a desktop, through the real event filter: the mouse steers the
// stack as the stick would and fires, the pointer is hidden during the game, a
// focus loss pauses a running game, and a quit stands against its batch.
#include <unistd.h>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "harness.h"
#include "bot.h"
#include "frame/buttons.h"
#include "frame/display.h"
#include "frame/settings.h"
#include "game/buckets.h"
#include "game/game.h"
#include "game/state.h"
#include "highscore/scorefile.h"
#include <string>

namespace {

class GameDesktopTest : public HarnessTest {
protected:
    void SetUp() override
    {
        HarnessTest::SetUp();
        bot_reset();
        bot_playing = 0;
        bot_fire = 0;
        highscore = 1 << 30;  // no name entry
        harness_set_time_limit(60 * 1000);
    }
};

// The current player's top bucket is drawn with its left edge at x, as this frame shows it.
bool stack_drawn_at(int x)
{
    return off_drawn(bucket_image(width[player], player) + (frame / 3) % 3, x, 352) == 0;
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
    play_game(0, [&](int n) {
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

TEST_F(GameDesktopTest, ALeftClickFiresAndThePointerIsHiddenOnlyDuringTheGame)
{
    int hidden = -1, go_before = -1, go_after = -1;
    play_game(0, [&](int n) {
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
        play_game(0, [&](int n) {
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
        int result = play_game(0, [&](int n) {
            frames = n;
            if (n == 3) {
                push_quit();
                l.second();
            }
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(frames, 4);  // the frame that read the quit was the last
        EXPECT_EQ(bomber.go, 0);
        EXPECT_EQ(players[0].x, 32);
        EXPECT_EQ(effects_volume, 7);
        EXPECT_NE(access("screenshot.bmp", F_OK), 0);
        EXPECT_EQ(harness_delay_count(), 4);  // no pause screen ran
    }
}

}  // namespace
