// The scaled window: FIZZWICK_SCALE and the automatic choice, the window's size at
// each scale, every pixel that reached the window equal to its game pixel after
// every frame of a bot game, window positions back in game pixels, and a click on
// a title item at 3x.
#include "harness.h"
#include "bot.h"
#include "frame/dice.h"
#include "frame/pointer.h"
#include "frame/buttons.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "frame/title.h"
#include "video/window.h"
#include "game/game.h"
#include <cstring>
#include <string>

TEST(WindowScale, SettingFromTheEnvironment)
{
    struct Case {
        const char *value;
        int scale;
        bool warns;
    };
    const Case cases[] = {
        {nullptr, 0, false}, {"", 0, false}, {"auto", 0, false}, {"AUTO", 0, false},
        {"1", 1, false}, {"3", 3, false}, {"6", 6, false},
        {"0", 1, true}, {"7", 1, true}, {"2x", 1, true}, {" 2", 1, true}, {"-2", 1, true},
        {"1.5", 1, true}, {"big", 1, true},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        int got = scale_setting(c.value);
        std::string said = testing::internal::GetCapturedStderr();
        const char *shown = c.value ? c.value : "(unset)";
        EXPECT_EQ(got, c.scale) << shown;
        if (c.warns) {
            EXPECT_EQ(said.rfind("Warning: FIZZWICK_SCALE", 0), 0u) << shown << ": " << said;
            EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
        } else {
            EXPECT_EQ(said, "") << shown;
        }
    }
}

TEST(WindowScale, LargestWholeScaleThatFits)
{
    // Desktop size -> window scale (room for the frame) and fullscreen scale (none).
    const int cases[][4] = {
        {0, 0, 1, 1},         // nothing reported
        {640, 480, 1, 1},     // a window never goes below 1
        {1024, 768, 1, 1},
        {1280, 1024, 1, 2},   // 1280 x 960 fills it, but leaves no room for a frame
        {1920, 1080, 2, 2},
        {1920, 1200, 2, 2},
        {2560, 1440, 2, 3},
        {3840, 2160, 4, 4},
        {7680, 4320, 6, 6},   // no more than 6
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fitting_scale(c[0], c[1]), c[2]) << c[0] << "x" << c[1];
        EXPECT_EQ(largest_scale(c[0], c[1]), c[3]) << c[0] << "x" << c[1];
    }
}

// The first pixel of what reached the window (the harness's record of every push)
// that differs from the block of its game pixel (as SDL converts it into the
// window's format), as text; empty when all match. The pointer's corner is left
// out: SDL's own pointer, not the game's picture.
static std::string window_mismatch()
{
    const int s = display_scale;
    SDL_Surface *shown = harness_display();
    if (shown == nullptr || shown->w != window_surface->w || shown->h != window_surface->h ||
        shown->format->BitsPerPixel != window_surface->format->BitsPerPixel)
        return "nothing of the window's size and format was pushed";
    static std::vector<Uint32> converted;
    static Uint32 converted_for = 0;
    const Uint32 format_id = shown->format->BitsPerPixel << 24 ^ shown->format->Rmask;
    if (converted.empty() || converted_for != format_id) {
        converted = sdl_conversion_table(shown->format);
        converted_for = format_id;
    }
    const bool same = shown->format->BitsPerPixel == 16;
    SDL_LockSurface(screen);
    std::string found;
    for (int gy = 0; gy < SCREEN_H && found.empty(); gy++) {
        const Uint16 *in = (const Uint16 *)((const Uint8 *)screen->pixels + gy * screen->pitch);
        const int from = gy < 32 ? 32 : 0;
        for (int k = 0; k < s && found.empty(); k++) {
            int wy = picture_y + gy * s + k;
            for (int wx = from * s; wx < SCREEN_W * s; wx++) {
                Uint32 want = same ? in[wx / s] : converted[in[wx / s]];
                if (surface_pixel_raw(shown, picture_x + wx, wy) != want) {
                    found = "window " + std::to_string(wx) + "," + std::to_string(wy) + " (game " +
                            std::to_string(wx / s) + "," + std::to_string(gy) + ")";
                    break;
                }
            }
        }
    }
    SDL_UnlockSurface(screen);
    return found;
}

class ScaledWindow : public HarnessTest {
protected:
    void TearDown() override
    {
        window_depth_asked = 0;
        set_video_mode(0, 1);
        measure_window_pixels = 0;
    }
};

// In the dummy driver's 16-bit window, and in a 32-bit one as on most desktops
// (and a 24-bit one).
TEST_F(ScaledWindow, EveryWindowPixelIsItsGamePixelAfterEveryFrame)
{
    measure_window_pixels = 1;
    for (int depth : {16, 24, 32})
    for (int s = 1; s <= MAX_SCALE; s++) {
        SCOPED_TRACE("depth " + std::to_string(depth) + ", scale " + std::to_string(s));
        window_depth_asked = depth;
        // The picture before the change (the last game's end, and a mark) is carried
        // into the new mode and shown whole.
        SDL_Rect mark = {200, 100, 50, 30};
        SDL_FillRect(screen, &mark, SDL_MapRGB(screen->format, 255, 0, 0));
        SDL_Surface *before = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
        ASSERT_EQ(set_video_mode(0, s), 1) << SDL_GetError();
        ASSERT_EQ(window_surface->w, 640 * s);
        ASSERT_EQ(window_surface->h, 480 * s);
        EXPECT_EQ(window_surface->format->BitsPerPixel, depth);
        EXPECT_EQ(window_surface == screen, s == 1 && depth == 16);
        ASSERT_EQ(screen->w, 640);
        ASSERT_EQ(screen->h, 480);
        ASSERT_EQ(screen->format->BitsPerPixel, 16);
        int changed = 0;
        SDL_LockSurface(screen);
        for (int y = 0; y < 480; y++)
            changed += memcmp((Uint8 *)screen->pixels + y * screen->pitch,
                              (Uint8 *)before->pixels + y * before->pitch, 640 * 2) != 0;
        SDL_UnlockSurface(screen);
        SDL_FreeSurface(before);
        EXPECT_EQ(changed, 0) << "rows of the picture changed by the new mode";
        EXPECT_EQ(window_mismatch(), "");

        // The larger scales share their loops with 3x, and a 24-bit window its
        // conversion with the 32-bit one (the converter's own test has every
        // format): the carried picture shows them.
        if (s > 3 || depth == 24)
            continue;
        harness_reset();  // the record of pushes is black again, until the game's first
        bot_reset();
        bot_name = nullptr;
        dice_seed(17);
        int frames = 0;
        long game_pixels = 0, window_pixels = window_pixels_pushed;
        std::string first_bad;
        play_game(GAME_ONE_PLAYER, [&](int n) {
            frames = n;
            game_pixels += pixels_pushed;
            if (first_bad.empty()) {
                first_bad = window_mismatch();
                if (!first_bad.empty())
                    first_bad += " after frame " + std::to_string(n);
            }
            bot_miss = n > 150;  // catch for a while, then miss: explosions, game over
            if (n >= 600)
                push_press(11);
        }, true);
        EXPECT_EQ(first_bad, "");
        EXPECT_GT(frames, 150);
        EXPECT_EQ(window_mismatch(), "") << "after the game";
        // The game's start pushes the whole picture once, then every frame its list.
        EXPECT_GE(window_pixels_pushed - window_pixels, (long)s * s * (640 * 480 + game_pixels));
    }
}

TEST_F(ScaledWindow, WindowPositionsInGamePixels)
{
    struct Case {
        int scale, left, top;  // the picture's place in the window
        int wx, wy;
        int inside, gx, gy;    // outside: the nearest pixel on the picture's edge
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 1, 0, 0},
        {1, 0, 0, 639, 479, 1, 639, 479},
        {1, 0, 0, 640, 10, 0, 639, 10},
        {3, 0, 0, 2, 2, 1, 0, 0},
        {3, 0, 0, 3, 5, 1, 1, 1},
        {3, 0, 0, 1919, 1439, 1, 639, 479},
        {3, 0, 0, 1920, 100, 0, 639, 33},
        {3, 0, 0, 100, 1440, 0, 33, 479},
        {3, 0, 0, -1, 100, 0, 0, 33},
        // Fullscreen 1920 x 1080 at 2x: black borders of 320 and 60 pixels.
        {2, 320, 60, 319, 500, 0, 0, 220},
        {2, 320, 60, 320, 60, 1, 0, 0},
        {2, 320, 60, 1599, 1019, 1, 639, 479},
        {2, 320, 60, 1600, 500, 0, 639, 220},
        {2, 320, 60, 500, 59, 0, 90, 0},
        {2, 320, 60, 500, 1020, 0, 90, 479},
    };
    const int kept_scale = display_scale, kept_x = picture_x, kept_y = picture_y;
    for (const Case &c : cases) {
        display_scale = c.scale;
        picture_x = c.left;
        picture_y = c.top;
        int gx = -7, gy = -7;
        int inside = window_to_game(c.wx, c.wy, &gx, &gy);
        EXPECT_EQ(inside, c.inside) << c.scale << "x at " << c.wx << "," << c.wy;
        EXPECT_EQ(gx, c.gx) << c.scale << "x at " << c.wx << "," << c.wy;
        EXPECT_EQ(gy, c.gy) << c.scale << "x at " << c.wx << "," << c.wy;
    }
    display_scale = kept_scale;
    picture_x = kept_x;
    picture_y = kept_y;
}

// The window position of game pixel (x, y) at the current scale: the middle of its block.
static void scaled_position(int x, int y, int *wx, int *wy)
{
    *wx = picture_x + x * display_scale + display_scale / 2;
    *wy = picture_y + y * display_scale + display_scale / 2;
}

TEST_F(ScaledWindow, AClickOnATitleItemAtThreeTimesActivatesIt)
{
    ASSERT_EQ(set_video_mode(0, 3), 1) << SDL_GetError();
    // The middle of title item k, in game pixels.
    auto item_middle = [](int item, int *x, int *y) {
        int top = option_box.y + 2;
        for (int k = 0; k < item; k++)
            top += images[IMG_TITLE_ONE_PLAYER + 2 * k]->h;
        *x = SCREEN_W / 2;
        *y = top + images[IMG_TITLE_ONE_PLAYER + 2 * item]->h / 2;
    };
    struct Case {
        const char *name;
        bool scaled;  // the click at the item's scaled place, else at its 1x place
        int item, chosen;
    };
    const Case cases[] = {
        {"options, at its scaled place", true, 3, 3},
        {"high score, at its scaled place", true, 4, 4},
        // At 3x the 1x place of item 4 is beside the items, left of the menu.
        {"high score, at its 1x place", false, 4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        harness_reset();
        int x, y, wx, wy;
        item_middle(c.item, &x, &y);
        if (c.scaled) {
            scaled_position(x, y, &wx, &wy);
        } else {
            wx = x;
            wy = y;
        }
        harness_on_delay(1, [wx, wy] { send_mouse_click(SDL_BUTTON_LEFT, wx, wy); });
        harness_on_delay(2, [] { push_press(BUTTON_B); });
        EXPECT_EQ(title(), c.chosen);
    }
}
