// The pause screen: its results, the volume buttons on release, the effects
// halted, the game music kept going, and the paused image put up and taken down.
#include <cstdlib>
#include <string>
#include <vector>

#include "game_fixtures.h"
#include "frame/assets.h"
#include "frame/dice.h"
#include "frame/display.h"
#include "frame/buttons.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "game/pause.h"

namespace {

// One event of a batch: a press (+n), a release (-n), the quit event (QUIT), or a
// left click (CLICK, through the real event filter).
enum { QUIT = 1000, CLICK = 1001, RIGHT_CLICK = 1002 };
using Batch = std::vector<int>;

void push_batch(const Batch &batch)
{
    for (int e : batch) {
        if (e == QUIT)
            push_quit();
        else if (e == CLICK)
            send_mouse_click(SDL_BUTTON_LEFT, 320, 240);
        else if (e == RIGHT_CLICK)
            send_mouse_click(SDL_BUTTON_RIGHT, 320, 240);
        else
            push_button(e < 0 ? -e : e, e > 0);
    }
}

class PauseTest : public GameSceneTest {
protected:

    // Queues batch 0 now and batch n during the nth 50 ms wait, then pauses.
    static int run(const std::vector<Batch> &batches)
    {
        if (!batches.empty())
            push_batch(batches[0]);
        for (size_t n = 1; n < batches.size(); n++) {
            Batch later = batches[n];
            harness_on_delay((int)n, [later] { push_batch(later); });
        }
        return pausescreen();
    }
};

// 0 is written +0 for a press; no case presses button 0.
const struct PauseCase {
    const char *what;
    std::vector<Batch> batches;
    int volume;  // both volumes before
    int result;
    int passes;  // 50 ms waits until the pause ended
    int volume_after;
} pause_cases[] = {
    {"Start resumes in the pass that reads it", {{+BUTTON_START, -BUTTON_START}}, 5, PAUSE_RESUME, 1, 5},
    {"R leaves the game", {{+BUTTON_R}}, 5, PAUSE_LEAVE, 1, 5},
    {"the stick press alone changes nothing, its release quits", {{+BUTTON_STICK_PRESS}, {}, {-BUTTON_STICK_PRESS}}, 5, PAUSE_QUIT, 3, 5},
    {"Vol+ raises on release, not on press", {{+BUTTON_VOLUME_UP}, {-BUTTON_VOLUME_UP}, {+BUTTON_START}}, 5, PAUSE_RESUME, 3, 6},
    {"Vol- lowers on release", {{+BUTTON_VOLUME_DOWN, -BUTTON_VOLUME_DOWN}, {+BUTTON_START}}, 5, PAUSE_RESUME, 2, 4},
    {"a later release after Vol+ raises again", {{+BUTTON_VOLUME_UP}, {-BUTTON_VOLUME_UP}, {-BUTTON_START}, {+BUTTON_START}}, 5, PAUSE_RESUME, 4, 7},
    {"another press ends the repeat", {{+BUTTON_VOLUME_UP, -BUTTON_VOLUME_UP}, {+BUTTON_B, -BUTTON_B}, {-BUTTON_START}, {+BUTTON_START}}, 5, PAUSE_RESUME, 4, 6},
    {"the versus bomber's keys neither end nor renew the repeat", {{+BUTTON_VOLUME_UP, -BUTTON_VOLUME_UP}, {+BUTTON_BOMBER_LEFT_FAST, -BUTTON_BOMBER_LEFT_FAST}, {-BUTTON_START}, {+BUTTON_START}}, 5, PAUSE_RESUME, 4, 7},
    {"a release of a button held before the pause does nothing", {{-BUTTON_START}, {-BUTTON_DOWN_LEFT}, {+BUTTON_START}}, 5, PAUSE_RESUME, 3, 5},
    {"volumes stop at 8", {{+BUTTON_VOLUME_UP, -BUTTON_VOLUME_UP}, {-BUTTON_VOLUME_UP}, {+BUTTON_START}}, 7, PAUSE_RESUME, 3, 8},
    {"volumes stop at 0", {{+BUTTON_VOLUME_DOWN, -BUTTON_VOLUME_DOWN, -BUTTON_VOLUME_DOWN}, {+BUTTON_START}}, 1, PAUSE_RESUME, 2, 0},
    {"R then Start in one batch leaves", {{+BUTTON_R, +BUTTON_START}}, 5, PAUSE_LEAVE, 1, 5},
    {"Start then the release of the stick press in one batch quits", {{+BUTTON_START, -BUTTON_STICK_PRESS}}, 5, PAUSE_QUIT, 1, 5},
    {"a closed window quits", {{QUIT}}, 5, PAUSE_QUIT, 1, 5},
    {"a left click resumes", {{CLICK}}, 5, PAUSE_RESUME, 1, 5},
    {"a left click after 11 still leaves", {{+11, CLICK}}, 5, PAUSE_LEAVE, 1, 5},
    {"a right click leaves the game", {{RIGHT_CLICK}}, 5, PAUSE_LEAVE, 1, 5},
    // A quit stands against everything after it in its batch.
    {"quit, then 8", {{QUIT, +8, -8}}, 5, PAUSE_QUIT, 1, 5},
    {"quit, then 11", {{QUIT, +11}}, 5, PAUSE_QUIT, 1, 5},
    {"quit, then 16 and its release", {{QUIT, +16, -16}}, 5, PAUSE_QUIT, 1, 5},
    {"quit, then a release of 18", {{QUIT, +18, -18}}, 5, PAUSE_QUIT, 1, 5},
    {"quit, then a click", {{QUIT, CLICK}}, 5, PAUSE_QUIT, 1, 5},
};

TEST_F(PauseTest, ResultsAndVolumes)
{
    for (const PauseCase &c : pause_cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        effects_volume = music_volume = c.volume;
        int result = run(c.batches);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(harness_delay_count(), c.passes);
        EXPECT_EQ(effects_volume, c.volume_after);
        EXPECT_EQ(music_volume, c.volume_after);
        std::vector<MixCall> fx = mix_calls("Mix_Volume");
        if (c.volume_after != c.volume) {
            ASSERT_FALSE(fx.empty());
            EXPECT_EQ(fx.back().channel, -1);
            EXPECT_EQ(fx.back().a, c.volume_after * 16);
            // The tune's own start sets the music volume too; the last call is the level.
            EXPECT_EQ(mix_calls("Mix_VolumeMusic").back().a, c.volume_after * 16);
        } else {
            EXPECT_TRUE(fx.empty());
        }
    }
}

TEST_F(PauseTest, VolumeStepsOnlyWhenTheButtonIsLetGo)
{
    effects_volume = music_volume = 3;
    int during = -1;
    push_button(BUTTON_VOLUME_UP, 1);
    harness_on_delay(1, [&] { during = effects_volume; push_button(BUTTON_VOLUME_UP, 0); });
    harness_on_delay(2, [] { push_button(BUTTON_START, 1); });
    pausescreen();
    EXPECT_EQ(during, 3);
    EXPECT_EQ(effects_volume, 4);
}

TEST_F(PauseTest, TheLastPressIsForgottenBetweenPauses)
{
    // The first pause ends on a release of 18 with 16 as its last press; the next
    // starts with 8 still held, and letting it go must not step the volume.
    EXPECT_EQ(run({{+BUTTON_VOLUME_UP, -BUTTON_STICK_PRESS}}), PAUSE_QUIT);
    SetUp();
    effects_volume = music_volume = 5;
    EXPECT_EQ(run({{-BUTTON_START}, {+BUTTON_START}}), PAUSE_RESUME);
    EXPECT_EQ(effects_volume, 5);
    EXPECT_TRUE(mix_calls("Mix_Volume").empty());
}

TEST_F(PauseTest, AClosedWindowIsPassedOnToTheGame)
{
    push_quit();
    EXPECT_EQ(pausescreen(), PAUSE_QUIT);
    SDL_Event ev;
    ASSERT_EQ(SDL_PollEvent(&ev), 1);
    EXPECT_EQ(ev.type, SDL_QUIT);
}

TEST_F(PauseTest, EffectsHaltedOnEntryOnlyWithSoundOn)
{
    for (int sound = 1; sound >= 0; sound--) {
        SCOPED_TRACE("use_sound " + std::to_string(sound));
        SetUp();
        use_sound = sound;
        effects_volume = music_volume = 5;
        push_button(BUTTON_VOLUME_UP, 1);
        push_button(BUTTON_VOLUME_UP, 0);
        harness_on_delay(1, [] { push_button(BUTTON_START, 1); });
        pausescreen();
        std::vector<MixCall> halts = mix_calls("Mix_HaltChannel");
        if (sound) {
            ASSERT_EQ(halts.size(), 1u);
            EXPECT_EQ(halts[0].channel, -1);
            EXPECT_EQ(mix_log().front().call, "Mix_HaltChannel");
        } else {
            EXPECT_TRUE(halts.empty());
            EXPECT_TRUE(mix_calls("Mix_PlayMusic").empty());
        }
        EXPECT_TRUE(mix_calls("Mix_HaltMusic").empty());
        // The volume still moves and reaches the mixer either way.
        EXPECT_EQ(mix_calls("Mix_Volume").back().a, 6 * 16);
    }
}

TEST_F(PauseTest, ANewRandomTuneStartsWhenTheMusicEnds)
{
    music_volume = 6;
    dice_seed(1234);
    const int first = dice_rand() % 3;
    const int second = dice_rand() % 3;
    dice_seed(1234);
    // No music at entry: a tune starts after the first pass; it ends during the
    // third wait and the next one starts in that same pass.
    harness_on_delay(3, [] { harness_music_ended(); });
    harness_on_delay(5, [] { push_button(BUTTON_START, 1); });
    pausescreen();
    std::vector<MixCall> tunes = mix_calls("Mix_PlayMusic");
    ASSERT_EQ(tunes.size(), 2u);
    EXPECT_EQ(tunes[0].sound, MUSIC_GAME0 + first);
    EXPECT_EQ(tunes[1].sound, MUSIC_GAME0 + second);
    EXPECT_EQ(tunes[0].a, 0);  // played once
    EXPECT_EQ(tunes[0].time, 50u);
    EXPECT_EQ(tunes[1].time, 150u);
    std::vector<MixCall> vols = mix_calls("Mix_VolumeMusic");
    ASSERT_EQ(vols.size(), 2u);
    EXPECT_EQ(vols[1].a, 96);
}

TEST_F(PauseTest, PausedImageIsCentredAndTakenDownAfterwards)
{
    SDL_Surface *img = images[IMG_PAUSED];
    const int px = (640 - img->w) / 2, py = (480 - img->h) / 2;
    // Something of the frozen game next to the image must stay put.
    SDL_Rect sprite = {20, 20, 16, 16};
    my_fillrect(screen, &sprite, SDL_MapRGB(screen->format, 255, 0, 255));
    int shown = -1;
    harness_on_delay(1, [&] {
        shown = off_surface(img, 0, 0, img->w, img->h, px, py, KEYED_PLAIN_BACKDROP);
        look("look-pause.png");
        push_button(BUTTON_START, 1);
    });
    pausescreen();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(off_backdrop(px, py, img->w, img->h), 0);
    EXPECT_TRUE(pixel_is(25, 25, 255, 0, 255));
}

}  // namespace
