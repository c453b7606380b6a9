// The title menu: its button table, the quit event, confirmation timing, the
// volume buttons, the tune, and what it draws.
#include "harness.h"
#include "frame/buttons.h"
#include "frame/settings.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/title.h"

class Title : public HarnessTest {};

// Queues presses after the first pass (which shows the menu): passes[i] are
// pressed, in order, during the delay of pass i + 1 and polled by pass i + 2.
static void script(const std::vector<std::vector<int>> &passes)
{
    for (size_t i = 0; i < passes.size(); i++) {
        std::vector<int> buttons = passes[i];
        harness_on_delay((int)i + 1, [buttons] {
            for (int b : buttons)
                push_press(b);
        });
    }
}

// Pixels of item's lit (on) or dim picture that differ on screen; the picture's
// transparent white is skipped, as drawing skips it.
static int item_mismatches(int item, bool on)
{
    int top = option_box.y + 2;
    for (int k = 0; k < item; k++)
        top += images[IMG_TITLE_ONE_PLAYER + 2 * k]->h;
    int left = (640 - images[IMG_TITLE_ONE_PLAYER + 2 * item]->w) / 2;
    return off_drawn(IMG_TITLE_ONE_PLAYER + 2 * item + (on ? 0 : 1), left, top);
}

static int lit_items()
{
    int lit = -1;
    for (int item = 0; item < 6; item++) {
        if (item_mismatches(item, true) == 0) {
            if (lit != -1) return -2;
            lit = item;
        } else if (item_mismatches(item, false) != 0) {
            return -3;
        }
    }
    return lit;
}

TEST_F(Title, ButtonTable)
{
    struct Case {
        const char *name;
        std::vector<std::vector<int>> passes;
        int item;
        int selects;
    };
    const Case cases[] = {
        {"B", {{BUTTON_B}}, 0, 0},
        {"up on item 0", {{BUTTON_UP}, {BUTTON_B}}, 0, 0},
        {"down to the end and past it", {{BUTTON_DOWN}, {BUTTON_DOWN}, {BUTTON_DOWN}, {BUTTON_DOWN}, {BUTTON_DOWN}, {BUTTON_DOWN}, {BUTTON_DOWN}, {BUTTON_B}}, 5, 5},
        {"down and up", {{BUTTON_DOWN}, {BUTTON_DOWN}, {BUTTON_UP}, {BUTTON_B}}, 1, 3},
        {"Y then B", {{BUTTON_Y}, {BUTTON_B}}, 5, 1},
        {"two moves in one pass, one highlight change", {{BUTTON_DOWN, BUTTON_DOWN}, {BUTTON_B}}, 2, 1},
        {"B then another press in one pass is lost", {{BUTTON_B, BUTTON_DOWN}, {}, {BUTTON_B}}, 1, 1},
        {"buttons without a role", {{BUTTON_UP_LEFT}, {BUTTON_SELECT}, {BUTTON_STICK_PRESS}, {BUTTON_R}, {BUTTON_B}}, 0, 0},
        {"versus item", {{BUTTON_DOWN}, {BUTTON_DOWN}, {BUTTON_B}}, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        harness_reset();
        script(c.passes);
        EXPECT_EQ(title(), c.item);
        EXPECT_EQ(harness_delay_count(), (int)c.passes.size() + 1);
        EXPECT_EQ(plays_of(SND_SELECT), c.selects);
        EXPECT_EQ(plays_of(SND_CONFIRM), 1);
        EXPECT_EQ(lit_items(), c.item);
    }
}

TEST_F(Title, QuitEventOnItem2MovesToExitThenConfirms)
{
    script({{4}, {4}});
    harness_on_delay(3, [] { push_quit(); });
    EXPECT_EQ(title(), 5);
    std::vector<MixCall> plays = mix_calls("Mix_PlayChannelTimed");
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(plays[2].sound, SND_SELECT);
    EXPECT_EQ(plays[3].sound, SND_CONFIRM);
    EXPECT_EQ(plays[3].channel, -1);
    EXPECT_EQ(lit_items(), 5);
}

TEST_F(Title, ConfirmationComesAfterThePassDelay)
{
    // Both polled by the first pass: no select sound for the first highlight.
    push_press(BUTTON_DOWN);
    push_press(BUTTON_B);
    EXPECT_EQ(title(), TITLE_TWO_PLAYERS);
    EXPECT_EQ(harness_now(), 50u);
    std::vector<MixCall> plays = mix_calls("Mix_PlayChannelTimed");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].sound, SND_CONFIRM);
    EXPECT_EQ(plays[0].time, 50u);  // after the pass's delay
    // A move in a later pass sounds before that pass's delay.
    harness_reset();
    script({{4, 13}});
    EXPECT_EQ(title(), TITLE_TWO_PLAYERS);
    plays = mix_calls("Mix_PlayChannelTimed");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].sound, SND_SELECT);
    EXPECT_EQ(plays[0].time, 50u);
    EXPECT_EQ(plays[1].time, 100u);
}

TEST_F(Title, FirstPassDrawsTheWholeScreenWithItem0Lit)
{
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 0, 255));
    push_press(BUTTON_B);
    title();
    EXPECT_EQ(lit_items(), 0);
    int title_h = images[IMG_TITLE]->h;
    // Below the title picture everything not covered by an item is black.
    EXPECT_TRUE(pixel_is(20, title_h, 0, 0, 0));
    EXPECT_TRUE(pixel_is(620, 479, 0, 0, 0));
    EXPECT_TRUE(pixel_is(option_box.x - 1, option_box.y + 10, 0, 0, 0));
    save_png("title-menu.png");
}

TEST_F(Title, VolumeButtonsChangeBothAndReachTheMixerAlsoWithoutSound)
{
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        harness_reset();
        use_sound = sound;
        effects_volume = 8;
        music_volume = 5;
        script({{16}, {16, 16, 16, 16}, {17}, {13}});
        title();
        EXPECT_EQ(effects_volume, 7);
        EXPECT_EQ(music_volume, 7);
        std::vector<MixCall> music = mix_calls("Mix_VolumeMusic");
        std::vector<MixCall> volume = mix_calls("Mix_Volume");
        ASSERT_EQ(volume.size(), 6u);
        EXPECT_EQ(volume[0].a, 128);
        EXPECT_EQ(volume[0].channel, -1);
        EXPECT_EQ(volume[5].a, 112);
        // With sound on, the first pass also starts the tune at the music volume.
        ASSERT_EQ(music.size(), sound ? 7u : 6u);
        EXPECT_EQ(music.back().a, 112);
        if (!sound) {
            EXPECT_TRUE(mix_calls("Mix_PlayChannelTimed").empty());
            EXPECT_TRUE(mix_calls("Mix_PlayMusic").empty());
        }
    }
}

TEST_F(Title, TuneStartsOnceAndAgainWhenItEnds)
{
    harness_on_delay(2, [] { harness_music_ended(); });
    harness_on_delay(4, [] { push_press(BUTTON_B); });
    title();
    std::vector<MixCall> plays = mix_calls("Mix_PlayMusic");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].sound, MUSIC_TITLE);
    EXPECT_EQ(plays[0].a, 0);        // played once, not looped
    EXPECT_EQ(plays[0].time, 0u);
    EXPECT_EQ(plays[1].time, 100u);  // the pass after the tune ended
    // A tune still playing when the menu is entered is not restarted, and the
    // menu does not stop it when it returns.
    harness_reset();
    Mix_PlayMusic(title_music, 0);
    mix_log_clear();
    push_press(BUTTON_B);
    title();
    EXPECT_TRUE(mix_calls("Mix_PlayMusic").empty());
    EXPECT_TRUE(mix_calls("Mix_HaltMusic").empty());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

// The centre of item k's picture.
static void item_centre(int item, int *cx, int *cy)
{
    int top = option_box.y + 2;
    for (int k = 0; k < item; k++)
        top += images[IMG_TITLE_ONE_PLAYER + 2 * k]->h;
    *cx = 320;
    *cy = top + images[IMG_TITLE_ONE_PLAYER + 2 * item]->h / 2;
}

using Action = std::function<void()>;
static Action hover(int item)
{
    return [item] { int cx, cy; item_centre(item, &cx, &cy); send_mouse_motion(cx, cy); };
}
static Action click(int item)
{
    return [item] { int cx, cy; item_centre(item, &cx, &cy); send_mouse_click(SDL_BUTTON_LEFT, cx, cy); };
}
static Action press(int button)
{
    return [button] { push_press(button); };
}

// passes[i] run during the delay of pass i + 1, as in script().
static void act(const std::vector<std::vector<Action>> &passes)
{
    for (size_t i = 0; i < passes.size(); i++) {
        std::vector<Action> actions = passes[i];
        harness_on_delay((int)i + 1, [actions] {
            for (const Action &a : actions)
                a();
        });
    }
}

TEST_F(Title, ThePointerLightsTheItemUnderItAndALeftClickConfirmsIt)
{
    // Beside the items, at the height of item 2.
    int cx, cy;
    item_centre(2, &cx, &cy);
    Action beside_move = [cy] { send_mouse_motion(5, cy); };
    Action beside_click = [cy] { send_mouse_click(SDL_BUTTON_LEFT, 5, cy); };
    Action wheel = [] { send_mouse_click(SDL_BUTTON_WHEELUP, 320, 300); send_mouse_click(SDL_BUTTON_WHEELDOWN, 320, 300); };
    Action right_click = [] { int x, y; item_centre(3, &x, &y); send_mouse_click(SDL_BUTTON_RIGHT, x, y); };
    struct Case {
        const char *name;
        std::vector<std::vector<Action>> passes;
        int item, selects;
    };
    const Case cases[] = {
        {"hover item 3, then click it", {{hover(3)}, {click(3)}}, 3, 1},
        {"a click on item 4 lights and confirms it", {{click(4)}}, 4, 1},
        {"beside the items, the wheel and a right click do nothing", {{beside_move}, {beside_click}, {wheel}, {right_click}, {press(BUTTON_B)}}, 0, 0},
        {"the keys go on from the hovered item", {{hover(2)}, {press(BUTTON_DOWN)}, {press(BUTTON_B)}}, 3, 2},
        {"hovering over the lit item is silent", {{hover(0)}, {press(BUTTON_B)}}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        harness_reset();
        act(c.passes);
        EXPECT_EQ(title(), c.item);
        EXPECT_EQ(harness_delay_count(), (int)c.passes.size() + 1);
        EXPECT_EQ(plays_of(SND_SELECT), c.selects);
        EXPECT_EQ(lit_items(), c.item);
    }
    // Lit by the pointer alone, in the pass after the motion.
    harness_reset();
    int lit_then = -1;
    act({{hover(3)}, {[&lit_then] { lit_then = lit_items(); push_press(BUTTON_B); }}});
    title();
    EXPECT_EQ(lit_then, 3);
    look("look-title-hover-options.png");
}

TEST_F(Title, AQuitStandsAgainstEveryLaterEventInItsBatch)
{
    const std::pair<const char *, Action> later[] = {
        {"up", press(BUTTON_UP)}, {"down", press(BUTTON_DOWN)}, {"Y", press(BUTTON_Y)},
        {"B", press(BUTTON_B)}, {"volume up", press(BUTTON_VOLUME_UP)},
        {"volume down", press(BUTTON_VOLUME_DOWN)}, {"hover", hover(1)}, {"click", click(1)},
    };
    for (const auto &l : later) {
        SCOPED_TRACE(l.first);
        harness_reset();
        push_press(BUTTON_DOWN);  // item 1 lit, as the quit comes
        push_quit();
        l.second();
        EXPECT_EQ(title(), TITLE_EXIT);
        EXPECT_EQ(harness_delay_count(), 1);
        EXPECT_EQ(effects_volume, 7);
        EXPECT_EQ(lit_items(), TITLE_EXIT);
    }
}
