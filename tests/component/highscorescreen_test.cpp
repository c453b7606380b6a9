// The high score screen on the real SDL with the real score file: texts found on
// the wall, the bomber's rise read back against its own picture, frames counted
// by the screen's 33 ms sleeps.
#include <SDL.h>
#include <cstring>
#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <unistd.h>

#include "harness.h"
#include "frame/buttons.h"

#include "frame/asset_paths.h"
#include "frame/settings.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "highscore/highscorescreen.h"
#include "highscore/scorefile.h"
#include "highscore/spray.h"

namespace {

Uint16 pixel16(SDL_Surface *s, int px, int py)
{
    return ((const Uint16 *)((const Uint8 *)s->pixels + py * s->pitch))[px];
}

// The rise column x 500..531, y 60..131, as rise frame k leaves it on the background:
// the face's top k rows with their top at 126 - k (67 from frame 61 on).
Uint16 expected_rise_pixel(int face, int k, int px, int py)
{
    SDL_Surface *img = images[face];
    int top = k <= 60 ? 126 - k : 67;
    if (k > 0 && py >= top && py < top + k) {
        Uint16 v = pixel16(img, px - 500, py - top);
        if (!((img->flags & SDL_SRCCOLORKEY) && v == img->format->colorkey))
            return v;
    }
    return pixel16(images[IMG_BACKGROUND], px, py);
}

// Rise-column pixels of shot (the screen, or a screenshot in its format) that differ from frame k.
int off_rise(SDL_Surface *shot, int face, int k)
{
    int bad = 0;
    SDL_LockSurface(images[face]);
    SDL_LockSurface(images[IMG_BACKGROUND]);
    SDL_LockSurface(shot);
    for (int py = 60; py < 132; py++)
        for (int px = 500; px < 532; px++)
            bad += pixel16(shot, px, py) != expected_rise_pixel(face, k, px, py);
    SDL_UnlockSurface(shot);
    SDL_UnlockSurface(images[IMG_BACKGROUND]);
    SDL_UnlockSurface(images[face]);
    return bad;
}

// Stores a best score in highscore.dat through the real writer, then puts main's
// defaults back in memory so that only a fresh read can show it.
void store_best(const char *name, int value)
{
    strcpy(highscorer, name);
    ASSERT_EQ(savescore(value), 0);
    highscore = 500;
    strcpy(highscorer, "CAPTAIN FUSE");
}

// Runs the screen with script(nth) called at the end of the nth frame (counted by
// the frame loop's 33 ms sleep, from 1); returns the screen's result.
int run_highscore(std::function<void(int nth)> script, int *frames = nullptr)
{
    int count = 0;
    harness_set_delay_hook([&count, script](Uint32 ms) {
        if (ms == 33)
            script(++count);
    });
    int result = highscorescreen();
    harness_set_delay_hook(nullptr);
    if (frames)
        *frames = count;
    return result;
}

// Leaves with button 11 once the bomber has fully risen.
void leave_after_rise(int nth)
{
    if (nth == 70)
        push_button(BUTTON_R, 1);
}

class HighscoreScreen : public HarnessTest {
protected:
    void SetUp() override
    {
        HarnessTest::SetUp();
        unlink("highscore.dat");
        unlink("screenshot.bmp");
    }
    void TearDown() override
    {
        unlink("highscore.dat");
        unlink("screenshot.bmp");
    }
};

TEST_F(HighscoreScreen, FaceFollowsTheBestScore)
{
    struct Case { int best; int face; };
    const Case cases[] = {
        {5000, IMG_BOMBER_HAPPY},
        {5001, IMG_BOMBER_SAD},
        {9999, IMG_BOMBER_SAD},
        {10000, IMG_BOMBER_AMAZED},
    };
    const int faces[] = {IMG_BOMBER_HAPPY, IMG_BOMBER_SAD, IMG_BOMBER_AMAZED};
    for (const Case &c : cases) {
        harness_reset();
        zen = 1;  // the wall is the picture all the same
        harness_set_music_length(400);
        store_best("ACE", c.best);
        push_button(BUTTON_DOWN, 1);  // hurries the lettering
        EXPECT_EQ(run_highscore(leave_after_rise), SCREEN_BACK);
        EXPECT_EQ(highscore, c.best);
        for (int face : faces) {
            if (face == c.face) {
                EXPECT_EQ(off_rise(screen, face, 64), 0) << c.best;
            } else {
                EXPECT_GT(off_rise(screen, face, 64), 0) << c.best << " shows face " << face;
            }
        }
        EXPECT_EQ(off_picture_backdrop(0, 440, 640, 40), 0);
        // The title tune, not the name-entry one, starts again each time it ends.
        std::vector<MixCall> tunes = mix_calls("Mix_PlayMusic"), volumes = mix_calls("Mix_VolumeMusic");
        EXPECT_GE(tunes.size(), 2u);
        ASSERT_EQ(volumes.size(), tunes.size()) << "each start sets the music volume";
        for (size_t i = 0; i < tunes.size(); i++) {
            EXPECT_EQ(tunes[i].sound, MUSIC_TITLE);
            EXPECT_EQ(tunes[i].a, 0);
            EXPECT_EQ(volumes[i].a, music_volume * 16);
            EXPECT_EQ(volumes[i].time, tunes[i].time);
        }
    }
}

TEST_F(HighscoreScreen, EachTextInItsPaintAndPlace)
{
    // Without a score file: "HIGH SCORE", "CAPTAIN FUSE" and "500". Each changed
    // pixel of the wall is told apart by the paint texture it was copied from.
    struct Text { int paint; int top; int first_cell; };
    const Text texts[] = {
        {IMG_SPRAY_CYAN, 175, 170},
        {IMG_SPRAY_BLACK, 225, 68},
        {IMG_SPRAY_BLUE, 300, 257},
    };
    std::set<Uint16> colours[3];
    for (int t = 0; t < 3; t++)
        colours[t] = image_colours(images[texts[t].paint]);
    for (int t = 0; t < 3; t++)
        for (Uint16 v : colours[t])
            ASSERT_EQ(colours[(t + 1) % 3].count(v), 0u) << "paints " << t << " and " << (t + 1) % 3 << " share a colour";

    push_button(BUTTON_DOWN, 1);  // hurries the lettering
    EXPECT_EQ(run_highscore(leave_after_rise), SCREEN_BACK);

    int left[3] = {640, 640, 640}, top[3] = {480, 480, 480}, unknown = 0;
    SDL_Surface *bg = images[IMG_BACKGROUND];
    SDL_LockSurface(bg);
    SDL_LockSurface(screen);
    for (int py = 0; py < 480; py++)
        for (int px = 0; px < 640; px++) {
            Uint16 v = pixel16(screen, px, py);
            if (v == pixel16(bg, px, py) || (px >= 500 && px < 532 && py < 132))
                continue;  // the wall as it was, or the bomber's column
            int t = 0;
            while (t < 3 && !colours[t].count(v))
                t++;
            if (t == 3) {
                unknown++;
                continue;
            }
            left[t] = std::min(left[t], px);
            top[t] = std::min(top[t], py);
        }
    SDL_UnlockSurface(screen);
    SDL_UnlockSurface(bg);
    EXPECT_EQ(unknown, 0);
    // Each text has strokes at font x 0 and y 0; a dot lands up to 2 right and 3
    // down of its point, a stroke up to 5 down, and a texture is partly white.
    for (int t = 0; t < 3; t++) {
        EXPECT_GE(left[t], texts[t].first_cell) << "text " << t;
        EXPECT_LE(left[t], texts[t].first_cell + 6) << "text " << t;
        EXPECT_GE(top[t], texts[t].top) << "text " << t;
        EXPECT_LE(top[t], texts[t].top + 12) << "text " << t;
    }
}

TEST_F(HighscoreScreen, LeavingDuringTheHeadingStopsEverything)
{
    push_button(BUTTON_Y, 1);
    int before = spray_count, frames = -1;
    EXPECT_EQ(run_highscore([](int) { push_button(BUTTON_R, 1); }, &frames), SCREEN_BACK);
    // Only the "H" is sprayed: strokes of 8, 8 and 5 units at scale 5.
    EXPECT_EQ(spray_count - before, 41 + 41 + 26);
    EXPECT_EQ(frames, 0);
    // No name, no score: below the heading's longest drips nothing has changed.
    EXPECT_EQ(off_picture_backdrop(0, 240, 640, 480 - 240), 0);
    EXPECT_EQ(off_rise(screen, IMG_BOMBER_HAPPY, 0), 0);   // no bomber
    EXPECT_TRUE(mix_calls("Mix_HaltChannel").empty());
}

TEST_F(HighscoreScreen, ButtonsDuringTheLettering)
{
    struct Case { const char *name; int button; bool release; int result; bool rises; };
    const Case cases[] = {
        {"the stick press released quits", BUTTON_STICK_PRESS, true, SCREEN_QUIT, false},
        {"R only hurries", BUTTON_R, false, SCREEN_BACK, true},
        {"B only hurries", BUTTON_B, false, SCREEN_BACK, true},
        {"Select only hurries, no screenshot", BUTTON_SELECT, false, SCREEN_BACK, true},
    };
    for (const Case &c : cases) {
        harness_reset();
        unlink("screenshot.bmp");
        push_button(c.button, 1);
        if (c.release)
            push_button(c.button, 0);
        int frames = 0;
        EXPECT_EQ(run_highscore(leave_after_rise, &frames), c.result) << c.name;
        EXPECT_EQ(frames > 64, c.rises) << c.name;
        EXPECT_EQ(access("screenshot.bmp", F_OK), -1) << c.name;
        if (c.rises) {
            EXPECT_EQ(off_rise(screen, IMG_BOMBER_HAPPY, 64), 0) << c.name;
        }
    }
}

TEST_F(HighscoreScreen, ButtonsOnceTheLetteringIsDone)
{
    // The quit event stands: what follows it in its batch is dropped, the volume press too.
    struct Case { const char *name; int button; int result; int volume; };
    const Case cases[] = {
        {"Y leaves", BUTTON_Y, SCREEN_BACK, 8},
        {"R leaves", BUTTON_R, SCREEN_BACK, 8},
        {"B leaves", BUTTON_B, SCREEN_BACK, 8},
        {"the stick press quits", BUTTON_STICK_PRESS, SCREEN_QUIT, 8},
        {"the quit event quits", -1, SCREEN_QUIT, 7},
    };
    for (const Case &c : cases) {
        harness_reset();
        int frames = 0;
        int result = run_highscore([&c](int nth) {
            if (nth == 10) {
                if (c.button < 0)
                    push_quit();
                else
                    push_button(c.button, 1);
                push_button(BUTTON_VOLUME_UP, 1);  // the same frame still handles everything queued
            }
        }, &frames);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(frames, 11) << c.name << ": leaving takes one more frame";
        EXPECT_EQ(effects_volume, c.volume) << c.name;
        EXPECT_EQ(off_rise(screen, IMG_BOMBER_HAPPY, 11), 0) << c.name;
    }
}

TEST_F(HighscoreScreen, ScreenshotDuringTheRiseShowsTheBomberPartlyRisen)
{
    EXPECT_EQ(run_highscore([](int nth) {
        if (nth == 20)
            push_button(BUTTON_SELECT, 1);
        leave_after_rise(nth);
    }), 0);
    SDL_Surface *file = SDL_LoadBMP("screenshot.bmp");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->w, 640);
    EXPECT_EQ(file->h, 480);
    // Back to the display's 16 bits: the file's 24-bit colours convert back exactly.
    SDL_Surface *shot = SDL_ConvertSurface(file, screen->format, SDL_SWSURFACE);
    SDL_FreeSurface(file);
    ASSERT_NE(shot, nullptr);
    // Taken at the start of frame 21, before its rise step: 20 rows of the face.
    EXPECT_EQ(off_rise(shot, IMG_BOMBER_HAPPY, 20), 0);
    EXPECT_GT(off_rise(shot, IMG_BOMBER_HAPPY, 64), 0);
    EXPECT_EQ(off_rise(screen, IMG_BOMBER_HAPPY, 64), 0);
    SDL_FreeSurface(shot);
}

TEST_F(HighscoreScreen, ShowsWhatTheScoreFileHolds)
{
    push_button(BUTTON_DOWN, 1);
    // No file: the defaults, whatever this run holds in memory.
    highscore = 777;
    strcpy(highscorer, "ZED");
    EXPECT_EQ(run_highscore(leave_after_rise), SCREEN_BACK);
    EXPECT_EQ(highscore, 500);
    EXPECT_STREQ(highscorer, "CAPTAIN FUSE");
    EXPECT_GT(off_picture_backdrop(68, 225, 97, 60), 0);  // "CAPTAIN" reaches far left

    // A best score signed since: read afresh at the next visit.
    harness_reset();
    store_best("ZED", 777);
    push_button(BUTTON_DOWN, 1);
    EXPECT_EQ(run_highscore(leave_after_rise), SCREEN_BACK);
    EXPECT_EQ(highscore, 777);
    EXPECT_STREQ(highscorer, "ZED");
    // Three cells of 42 pixels from x 257, for the name and for the score; the
    // heading and its drips span x 170 to 475.
    EXPECT_EQ(off_picture_backdrop(0, 225, 165, 140), 0);
    EXPECT_EQ(off_picture_backdrop(480, 225, 160, 140), 0);
    EXPECT_GT(off_picture_backdrop(257, 225, 126, 60), 0);
    EXPECT_GT(off_picture_backdrop(257, 300, 126, 60), 0);
}

}  // namespace

TEST_F(HighscoreScreen, ALeftClickHurriesTheLetteringThenLeaves)
{
    send_mouse_click(SDL_BUTTON_LEFT, 320, 240);  // read between the heading's first letters
    int frames = 0;
    int result = run_highscore([](int nth) {
        if (nth == 70)
            send_mouse_click(SDL_BUTTON_LEFT, 320, 240);
    }, &frames);
    EXPECT_EQ(result, SCREEN_BACK);
    EXPECT_EQ(quick_spray, 1);
    EXPECT_EQ(frames, 71);
    EXPECT_EQ(off_rise(screen, IMG_BOMBER_HAPPY, 64), 0);  // the bomber rose all the way
}

TEST_F(HighscoreScreen, AQuitStandsAgainstEveryLaterEventInItsBatch)
{
    const std::pair<const char *, std::function<void()>> later[] = {
        {"Y", [] { push_button(BUTTON_Y, 1); }},   {"R", [] { push_button(BUTTON_R, 1); }},
        {"B", [] { push_button(BUTTON_B, 1); }},   {"stick press", [] { push_press(BUTTON_STICK_PRESS); }},
        {"Select", [] { push_button(BUTTON_SELECT, 1); }},
        {"volume up", [] { push_button(BUTTON_VOLUME_UP, 1); }},
        {"volume down", [] { push_button(BUTTON_VOLUME_DOWN, 1); }},
        {"a click", [] { send_mouse_click(SDL_BUTTON_LEFT, 320, 240); }},
    };
    for (const auto &l : later) {
        SCOPED_TRACE(l.first);
        harness_reset();
        unlink("screenshot.bmp");
        int frames = 0;
        int result = run_highscore([&l](int nth) {
            if (nth == 10) {
                push_quit();
                l.second();
            }
        }, &frames);
        EXPECT_EQ(result, SCREEN_QUIT);
        EXPECT_EQ(frames, 11);
        EXPECT_EQ(effects_volume, 7);
        EXPECT_EQ(access("screenshot.bmp", F_OK), -1);
    }
}
