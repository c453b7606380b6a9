// The window keys, through the real event filter: Alt+Return and F11 switch full
// screen and keep the picture, sending no button; a focus loss or a pointer motion
// that our own mode change causes is dropped.
#include "harness.h"
#include "input/controls.h"
#include "input/fullscreen.h"
#include "frame/screens.h"
#include "frame/settings.h"
#include "frame/display.h"
#include "video/window.h"

class DesktopWindow : public HarnessTest {
protected:
    void TearDown() override
    {
        if (use_fullscreen)
            toggle_fullscreen();
        drain_events();
    }
};

static SDL_Event key(SDLKey sym, bool down, SDLMod mod = KMOD_NONE)
{
    SDL_Event e;
    SDL_memset(&e, 0, sizeof e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

static SDL_Event active(int gain, int state)
{
    SDL_Event e;
    SDL_memset(&e, 0, sizeof e);
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = (Uint8)gain;
    e.active.state = (Uint8)state;
    return e;
}

static int queued_count()
{
    int n = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        n++;
    return n;
}

// A picture no screen draws: stripes of four colours.
static void paint_stripes()
{
    for (int i = 0; i < 4; i++) {
        SDL_Rect r = {(Sint16)(i * 160), 0, 160, 480};
        SDL_FillRect(screen, &r, SDL_MapRGB(screen->format, i * 80, 255 - i * 60, i & 1 ? 255 : 0));
    }
}

static bool stripes_shown()
{
    for (int i = 0; i < 4; i++)
        if (!pixel_is(i * 160 + 80, 240, i * 80, 255 - i * 60, i & 1 ? 255 : 0))
            return false;
    return true;
}

TEST_F(DesktopWindow, AltReturnAndF11ToggleFullScreenKeepThePictureAndSendNoButton)
{
    paint_stripes();
    struct Case {
        SDL_Event press, release;
    };
    const Case cases[] = {
        {key(SDLK_RETURN, true, KMOD_LALT), key(SDLK_RETURN, false, KMOD_LALT)},
        {key(SDLK_RETURN, true, KMOD_RALT), key(SDLK_RETURN, false)},  // Alt let go first
        {key(SDLK_F11, true), key(SDLK_F11, false)},
    };
    int full = 0;
    for (const Case &c : cases) {
        for (int round = 0; round < 2; round++) {
            EXPECT_EQ(desktop_event_filter(&c.press), 0);
            full = 1 - full;
            EXPECT_EQ((window_surface->flags & SDL_FULLSCREEN) != 0, full == 1);
            EXPECT_EQ(use_fullscreen, full);
            EXPECT_EQ(desktop_event_filter(&c.release), 0);
            EXPECT_EQ(queued_count(), 0) << "a toggle key sent a button";
            EXPECT_TRUE(stripes_shown());
            EXPECT_EQ(screen->w, 640);
            EXPECT_EQ(screen->format->BitsPerPixel, 16);
        }
    }
    look("look-desktop-after-toggles.png");

    // Return alone still confirms, press and release.
    SDL_Event plain_down = key(SDLK_RETURN, true), plain_up = key(SDLK_RETURN, false);
    desktop_event_filter(&plain_down);
    desktop_event_filter(&plain_up);
    EXPECT_EQ(queued_count(), 2);
}

TEST_F(DesktopWindow, AFailedFullScreenModeStaysInTheWindowWithThePicture)
{
    paint_stripes();
    harness_fail_next("SDL_SetVideoMode_fullscreen");
    SDL_Event f11 = key(SDLK_F11, true);
    desktop_event_filter(&f11);
    if (window_surface->flags & SDL_FULLSCREEN) {
        harness_fail_next("");
        // SDL 1.2 on SDL2 switches its dummy window in place: no mode is set again.
        EXPECT_EQ(use_fullscreen, 1);
        EXPECT_TRUE(stripes_shown());
        GTEST_SKIP() << "SDL_WM_ToggleFullScreen works here; the fallback is not used";
    }
    EXPECT_EQ(window_surface->flags & SDL_FULLSCREEN, 0u);
    EXPECT_EQ(use_fullscreen, 0);
    EXPECT_TRUE(stripes_shown());
}

TEST_F(DesktopWindow, FocusLossesAndMotionsPassExceptRightAfterOurModeChange)
{
    SDL_Event lost = active(0, SDL_APPINPUTFOCUS), iconified = active(0, SDL_APPACTIVE),
              pointer_left = active(0, SDL_APPMOUSEFOCUS), gained = active(1, SDL_APPINPUTFOCUS);
    EXPECT_TRUE(is_focus_loss(&lost));
    EXPECT_TRUE(is_focus_loss(&iconified));
    EXPECT_FALSE(is_focus_loss(&pointer_left));  // the pointer leaving the window is no loss
    EXPECT_FALSE(is_focus_loss(&gained));

    // The new mode reports the pointer where it stands: no move of the player's.
    SDL_Event moved;
    SDL_memset(&moved, 0, sizeof moved);
    moved.type = SDL_MOUSEMOTION;
    moved.motion.x = 300;
    moved.motion.y = 200;

    harness_advance(10000);
    EXPECT_EQ(desktop_event_filter(&lost), 1);
    SDL_Event f11 = key(SDLK_F11, true);
    desktop_event_filter(&f11);
    harness_advance(499);
    EXPECT_EQ(desktop_event_filter(&lost), 0);
    EXPECT_EQ(desktop_event_filter(&iconified), 0);
    EXPECT_EQ(desktop_event_filter(&moved), 0);
    EXPECT_EQ(desktop_event_filter(&gained), 1);
    harness_advance(1);
    EXPECT_EQ(desktop_event_filter(&lost), 1);
    EXPECT_EQ(desktop_event_filter(&iconified), 1);
    EXPECT_EQ(desktop_event_filter(&moved), 1);
}
