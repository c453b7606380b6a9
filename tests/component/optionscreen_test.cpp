// The options screen on the real SDL: buttons pushed between passes, the items
// read back from the display against their own pictures, sounds from the mixer log.
#include <SDL.h>
#include <functional>
#include <vector>

#include "harness.h"
#include "frame/buttons.h"

#include "frame/asset_paths.h"
#include "frame/settings.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "options/optionscreen.h"

namespace {

// Runs the real options screen with scripted input and judges it by what is on the display, in the
// settings globals and in the mixer log. run_options() hangs a script on the delay hook, so a
// script sees the finished pass and queues the input for the next one. item_shows() and lit_item()
// compare the display with the pictures that the current zen, width and volume values call for, so
// a setting changed without a redraw shows up as a mismatch. Tests that loop over cases call
// harness_reset() first, because their pass numbers and sound counts start from nothing.
bool shows(int img, int left, int top) { return off_drawn(img, left, top) == 0; }
// The left edge that puts a picture flush against the right side of the 640 pixel wide screen.
int right_x(int img) { return 640 - images[img]->w; }
// The 0 percent picture sets the slot size for the whole meter, so every slot position below is a
// multiple of its width.
int slot_w() { return images[IMG_OPT_0PERCENT]->w; }
int slot_h() { return images[IMG_OPT_0PERCENT]->h; }

// Gives up at the first pixel that is not pure black. An area with no width or height counts as
// black.
bool black_area(int left, int top, int w, int h)
{
    for (int py = top; py < top + h; py++)
        for (int px = left; px < left + w; px++)
            if (!pixel_is(px, py, 0, 0, 0))
                return false;
    return true;
}

// Indexed by slot, 0 to 8. Neighbouring slots share a picture and the last has its own: slots 2
// and 3 both use the 25 percent picture, slot 8 the 100 percent one.
const int meter_lit[9] = {IMG_OPT_0PERCENT, IMG_OPT_0PERCENT, IMG_OPT_25PERCENT, IMG_OPT_25PERCENT,
                          IMG_OPT_50PERCENT, IMG_OPT_50PERCENT, IMG_OPT_75PERCENT, IMG_OPT_75PERCENT,
                          IMG_OPT_100PERCENT};

// A meter showing slots 0..volume in the lit (or dim: the next index) images, the rest black.
bool meter_shows(int column, int volume, bool lit)
{
    // The effects meter starts at a fixed 220, while the music meter is placed from its right end
    // so that its ninth slot touches the screen edge.
    int x0 = column == 0 ? 220 : 640 - 9 * slot_w();
    for (int i = 0; i < 9; i++) {
        int sx = x0 + i * slot_w();
        // Slot 0 is drawn even at volume 0. At volume 3, slots 0 to 3 must show their pictures and
        // slots 4 to 8 must be black, which catches slots left over from a louder setting.
        bool ok = i <= volume ? shows(meter_lit[i] + (lit ? 0 : 1), sx, 312)
                              : black_area(sx, 312, slot_w(), slot_h());
        if (!ok)
            return false;
    }
    return true;
}

// Only a width of 1 counts as hard; any other value is expected to show the normal picture.
int value_image(int bucket_width) { return bucket_width == 1 ? IMG_OPT_HARD : IMG_OPT_NORMAL; }

// Whether option item shows its current value lit (or dim); "-off" is the next index.
bool item_shows(int item, bool lit)
{
    int off = lit ? 0 : 1;
    switch (item) {
    case 0: {
        int img = (zen == 1 ? IMG_OPT_ZEN : IMG_OPT_NORMAL) + off;
        return shows(img, right_x(img), 84);
    }
    case 1: return shows(value_image(width[0]) + off, 220, 198);
    case 2: {
        int img = value_image(width[1]) + off;
        return shows(img, right_x(img), 198);
    }
    case 3: return meter_shows(0, effects_volume, lit);
    case 4: return meter_shows(1, music_volume, lit);
    // Any other number is taken as OK, which is centred and stands on the bottom edge of the 480
    // pixel high screen.
    default: {
        SDL_Surface *ok = images[IMG_OPT_OK];
        return shows(IMG_OPT_OK + off, (640 - ok->w) / 2, 480 - ok->h);
    }
    }
}

// The one lit item, or -1 when none or several are lit or an item is not drawn right.
int lit_item()
{
    int lit = -1;
    for (int item = 0; item < 6; item++) {
        // With sound off the two meters are not on the screen, so neither the lit nor the dim
        // check could match and the result would be -1 for a correct display.
        if (!use_sound && (item == 3 || item == 4))
            continue;
        // An item must match one of its two pictures exactly. A stale value, such as a hard
        // picture while the width is 2, fails both checks and gives -1 even if another item is
        // properly lit.
        if (item_shows(item, true)) {
            if (lit != -1)
                return -1;
            lit = item;
        } else if (!item_shows(item, false)) {
            return -1;
        }
    }
    return lit;
}

// Runs the screen with script(pass) called at the end of every pass (pass counts
// from 1); events it pushes are taken in the next pass.
int run_options(std::function<void(int pass)> script)
{
    // The pass number is the harness's count of delays, so it is right only if that count was zero
    // when the screen opened.
    harness_set_delay_hook([script](Uint32) { script(harness_delay_count()); });
    int result = optionscreen();
    // The script often holds references to locals of the test, so it must not stay hooked once the
    // screen has returned.
    harness_set_delay_hook(nullptr);
    return result;
}

class OptionScreen : public HarnessTest {};

TEST_F(OptionScreen, OpensWithItemZeroLitAndSilent)
{
    // Settings away from their defaults show that the screen draws the current values: item 0 as
    // zen, player two as hard and four slots in the effects meter. lit_item() checks all of these,
    // not just the lit one.
    zen = 1;
    width[1] = 1;
    effects_volume = 3;
    int result = run_options([](int pass) {
        if (pass != 1)
            return;
        EXPECT_EQ(lit_item(), 0);
        EXPECT_EQ(plays_of(SND_SELECT, -1), 0);
        SDL_Surface *t = images[IMG_OPTIONS_TITLE];
        EXPECT_TRUE(shows(IMG_OPTIONS_TITLE, (640 - t->w) / 2, 0));
        EXPECT_TRUE(shows(IMG_OPT_DETAIL, 0, 84));
        // The headings stand on top of their row: the picture's height is taken off the row's y,
        // so its bottom edge meets the value below.
        EXPECT_TRUE(shows(IMG_OPT_PLAYER_ONE, 220, 198 - images[IMG_OPT_PLAYER_ONE]->h));
        EXPECT_TRUE(shows(IMG_OPT_PLAYER_TWO, right_x(IMG_OPT_PLAYER_TWO), 198 - images[IMG_OPT_PLAYER_TWO]->h));
        EXPECT_TRUE(shows(IMG_OPT_DIFFICULTY, 0, 198));
        EXPECT_TRUE(shows(IMG_OPT_EFFECTS, 220, 312 - images[IMG_OPT_EFFECTS]->h));
        EXPECT_TRUE(shows(IMG_OPT_MUSIC, right_x(IMG_OPT_MUSIC), 312 - images[IMG_OPT_MUSIC]->h));
        EXPECT_TRUE(shows(IMG_OPT_VOLUME, 0, 312));
        push_button(BUTTON_R, 1);
    });
    EXPECT_EQ(result, SCREEN_BACK);
}

TEST_F(OptionScreen, DownWalksEveryItemWithSoundAndStopsSilentlyAtOk)
{
    int result = run_options([](int pass) {
        // Passes 2..6 show the presses of passes 1..5; the sixth press changes nothing.
        if (pass >= 2 && pass <= 7) {
            // Each press moves one item down until OK, item 5: pass 2 expects 1, pass 6 expects 5,
            // and pass 7 still expects 5 after the sixth press. The same number serves as the
            // sound count, since each real move plays one sound.
            int want = pass - 1 < 5 ? pass - 1 : 5;
            EXPECT_EQ(lit_item(), want) << "pass " << pass;
            EXPECT_EQ(plays_of(SND_SELECT, -1), want) << "pass " << pass;
        }
        if (pass <= 6)
            push_button(BUTTON_DOWN, 1);
        else
            push_button(BUTTON_R, 1);
    });
    EXPECT_EQ(result, SCREEN_BACK);
    EXPECT_EQ(plays_of(SND_SELECT, -1), 5);  // 11 on OK is silent too
}

TEST_F(OptionScreen, UpOnItemZeroIsSilent)
{
    run_options([](int pass) {
        if (pass == 1)
            push_button(BUTTON_UP, 1);
        if (pass == 2) {
            EXPECT_EQ(lit_item(), 0);
            EXPECT_EQ(plays_of(SND_SELECT, -1), 0);
            push_button(BUTTON_R, 1);
        }
    });
}

TEST_F(OptionScreen, WithoutSoundTheVolumeRowIsGoneAndSkipped)
{
    use_sound = 0;
    std::vector<int> seen;
    int result = run_options([&seen](int pass) {
        if (pass == 1) {
            int meter_w = 9 * slot_w();
            EXPECT_TRUE(black_area(0, 312, images[IMG_OPT_VOLUME]->w, images[IMG_OPT_VOLUME]->h));
            // One rectangle covers both the heading and the meter under it, so it starts a
            // heading's height above 312 and reaches one slot's height below it.
            EXPECT_TRUE(black_area(220, 312 - images[IMG_OPT_EFFECTS]->h, meter_w,
                                   images[IMG_OPT_EFFECTS]->h + slot_h()));
            EXPECT_TRUE(black_area(640 - meter_w, 312 - images[IMG_OPT_MUSIC]->h, meter_w,
                                   images[IMG_OPT_MUSIC]->h + slot_h()));
        }
        // Recorded before the next button is pushed, so entry n holds the lit item after n moves.
        seen.push_back(lit_item());
        const int moves[] = {BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_UP, BUTTON_DOWN};  // 2 -> OK, OK -> 2, 2 -> OK
        if (pass <= 5)
            push_button(moves[pass - 1], 1);
        else
            push_button(BUTTON_R, 1);
    });
    EXPECT_EQ(result, SCREEN_BACK);
    // Item 2 is followed directly by 5, and going up from 5 returns to 2. The seventh entry comes
    // from the pass that takes the back button, which still reaches its delay before the screen
    // returns.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 5, 2, 5, 5}));
    // With sound off not even a volume call may reach the mixer.
    EXPECT_TRUE(mix_log().empty());
}

TEST_F(OptionScreen, LeftRightAndConfirmToggleBackdropAndDifficulties)
{
    struct Case { int item; int button; };
    const Case cases[] = {
        {0, BUTTON_LEFT}, {0, BUTTON_RIGHT}, {0, BUTTON_B},
        {1, BUTTON_LEFT}, {1, BUTTON_RIGHT}, {1, BUTTON_B},
        {2, BUTTON_LEFT}, {2, BUTTON_RIGHT}, {2, BUTTON_B},
    };
    for (const Case &c : cases) {
        harness_reset();
        int *setting = c.item == 0 ? &zen : &width[c.item - 1];
        // zen flips between 0 and 1, a width between 1 and 2, so subtracting from the sum of the
        // two values gives the other one: 3 - 2 is 1 and 3 - 1 is 2.
        int before = *setting, after = c.item == 0 ? 1 - before : 3 - before;
        int result = run_options([&](int pass) {
            // Walks down to the item first. For item 2, passes 1 and 2 push down, pass 3 pushes
            // the tested button, pass 4 sees the change and pass 5 sees it undone.
            if (pass <= c.item) {
                push_button(BUTTON_DOWN, 1);
            } else if (pass == c.item + 1) {
                push_button(c.button, 1);
            } else if (pass == c.item + 2) {
                EXPECT_EQ(*setting, after);
                EXPECT_TRUE(item_shows(c.item, true)) << "item " << c.item << " button " << c.button;
                // One sound for each step down to the item and one for the change itself.
                EXPECT_EQ(plays_of(SND_SELECT, -1), c.item + 1);
                push_button(c.button, 1);  // and back again
            } else if (pass == c.item + 3) {
                EXPECT_EQ(*setting, before);
                EXPECT_TRUE(item_shows(c.item, true));
                push_button(BUTTON_R, 1);
            }
        });
        EXPECT_EQ(result, SCREEN_BACK);
    }
}

TEST_F(OptionScreen, VolumeButtonsStayInRangeAndApplyAtOnce)
{
    struct Case { int item; int button; int start; int want; const char *call; };
    const Case cases[] = {
        {3, BUTTON_RIGHT, 8, 8, "Mix_Volume"},      // at the top: unchanged, still redrawn and heard
        {3, BUTTON_LEFT, 0, 0, "Mix_Volume"},
        {3, BUTTON_LEFT, 5, 4, "Mix_Volume"},
        {3, BUTTON_B, 7, 7, "Mix_Volume"},
        {4, BUTTON_RIGHT, 5, 6, "Mix_VolumeMusic"},
        {4, BUTTON_LEFT, 0, 0, "Mix_VolumeMusic"},
        {4, BUTTON_RIGHT, 8, 8, "Mix_VolumeMusic"},
    };
    for (const Case &c : cases) {
        harness_reset();
        int *volume = c.item == 3 ? &effects_volume : &music_volume;
        *volume = c.start;
        run_options([&](int pass) {
            if (pass <= c.item) {
                push_button(BUTTON_DOWN, 1);
            } else if (pass == c.item + 1) {
                // Drops the sounds of the walk and the mixer calls made so far, so what is found
                // in the next pass comes from the tested button alone.
                mix_log_clear();
                push_button(c.button, 1);
            } else if (pass == c.item + 2) {
                EXPECT_EQ(*volume, c.want) << "item " << c.item << " button " << c.button;
                EXPECT_TRUE(item_shows(c.item, true));
                EXPECT_EQ(plays_of(SND_SELECT, -1), 1);
                std::vector<MixCall> applied = mix_calls(c.call);
                ASSERT_FALSE(applied.empty());
                // Each volume step is 16 in the mixer's range, so 8 gives SDL_mixer's maximum of
                // 128 and a step from 5 to 4 must send 64.
                EXPECT_EQ(applied.front().a, c.want * 16);
                // Channel -1 sets all effect channels at once. The music call has no channel to
                // check.
                if (c.item == 3) {
                    EXPECT_EQ(applied.front().channel, -1);
                }
                push_button(BUTTON_R, 1);
            }
        });
    }
}

TEST_F(OptionScreen, MeterFillsOneSlotPerStepOfVolume)
{
    for (int volume : {0, 3, 8})
        for (int column : {0, 1})
            for (int lit : {0, 1}) {
                // A white screen beforehand proves that the meter paints its unlit slots black
                // itself; on a black screen a missing clear would go unnoticed.
                SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255));
                show_option_meter(column, volume, lit);
                EXPECT_TRUE(meter_shows(column, volume, lit)) << volume << " " << column << " " << lit;
            }
}

TEST_F(OptionScreen, ConfirmOnOkLeavesWithOneSelectSound)
{
    for (int button : {BUTTON_LEFT, BUTTON_RIGHT, BUTTON_B}) {
        harness_reset();
        int result = run_options([&](int pass) {
            if (pass <= 5) {
                push_button(BUTTON_DOWN, 1);
            } else if (pass == 6) {
                // Forgets the five sounds of the walk to OK, leaving only the one from the
                // confirming button to be counted.
                mix_log_clear();
                push_button(button, 1);
            } else if (pass > 7) {
                // The button of pass 6 is taken in pass 7, which should be the last. Reaching pass
                // 8 means the screen stayed open, and the back button then ends it so that the
                // test fails instead of running on.
                ADD_FAILURE() << "button " << button << " on OK did not close the screen";
                push_button(BUTTON_R, 1);
            }
        });
        EXPECT_EQ(result, SCREEN_BACK);
        EXPECT_EQ(plays_of(SND_SELECT, -1), 1) << "button " << button;
        // The display is read after the screen has returned: OK must still be lit in the last
        // picture drawn.
        EXPECT_TRUE(item_shows(5, true));
    }
}

TEST_F(OptionScreen, BackButtonMovesToOkAndLeaves)
{
    struct Case { int item; int sounds; };
    const Case cases[] = {{1, 1}, {5, 0}};  // from another item it first lights OK
    for (const Case &c : cases) {
        harness_reset();
        int result = run_options([&](int pass) {
            if (pass <= c.item) {
                push_button(BUTTON_DOWN, 1);
            } else if (pass == c.item + 1) {
                mix_log_clear();
                push_button(BUTTON_R, 1);
            }
        });
        EXPECT_EQ(result, SCREEN_BACK);
        EXPECT_EQ(plays_of(SND_SELECT, -1), c.sounds) << "item " << c.item;
        EXPECT_EQ(lit_item(), 5);
        // The item that was left must have been redrawn dim. When the screen was already on OK,
        // its neighbour, item 4, is checked instead.
        EXPECT_TRUE(item_shows(c.item == 5 ? 4 : c.item, false));
    }
}

TEST_F(OptionScreen, ReleaseOfBackQuitsOnlyWhenItsPressCameBeforeTheScreen)
{
    struct Case { const char *name; bool press_here; int want; };
    const Case cases[] = {
        {"tap within one pass", true, 0},
        {"held from the title menu", false, 1},
    };
    for (const Case &c : cases) {
        harness_reset();
        int result = run_options([&](int pass) {
            // Both cases send the release in pass 2. With a press queued just before it, the pair
            // counts as a tap and goes back; the release alone stands for a button already down
            // when the screen opened, and gives the same result as a quit event.
            if (pass == 2) {
                if (c.press_here)
                    push_button(BUTTON_R, 1);
                push_button(BUTTON_R, 0);
            }
        });
        EXPECT_EQ(result, c.want) << c.name;
    }
}

TEST_F(OptionScreen, QuitEventQuits)
{
    EXPECT_EQ(run_options([](int pass) { if (pass == 1) push_quit(); }), 1);
}

TEST_F(OptionScreen, TitleTuneStartsAgainWithinOnePass)
{
    music_volume = 3;
    run_options([](int pass) {
        if (pass == 1) {
            // The first tune has been started by the end of the first pass. Ending it here means
            // the very next pass must hold a second start.
            ASSERT_EQ(mix_calls("Mix_PlayMusic").size(), 1u);
            harness_music_ended();
        } else if (pass == 2) {
            std::vector<MixCall> plays = mix_calls("Mix_PlayMusic");
            ASSERT_EQ(plays.size(), 2u);
            EXPECT_EQ(plays.back().sound, MUSIC_TITLE);
            // A loop count of 0 plays the tune once, so its end is noticed and it can be started
            // again.
            EXPECT_EQ(plays.back().a, 0);
            EXPECT_EQ(mix_calls("Mix_VolumeMusic").back().a, 3 * 16);
            push_button(BUTTON_R, 1);
        }
    });
}

}  // namespace

namespace {

// Where the pointer goes for each item: the middle of its value's picture or meter.
void item_point(int item, int *px, int *py)
{
    // The points are worked out from the normal picture and the slot size, whatever value is
    // showing. The middle of a meter belongs to its right half, so a click there would raise the
    // volume; the tests below only hover over it.
    int meter_w = 9 * slot_w();
    SDL_Surface *ok = images[IMG_OPT_OK];
    switch (item) {
    case 0: *px = 640 - images[IMG_OPT_NORMAL]->w / 2; *py = 84 + images[IMG_OPT_NORMAL]->h / 2; break;
    case 1: *px = 220 + images[IMG_OPT_NORMAL]->w / 2; *py = 198 + images[IMG_OPT_NORMAL]->h / 2; break;
    case 2: *px = 640 - images[IMG_OPT_NORMAL]->w / 2; *py = 198 + images[IMG_OPT_NORMAL]->h / 2; break;
    case 3: *px = 220 + meter_w / 2; *py = 312 + slot_h() / 2; break;
    case 4: *px = 640 - meter_w / 2; *py = 312 + slot_h() / 2; break;
    default: *px = 320; *py = 480 - ok->h / 2; break;
    }
}
void hover_item(int item) { int px, py; item_point(item, &px, &py); send_mouse_motion(px, py); }
void click_item(int item) { int px, py; item_point(item, &px, &py); send_mouse_click(SDL_BUTTON_LEFT, px, py); }
void wheel(int button) { send_mouse_click(button, 10, 10); }  // wherever the pointer is

}  // namespace

TEST_F(OptionScreen, ThePointerLightsItemsAClickActsAsBAndTheWheelStepsTheLitValue)
{
    int result = run_options([](int pass) {
        switch (pass) {
        case 1:
            hover_item(3);
            break;
        case 2:
            EXPECT_EQ(lit_item(), 3);
            EXPECT_EQ(plays_of(SND_SELECT, -1), 1);
            // The wheel acts on the item lit by the earlier hover, although its own position is
            // far from the meter: the effects volume goes from 7 to 8.
            wheel(SDL_BUTTON_WHEELUP);
            break;
        case 3:
            EXPECT_EQ(effects_volume, 8);
            EXPECT_TRUE(meter_shows(0, 8, true));
            EXPECT_EQ(plays_of(SND_SELECT, -1), 2);
            // Two steps in one batch must both count, 8 to 6, though they share one redraw and one
            // sound.
            wheel(SDL_BUTTON_WHEELDOWN);
            wheel(SDL_BUTTON_WHEELDOWN);
            break;
        case 4:
            EXPECT_EQ(effects_volume, 6);
            EXPECT_EQ(plays_of(SND_SELECT, -1), 3);  // one redraw for the pass
            click_item(1);                  // lights player one and switches it to hard
            break;
        case 5:
            EXPECT_EQ(width[0], 1);
            EXPECT_EQ(lit_item(), 1);       // and the meter went dim
            EXPECT_EQ(plays_of(SND_SELECT, -1), 4);
            look("look-options-click-player-one.png");
            // On an item with two values a wheel step switches to the other one, so the width goes
            // from 1 back to 2.
            wheel(SDL_BUTTON_WHEELUP);      // back to normal
            send_mouse_click(SDL_BUTTON_LEFT, 5, 470);  // beside every item: nothing
            break;
        case 6:
            EXPECT_EQ(width[0], 2);
            EXPECT_EQ(lit_item(), 1);
            hover_item(5);
            break;
        case 7:
            EXPECT_EQ(lit_item(), 5);
            wheel(SDL_BUTTON_WHEELUP);      // OK has no value: the wheel does not leave
            break;
        case 8:
            EXPECT_EQ(lit_item(), 5);
            click_item(5);
            break;
        default:
            break;
        }
    });
    EXPECT_EQ(result, SCREEN_BACK);
    // The click on OK is sent in pass 8 and taken in pass 9. A higher count would mean it failed
    // to close the screen.
    EXPECT_EQ(harness_delay_count(), 9);
    // The music volume keeps its starting value, since the wheel may only change the lit meter.
    EXPECT_EQ(music_volume, 5);
}

// A click on a volume meter steps it: down on the left half, up on the right,
// never past 0 or 8; the meter is lit and shows the new volume.
TEST_F(OptionScreen, AClickOnAMetersHalvesStepsItsVolume)
{
    const int meter_w = 9 * slot_w(), y = 312 + slot_h() / 2;
    struct Click {
        int column;          // 0 effects, 1 music
        int x;               // in game pixels
        int effects, music;  // the volumes after it
    };
    // The volumes carry over from row to row, starting from 7 and 5. The first click takes effects
    // to 6, and the last two move music from 5 to 4 and back while effects stays at 8.
    const Click clicks[] = {
        {0, 220 + 2, 6, 5},                // effects, far left
        {0, 220 + meter_w / 2 - 1, 5, 5},  // just left of the middle
        {0, 220 + meter_w / 2, 6, 5},      // the middle belongs to the right half
        {0, 220 + meter_w - 1, 7, 5},      // far right
        {0, 220 + meter_w - 1, 8, 5},
        {0, 220 + meter_w - 1, 8, 5},      // already at 8
        {1, 640 - meter_w, 8, 4},          // music, far left
        {1, 640 - 1, 8, 5},                // music, far right
    };
    // Counts the clicks already sent, so the one whose outcome is on the display is at next - 1.
    size_t next = 0;
    bool leaving = false;
    run_options([&](int pass) {
        // Pass 1 has no click to judge yet. After the click on OK the lit item is 5 and no longer
        // a meter, so the checks must stop there.
        if (pass >= 2 && next > 0 && !leaving) {
            const Click &done = clicks[next - 1];
            SCOPED_TRACE(next - 1);
            EXPECT_EQ(effects_volume, done.effects);
            EXPECT_EQ(music_volume, done.music);
            EXPECT_EQ(lit_item(), 3 + done.column);
            EXPECT_TRUE(meter_shows(done.column, done.column == 0 ? done.effects : done.music, true));
        }
        // One click per pass, so each result is seen before the next click changes it. Pass 8
        // sends the last one; pass 9 checks it and then clicks OK.
        if (next < sizeof clicks / sizeof clicks[0])
            send_mouse_click(SDL_BUTTON_LEFT, clicks[next++].x, y);
        else if (!leaving) {
            click_item(5);
            leaving = true;
        }
    });
    // Shows that the screen did not close before the whole table was sent, which would have left
    // rows unchecked.
    EXPECT_EQ(next, sizeof clicks / sizeof clicks[0]);
}

TEST_F(OptionScreen, AQuitStandsAgainstEveryLaterEventInItsBatch)
{
    const std::pair<const char *, std::function<void()>> later[] = {
        {"R", [] { push_press(BUTTON_R); }},     {"up", [] { push_press(BUTTON_UP); }},
        {"down", [] { push_press(BUTTON_DOWN); }}, {"left", [] { push_press(BUTTON_LEFT); }},
        {"right", [] { push_press(BUTTON_RIGHT); }}, {"B", [] { push_press(BUTTON_B); }},
        {"click", [] { click_item(0); }},        {"wheel", [] { wheel(SDL_BUTTON_WHEELUP); }},
    };
    for (const auto &l : later) {
        SCOPED_TRACE(l.first);
        harness_reset();
        // Both events are queued before the screen opens, so its first pass finds them together
        // with the quit in front. No script is needed.
        push_quit();
        l.second();
        EXPECT_EQ(optionscreen(), SCREEN_QUIT);
        EXPECT_EQ(harness_delay_count(), 1);
        // Traces a later event would leave: left, right, B, the click or the wheel would switch
        // zen, and down would light item 1 with a sound. R would show in the result instead, by
        // turning the quit into a return.
        EXPECT_EQ(zen, 0);
        EXPECT_EQ(width[0], 2);
        EXPECT_EQ(lit_item(), 0);
        EXPECT_EQ(plays_of(SND_SELECT, -1), 0);
    }
}
