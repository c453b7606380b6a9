// The spray-paint lettering on the real SDL: dots counted by spray_count, paint
// found on the display, pauses measured on the virtual clock, sounds in the mixer log.
#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "frame/dice.h"
#include "frame/buttons.h"

#include "frame/asset_paths.h"
#include "frame/settings.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/platform.h"
#include "highscore/spray.h"

namespace {

// Starts inside out, so the first pixel found sets all four edges at once. Because right and
// bottom are inclusive, a single painted pixel gives left == right and a width of right - left +
// 1.
struct Box {
    int left = 640, top = 480, right = -1, bottom = -1;  // inclusive; empty while right < 0
    bool empty() const { return right < 0; }
};

// Bounding box of the screen pixels that are not the fill colour.
Box painted(int left = 0, int top = 0, int w = 640, int h = 480, Uint32 fill = 0)
{
    Box box;
    SDL_LockSurface(screen);
    for (int py = top; py < top + h; py++) {
        // The pitch counts bytes and may include padding, so the row is found through a byte
        // pointer before it is read as 16-bit pixels.
        const Uint16 *row = (const Uint16 *)((const Uint8 *)screen->pixels + py * screen->pitch);
        for (int px = left; px < left + w; px++) {
            if (row[px] == fill)
                continue;
            if (px < box.left) box.left = px;
            if (px > box.right) box.right = px;
            if (py < box.top) box.top = py;
            if (py > box.bottom) box.bottom = py;
        }
    }
    SDL_UnlockSurface(screen);
    return box;
}

// Returns how far spray_count moved, as the counter runs on from text to text. The expected result
// 0 means the text ran to its end; 1 or 2 would mean that a button or a quit cut it short and the
// count is partial.
int dots_of_spraytext(const char *text, int scale)
{
    int before = spray_count;
    EXPECT_EQ(spraytext(text, 100, IMG_SPRAY_CYAN, scale), 0);
    return spray_count - before;
}

class Spray : public HarnessTest {
protected:
    void SetUp() override
    {
        HarnessTest::SetUp();
        // The drips live in a global array and keep stepping while alive, so one left by an
        // earlier test would paint into this one.
        for (SprayDrip &d : spraydrips)
            d.alive = 0;
        quick_spray = 0;
    }
};

// The dot count is the larger of the two distances plus one, as both ends get a dot: the shallow
// line spans 40 by 10 and takes 41 dots, the diagonal tie 20 by 20 takes 21, and the single point
// takes 1.
TEST_F(Spray, LineHasOneDotPerPixelOfItsMajorAxisAndStaysBetweenItsEnds)
{
    struct Case { const char *name; int x1, y1, x2, y2, dots; };
    const Case cases[] = {
        {"vertical, downwards", 100, 100, 100, 120, 21},
        {"vertical, upwards", 100, 120, 100, 100, 21},
        {"horizontal, leftwards", 150, 100, 100, 100, 51},
        {"a single point", 100, 100, 100, 100, 1},
        {"steep, the I at scale 5", 115, 100, 110, 140, 41},
        {"shallow", 100, 100, 140, 110, 41},
        {"diagonal tie", 100, 100, 120, 120, 21},
        {"up and to the left", 140, 140, 100, 120, 41},
    };
    use_sound = 0;
    for (const Case &c : cases) {
        SDL_FillRect(screen, nullptr, 0);
        // A drip still running from the previous case would paint outside this line's bounds.
        for (SprayDrip &d : spraydrips)
            d.alive = 0;
        int before = spray_count;
        sprayline(c.x1, c.y1, c.x2, c.y2, IMG_SPRAY_CYAN);
        EXPECT_EQ(spray_count - before, c.dots) << c.name;

        // A dot lands up to 2 right and 3 down of its point and is 4 x 4; drips run
        // at most 15 rows below it.
        int minx = std::min(c.x1, c.x2), maxx = std::max(c.x1, c.x2);
        int miny = std::min(c.y1, c.y2), maxy = std::max(c.y1, c.y2);
        Box box = painted();
        ASSERT_FALSE(box.empty()) << c.name;
        EXPECT_GE(box.left, minx) << c.name;
        // Two pixels of scatter plus the last column of a 4-wide dot: 2 + 3 = 5. In the same way
        // the bottom allows 3 + 3 = 6 rows, and then 15 for drips.
        EXPECT_LE(box.right, maxx + 5) << c.name;
        EXPECT_GE(box.top, miny) << c.name;
        EXPECT_LE(box.bottom, maxy + 6 + 15) << c.name;
        // The 6 x 7 window is the whole area a dot aimed at this point can touch: 2 + 4 across and
        // 3 + 4 down.
        EXPECT_FALSE(painted(c.x1, c.y1, 6, 7).empty()) << c.name << ": nothing at the start";
        EXPECT_FALSE(painted(c.x2, c.y2, 6, 7).empty()) << c.name << ": nothing at the end";
    }
}

TEST_F(Spray, TextDotCounts)
{
    use_sound = 0;
    quick_spray = 1;
    EXPECT_EQ(dots_of_spraytext("I", 5), 41);
    EXPECT_EQ(dots_of_spraytext("HIGH SCORE", 5), 687);
    // Each character's strokes are fixed in font units, whatever the text around it.
    EXPECT_EQ(dots_of_spraytext("AB", 7), dots_of_spraytext("A", 7) + dots_of_spraytext("B", 7));
}

// Space, lower case and punctuation without a glyph add no dots but still take up a cell, so the B
// must land two cells after the A. Three cells of 30 centre at (640 - 90) / 2 = 275, and the third
// starts at 275 + 60 = 335.
TEST_F(Spray, CharacterWithoutGlyphLeavesAnEmptyCell)
{
    use_sound = 0;
    quick_spray = 1;
    int glyph_dots = dots_of_spraytext("A", 5) + dots_of_spraytext("B", 5);
    for (const char *text : {"A B", "AaB", "A?B", "A-B"}) {
        SDL_FillRect(screen, nullptr, 0);
        for (SprayDrip &d : spraydrips)
            d.alive = 0;
        EXPECT_EQ(dots_of_spraytext(text, 5), glyph_dots) << text;
        // Cells of 30 pixels from x 275: A's paint ends by x 300, B's cell starts at 335.
        EXPECT_TRUE(painted(301, 0, 335 - 301, 480).empty()) << text;
        Box b = painted(335, 0, 30, 480);
        ASSERT_FALSE(b.empty()) << text;
        EXPECT_LE(b.left, 339) << text;
    }
}

TEST_F(Spray, EmptyTextStillShakesTheCanAndPauses)
{
    int before = spray_count;
    EXPECT_EQ(spraytext("", 100, IMG_SPRAY_CYAN, 5), 0);
    EXPECT_EQ(spray_count, before);
    Uint32 shake = harness_sound_length(SND_CAN_SHAKE);
    // The shake is waited out in steps of 100 ms, with at least one step: a sound of 250 ms would
    // give (250 + 99) / 100 * 100 = 300. The further 100 ms expected below is the pause that ends
    // a text.
    Uint32 wait = shake <= 100 ? 100 : (shake + 99) / 100 * 100;
    EXPECT_EQ(harness_now(), wait + 100);
    const std::vector<MixCall> &log = mix_log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].call, "Mix_PlayChannelTimed");
    EXPECT_EQ(log[0].channel, 2);
    EXPECT_EQ(log[0].sound, SND_CAN_SHAKE);
    EXPECT_EQ(log[1].call, "Mix_SetPanning");
    EXPECT_EQ(log[2].call, "Mix_HaltChannel");
    EXPECT_EQ(log[2].channel, 2);
    EXPECT_TRUE(painted().empty());

    harness_reset();
    use_sound = 0;
    // Without sound there is no shake to wait for, so only the final pause is left.
    EXPECT_EQ(spraytext("", 100, IMG_SPRAY_CYAN, 5), 0);
    EXPECT_EQ(harness_now(), 100u);
    EXPECT_TRUE(mix_log().empty());
}

// The can shaken on a device that takes no sound (channel 2 plays for ever): the
// lettering waits for the shake no longer than its length and one 45 ms frame, in
// its 100 ms steps, then sprays; with the device taking sound, as long as it plays.
TEST_F(Spray, TheShakeHoldsTheLetteringNoLongerThanItsLengthAndAFrame)
{
    const Uint32 shake = harness_sound_length(SND_CAN_SHAKE);
    const Uint32 bound = sound_length_ms(sounds[SND_CAN_SHAKE]) + 45;
    for (bool stalled : {false, true}) {
        SCOPED_TRACE(stalled ? "no sound taken" : "sound taken");
        harness_reset();
        harness_stall_audio(stalled);
        std::vector<Uint32> waits;
        harness_set_delay_hook([&](Uint32 ms) { waits.push_back(ms); });
        EXPECT_EQ(spraytext("I", 100, IMG_SPRAY_CYAN, 5), 0);
        harness_set_delay_hook(nullptr);
        const Uint32 until = stalled ? bound : shake;
        const size_t steps = until <= 100 ? 1 : (until + 99) / 100;
        ASSERT_GT(waits.size(), steps);
        for (size_t k = 0; k < steps; k++)
            EXPECT_EQ(waits[k], 100u) << "step " << k;
        EXPECT_NE(waits[steps], 100u);  // then the dots' own pauses
        EXPECT_FALSE(painted().empty());
        // The hiss: started after the shake only where the shake ended on its own.
        EXPECT_EQ(plays_of(SND_SPRAY), stalled ? 0 : 1);
    }
}

// A character cell is 6 font units wide. HIGH SCORE at scale 5 takes 10 * 30 = 300 pixels and
// starts at (640 - 300) / 2 = 170; CAPTAIN FUSE at scale 7 takes 12 * 42 = 504 and starts at 68.
TEST_F(Spray, TextIsCentredOnTheDisplay)
{
    struct Case { const char *text; int scale; int first_cell; };
    const Case cases[] = {
        {"HIGH SCORE", 5, 170},
        {"CAPTAIN FUSE", 7, 68},
    };
    use_sound = 0;
    quick_spray = 1;
    for (const Case &c : cases) {
        SDL_FillRect(screen, nullptr, 0);
        spraytext(c.text, 200, IMG_SPRAY_CYAN, c.scale);
        // Both texts start with a stroke at font x 0 and end with one at font x 4.
        int n = (int)strlen(c.text);
        // Start of the last cell, plus its stroke at font x 4, plus the 5 pixels a dot can reach
        // to the right. For HIGH SCORE that is 170 + 270 + 20 + 5 = 465.
        int last_right = c.first_cell + (n - 1) * 6 * c.scale + 4 * c.scale + 5;
        Box box = painted();
        EXPECT_GE(box.left, c.first_cell) << c.text;
        EXPECT_LE(box.left, c.first_cell + 4) << c.text;
        // The right edge may fall up to 8 short, since scatter and transparent paint pixels can
        // leave the outermost columns bare.
        EXPECT_LE(box.right, last_right) << c.text;
        EXPECT_GE(box.right, last_right - 8) << c.text;
        EXPECT_GE(box.top, 200) << c.text;
    }
}

TEST_F(Spray, DotTakesItsRandomNumbersInOrderAndDripsFromItsCorner)
{
    // Replays the dice from the same seed: target x, target y, source x, source y,
    // then one in ten starts a drip (slot, life) that at once takes its first step.
    Uint32 magenta = SDL_MapRGB(screen->format, 255, 0, 255);
    SDL_Surface *paint = images[IMG_SPRAY_BLUE];
    int dots = 0, drips = 0;
    for (unsigned seed = 1; seed <= 60; seed++) {
        SDL_FillRect(screen, nullptr, magenta);
        for (SprayDrip &d : spraydrips)
            d.alive = 0;
        dice_seed(seed);
        int tx = 200 + dice_rand() % 3, ty = 150 + dice_rand() % 4;
        int sx = dice_rand() % (paint->w - 4), sy = dice_rand() % (paint->h - 4);
        bool drip = dice_rand() % 10 == 0;
        int slot = drip ? dice_rand() % 16 : -1, life = drip ? 5 + dice_rand() % 10 : 0;
        dice_seed(seed);
        spraydot(200, 150, IMG_SPRAY_BLUE);

        int running = 0;
        for (const SprayDrip &d : spraydrips)
            running += d.alive;
        EXPECT_EQ(running, drip ? 1 : 0) << "seed " << seed;
        if (drip) {
            drips++;
            const SprayDrip &d = spraydrips[slot];
            EXPECT_EQ(d.alive, 1) << "seed " << seed;
            EXPECT_EQ(d.x, tx) << "seed " << seed;
            EXPECT_EQ(d.y, ty + 1) << "seed " << seed;
            EXPECT_EQ(d.life, life - 1) << "seed " << seed;
            continue;  // the drip's step paints over part of the dot
        }
        dots++;
        int wrong = 0;
        SDL_LockSurface(paint);
        for (int py = 0; py < 4; py++)
            for (int px = 0; px < 4; px++) {
                Uint16 v = ((const Uint16 *)((const Uint8 *)paint->pixels + (sy + py) * paint->pitch))[sx + px];
                wrong += pixel_raw(tx + px, ty + py) != (v == paint->format->colorkey ? magenta : v);
            }
        SDL_UnlockSurface(paint);
        EXPECT_EQ(wrong, 0) << "seed " << seed;
        Box box = painted(tx - 10, ty - 10, 24, 24, magenta);
        EXPECT_TRUE(box.left >= tx && box.right <= tx + 3 && box.top >= ty && box.bottom <= ty + 3)
            << "seed " << seed << ": paint outside the 4 x 4 target";
    }
    EXPECT_GT(dots, 0);
    EXPECT_GT(drips, 0);
}

// With all 16 slots in use a new drip overwrites one of them instead of being dropped. The slot is
// random, so the test finds it by its x of 300. Its life of 5 to 14 is still whole and its y still
// 310, as adding a drip takes no step.
TEST_F(Spray, NewDripTakesOverABusySlot)
{
    for (SprayDrip &d : spraydrips)
        d = SprayDrip{1, 100, IMG_SPRAY_BLUE, 10, 20};
    add_spraydrip(300, 310, IMG_SPRAY_BLACK);
    int replaced = 0, untouched = 0;
    for (const SprayDrip &d : spraydrips) {
        if (d.x == 300) {
            replaced++;
            EXPECT_EQ(d.alive, 1);
            EXPECT_GE(d.life, 5);
            EXPECT_LE(d.life, 14);
            EXPECT_EQ(d.image, IMG_SPRAY_BLACK);
            EXPECT_EQ(d.y, 310);
        } else {
            untouched += d.alive == 1 && d.life == 100 && d.image == IMG_SPRAY_BLUE && d.x == 10 && d.y == 20;
        }
    }
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(untouched, 15);
}

// Each step moves down a row, then paints there, and the step that uses up the life still paints.
// A life of 3 from y 300 paints at 301, 302 and 303 and then clears alive; the fourth call must
// change nothing.
TEST_F(Spray, DripRunsItsLifeOneRowAtATimeAndPaintsItsLastStep)
{
    // The background picture has no white, so every 2 x 2 patch of it is opaque.
    Uint32 magenta = SDL_MapRGB(screen->format, 255, 0, 255);
    SDL_FillRect(screen, nullptr, magenta);
    spraydrips[5] = SprayDrip{1, 3, IMG_BACKGROUND, 300, 300};
    const int want_y[] = {301, 302, 303, 303};
    const int want_alive[] = {1, 1, 0, 0};
    for (int step = 0; step < 4; step++) {
        handle_spraydrips();
        EXPECT_EQ(spraydrips[5].y, want_y[step]) << "step " << step;
        EXPECT_EQ(spraydrips[5].alive, want_alive[step]) << "step " << step;
    }
    // Three steps of 2 x 2 at y 301, 302, 303: rows 301 to 304 painted, nothing else.
    Box box = painted(0, 0, 640, 480, magenta);
    EXPECT_EQ(box.left, 300);
    EXPECT_EQ(box.right, 301);
    EXPECT_EQ(box.top, 301);
    EXPECT_EQ(box.bottom, 304);
    // Row 304 is reached only by the lower half of the patch at y 303, so paint here proves that
    // the last step painted.
    Box last_row = painted(300, 304, 2, 1, magenta);
    EXPECT_EQ(last_row.left, 300);
    EXPECT_EQ(last_row.right, 301);
}

// The results are 0 for a text that ran to its end, 1 for leaving and 2 for a quit. The volume
// steps on the release, and only if the same volume button was the last one pressed; the press
// itself already hurries the text.
TEST_F(Spray, ButtonsDuringTheLettering)
{
    enum { PRESS, RELEASE, QUIT };
    struct Ev { int kind; int button; };
    // quick is the value expected in quick_spray afterwards. stepped stays true at the ends of the
    // range, where the volumes don't change but are still handed to the mixer.
    struct Case {
        const char *name;
        std::vector<Ev> events;
        int effects, music;  // at the start
        int result, quick, want_effects, want_music;
        bool whole_text;
        bool stepped;  // the volumes are handed to the mixer once
    };
    const Case cases[] = {
        {"Y leaves on its press", {{PRESS, BUTTON_Y}}, 7, 5, 1, 0, 7, 5, false, false},
        {"the stick press quits on its release", {{PRESS, BUTTON_STICK_PRESS}, {RELEASE, BUTTON_STICK_PRESS}}, 7, 5, 2, 1, 7, 5, false, false},
        {"the stick press released alone quits", {{RELEASE, BUTTON_STICK_PRESS}}, 7, 5, 2, 0, 7, 5, false, false},
        {"the quit event quits", {{QUIT, 0}}, 7, 5, 2, 0, 7, 5, false, false},
        {"another press hurries", {{PRESS, BUTTON_DOWN}}, 7, 5, 0, 1, 7, 5, true, false},
        {"B released hurries", {{RELEASE, BUTTON_B}}, 7, 5, 0, 1, 7, 5, true, false},
        {"a tap of Vol- lowers both", {{PRESS, BUTTON_VOLUME_DOWN}, {RELEASE, BUTTON_VOLUME_DOWN}}, 7, 5, 0, 1, 6, 4, true, true},
        {"a tap of Vol+ raises both", {{PRESS, BUTTON_VOLUME_UP}, {RELEASE, BUTTON_VOLUME_UP}}, 7, 5, 0, 1, 8, 6, true, true},
        {"Vol- at the bottom", {{PRESS, BUTTON_VOLUME_DOWN}, {RELEASE, BUTTON_VOLUME_DOWN}}, 0, 0, 0, 1, 0, 0, true, true},
        {"Vol+ at the top", {{PRESS, BUTTON_VOLUME_UP}, {RELEASE, BUTTON_VOLUME_UP}}, 8, 8, 0, 1, 8, 8, true, true},
        {"a release of Vol- pressed before", {{RELEASE, BUTTON_VOLUME_DOWN}}, 7, 5, 0, 0, 7, 5, true, false},
        {"the last press counts", {{PRESS, BUTTON_VOLUME_DOWN}, {PRESS, BUTTON_DOWN}, {RELEASE, BUTTON_VOLUME_DOWN}}, 7, 5, 0, 1, 7, 5, true, false},
        {"B released after Vol- only hurries", {{PRESS, BUTTON_VOLUME_DOWN}, {RELEASE, BUTTON_B}}, 7, 5, 0, 1, 7, 5, true, false},
        {"the stick press released after Vol- only quits", {{PRESS, BUTTON_VOLUME_DOWN}, {RELEASE, BUTTON_STICK_PRESS}}, 7, 5, 2, 1, 7, 5, false, false},
    };
    for (const Case &c : cases) {
        harness_reset();
        use_sound = 0;
        quick_spray = 0;
        effects_volume = c.effects;
        music_volume = c.music;
        // Events queued now are read after the first character.
        for (const Ev &e : c.events) {
            if (e.kind == QUIT)
                push_quit();
            else
                push_button(e.button, e.kind == PRESS);
        }
        int before = spray_count;
        EXPECT_EQ(spraytext("IIII", 100, IMG_SPRAY_CYAN, 5), c.result) << c.name;
        EXPECT_EQ(spray_count - before, c.whole_text ? 4 * 41 : 41) << c.name;
        EXPECT_EQ(quick_spray, c.quick) << c.name;
        EXPECT_EQ(effects_volume, c.want_effects) << c.name;
        EXPECT_EQ(music_volume, c.want_music) << c.name;
        std::vector<MixCall> fx = mix_calls("Mix_Volume"), mus = mix_calls("Mix_VolumeMusic");
        EXPECT_EQ(fx.size(), c.stepped ? 1u : 0u) << c.name;
        EXPECT_EQ(mus.size(), c.stepped ? 1u : 0u) << c.name;
        // The size checks above don't stop the test, so this guards the indexing when one of them
        // has failed.
        if (c.stepped && fx.size() == 1 && mus.size() == 1) {
            EXPECT_EQ(fx[0].channel, -1);
            // Volumes run from 0 to 8 and the mixer's from 0 to 128, hence the factor 16: a tap of
            // Vol- from 7 and 5 sends 96 and 64. Channel -1 means all channels. The calls are
            // expected even though sound is off.
            EXPECT_EQ(fx[0].a, c.want_effects * 16);
            EXPECT_EQ(mus[0].a, c.want_music * 16);
        }
    }
}

TEST_F(Spray, LeavingSkipsTheFinalPauseAndLeavesTheHissAlone)
{
    // Pressed while the can is shaken: read only after the first character.
    push_button(BUTTON_Y, 1);
    // The dot pauses follow this counter, so it must start at 0 for the 13 pauses counted below:
    // 41 / 3, rounded down.
    spray_count = 0;
    EXPECT_EQ(spraytext("IIII", 100, IMG_SPRAY_CYAN, 5), 1);
    EXPECT_EQ(spray_count, 41);
    // The shake, 13 dot pauses of 10 ms and one character's 30 ms; no 100 ms at the end.
    Uint32 shake = harness_sound_length(SND_CAN_SHAKE);
    Uint32 wait = shake <= 100 ? 100 : (shake + 99) / 100 * 100;
    EXPECT_EQ(harness_now(), wait + 13 * 10 + 30);
    EXPECT_TRUE(mix_calls("Mix_HaltChannel").empty());
    EXPECT_FALSE(mix_calls("Mix_PlayChannelTimed").empty());
}

// A dot pauses when the running count reaches a multiple of three. From 0, the 41 dots pass 3 to
// 39, which is 13 pauses; from 2 they count 3 to 43 and pass 3 to 42, which is 14. Quick spraying
// keeps the 30 ms per character and the final 100 ms.
TEST_F(Spray, QuickSprayDropsTheDotPausesAndTheSounds)
{
    struct Case { int quick; int start_count; Uint32 want_ms; };
    const Case cases[] = {
        {0, 0, 13 * 10 + 30 + 100},  // 41 dots: every third pauses 10 ms
        {0, 2, 14 * 10 + 30 + 100},  // the rhythm runs on from earlier dots
        {1, 0, 30 + 100},
    };
    for (const Case &c : cases) {
        harness_reset();
        use_sound = 0;
        quick_spray = c.quick;
        spray_count = c.start_count;
        spraytext("I", 100, IMG_SPRAY_CYAN, 5);
        EXPECT_EQ(harness_now(), c.want_ms) << "quick " << c.quick << " from " << c.start_count;
    }

    // With sound on, a quick text plays nothing and only stops the hiss at its end.
    harness_reset();
    quick_spray = 1;
    spraytext("HI", 100, IMG_SPRAY_CYAN, 5);
    EXPECT_TRUE(mix_calls("Mix_PlayChannelTimed").empty());
    ASSERT_EQ(mix_log().size(), 1u);
    EXPECT_EQ(mix_log()[0].call, "Mix_HaltChannel");
    EXPECT_EQ(mix_log()[0].channel, 2);
    // Sound is on here, yet no time is spent on the shake: two characters and the final pause make
    // 160 ms.
    EXPECT_EQ(harness_now(), 2u * 30 + 100);
}

// The long text gives the hiss time to run out: its 687 dots alone pause 229 times, or 2290 ms.
TEST_F(Spray, HissRestartsOnlyWhenItHasRunOut)
{
    spraytext("HIGH SCORE", 175, IMG_SPRAY_CYAN, 5);
    std::vector<MixCall> plays = mix_calls("Mix_PlayChannelTimed");
    ASSERT_GE(plays.size(), 2u);
    EXPECT_EQ(plays[0].sound, SND_CAN_SHAKE);
    Uint32 shake = harness_sound_length(SND_CAN_SHAKE), hiss = harness_sound_length(SND_SPRAY);
    Uint32 last = 0;
    for (size_t i = 1; i < plays.size(); i++) {
        EXPECT_EQ(plays[i].sound, SND_SPRAY);
        EXPECT_EQ(plays[i].channel, 2);
        // The first hiss must wait for the end of the shake on the same channel, and each later
        // one for the end of the hiss before it; an earlier play would cut that sound off.
        Uint32 earliest = i == 1 ? plays[0].time + shake : last + hiss;
        EXPECT_GE(plays[i].time, earliest) << "play " << i;
        last = plays[i].time;
    }
    // The last hiss may still be sounding when the lettering ends, so the channel is stopped as
    // the final mixer call.
    EXPECT_EQ(mix_log().back().call, "Mix_HaltChannel");
    EXPECT_EQ(mix_log().back().channel, 2);
}

}  // namespace
