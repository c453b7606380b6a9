// Gamepads: joystick 0's buttons, stick and hat become console buttons through
// the real event filter; the console's own joystick passes untouched.
#include "harness.h"
#include "input/controls.h"
#include "input/gamepad.h"
#include "frame/buttons.h"

#include <cstdlib>

class Gamepad : public HarnessTest {
protected:
    void TearDown() override
    {
        unsetenv("FIZZWICK_PAD_MAPPING");
        unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
        gamepad_setup(nullptr, 0, 0, 0);  // the tests run with no joystick
    }
};

static SDL_Event joy_button(int button, bool down)
{
    SDL_Event e;
    SDL_memset(&e, 0, sizeof e);
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.type = e.type;
    e.jbutton.button = (Uint8)button;
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

static SDL_Event joy_axis(int axis, int value)
{
    SDL_Event e;
    SDL_memset(&e, 0, sizeof e);
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.type = e.type;
    e.jaxis.axis = (Uint8)axis;
    e.jaxis.value = (Sint16)value;
    return e;
}

static SDL_Event joy_hat(int value)
{
    SDL_Event e;
    SDL_memset(&e, 0, sizeof e);
    e.type = SDL_JOYHATMOTION;
    e.jhat.type = e.type;
    e.jhat.value = (Uint8)value;
    return e;
}

// Runs event through the filter, which must drop it; returns what it queued
// in its place, as "+13" and "-13", in order.
static std::string through_filter(SDL_Event event)
{
    EXPECT_EQ(desktop_event_filter(&event), 0);
    std::string seen;
    SDL_Event out;
    while (SDL_PollEvent(&out)) {
        if (!seen.empty())
            seen += " ";
        if (out.type == SDL_JOYBUTTONDOWN || out.type == SDL_JOYBUTTONUP) {
            EXPECT_EQ(out.jbutton.which, 0);
            seen += (out.type == SDL_JOYBUTTONDOWN ? "+" : "-") + std::to_string(out.jbutton.button);
        } else {
            seen += "other";
        }
    }
    return seen;
}

TEST_F(Gamepad, TellsTheConsoleFromPads)
{
    struct Case {
        const char *name;
        int buttons, axes, hats, game_controllers;
        const char *layout;  // null: passed through as the console's own
    };
    const Case cases[] = {
        {nullptr, 0, 0, 0, 0, nullptr},                       // no joystick
        {"GP2X Joystick", 19, 0, 0, 0, nullptr},
        {"gp2x", 12, 2, 0, 1, nullptr},                       // by name, whatever it reports
        {"Some stick", 19, 0, 0, 0, nullptr},                 // the console's shape
        {"Microsoft X-Box 360 pad", 11, 6, 1, 0, "common"},
        {"Logitech Gamepad F310", 11, 6, 1, 0, "common"},
        {"Many buttons, one hat", 19, 0, 1, 0, "common"},
        {"Sony Interactive Entertainment Wireless Controller", 13, 6, 1, 0, "PlayStation"},
        {"Wireless Controller", 13, 6, 1, 0, "PlayStation"},
        {"Xbox 360 Controller", 22, 7, 0, 1, "game controller"},
        {"PS4 Controller", 22, 7, 0, 1, "game controller"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(none)");
        const PadLayout *layout = pad_layout_for(c.name, c.buttons, c.axes, c.hats, c.game_controllers);
        if (c.layout == nullptr) {
            EXPECT_EQ(layout, nullptr);
            continue;
        }
        ASSERT_NE(layout, nullptr) << c.layout;
        EXPECT_STREQ(layout->name, c.layout);
    }
}

TEST_F(Gamepad, ConsoleJoystickAndNoJoystickPassUntouched)
{
    for (const char *name : {"GP2X", (const char *)nullptr}) {
        EXPECT_EQ(gamepad_setup(name, 19, 0, 0), nullptr);
        for (SDL_Event e : {joy_button(2, true), joy_button(13, false), joy_axis(0, 32767), joy_hat(SDL_HAT_UP)})
            EXPECT_EQ(desktop_event_filter(&e), 1);
    }
}

TEST_F(Gamepad, ButtonTablePerLayout)
{
    struct Case {
        const char *name;
        int buttons, axes, hats;
        const char *compat;
        // pad button -> console button, for every pad button 0..14 (-1: sends nothing)
        int to_console[15];
    };
    const Case cases[] = {
        // a   b   x   y   LB  RB  back start guide LS   RS  11  12  13  14
        {"Microsoft X-Box 360 pad", 11, 6, 1, nullptr,
         {13, 11, 14, 15, 10, 12, 9,   8,    -1,   18,  -1, -1, -1, -1, -1}},
        // cross circle triangle square L1 R1 L2 R2 share options PS L3 R3
        {"Wireless Controller", 13, 6, 1, nullptr,
         {13, 11, 15, 14, 10, 12, -1, -1, 9, 8, -1, 18, -1, -1, -1}},
        // SDL2's order: a b x y back guide start LS RS LB RB (d-pad 11..14 below)
        {"Xbox 360 Controller", 22, 7, 0, "1",
         {13, 11, 14, 15, 9, -1, 8, 18, -1, 10, 12, -2, -2, -2, -2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.compat != nullptr)
            setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", c.compat, 1);
        const PadLayout *layout = gamepad_setup(c.name, c.buttons, c.axes, c.hats);
        if (c.compat != nullptr && SDL_Linked_Version()->patch < 50) {
            // Classic SDL 1.2 has no game controllers: the name decides.
            ASSERT_NE(layout, nullptr);
            EXPECT_STREQ(layout->name, "common");
            continue;
        }
        ASSERT_NE(layout, nullptr);
        for (int b = 0; b < 15; b++) {
            SCOPED_TRACE(b);
            int want = c.to_console[b];
            if (want == -2)
                continue;  // a d-pad button: see the direction test
            std::string down = want < 0 ? "" : "+" + std::to_string(want);
            std::string up = want < 0 ? "" : "-" + std::to_string(want);
            EXPECT_EQ(through_filter(joy_button(b, true)), down);
            EXPECT_EQ(through_filter(joy_button(b, false)), up);
        }
    }
}

// The browser's pads (the Gamepad API's standard layout, sent by the web layer)
// by the same positions; the d-pad is buttons 12 to 15 there.
TEST_F(Gamepad, StandardLayoutOfTheBrowser)
{
    gamepad_setup("Microsoft X-Box 360 pad", 11, 6, 1);  // whatever joystick 0 was
    ASSERT_NE(gamepad_setup_standard(), nullptr);
    // a   b   x   y   LB  RB  LT  RT  back start LS  RS  up down left right home
    const int to_console[17] = {13, 11, 14, 15, 10, 12, -1, -1, 9, 8, 18, -1, 0, 4, 2, 6, -1};
    for (int b = 0; b < 17; b++) {
        SCOPED_TRACE(b);
        int want = to_console[b];
        EXPECT_EQ(through_filter(joy_button(b, true)), want < 0 ? "" : "+" + std::to_string(want));
        EXPECT_EQ(through_filter(joy_button(b, false)), want < 0 ? "" : "-" + std::to_string(want));
    }
    EXPECT_EQ(through_filter(joy_button(12, true)), "+0");   // d-pad up, then left too
    EXPECT_EQ(through_filter(joy_button(14, true)), "-0 +1");
    EXPECT_EQ(through_filter(joy_axis(0, 32767)), "-1 +0");  // the stick right: left and right cancel
    EXPECT_EQ(through_filter(joy_button(14, false)), "-0 +7");
    EXPECT_EQ(through_filter(joy_button(12, false)), "-7 +6");
    EXPECT_EQ(through_filter(joy_axis(0, 0)), "-6");
}

TEST_F(Gamepad, StickHatAndDpadMakeOneDirectionWithDiagonals)
{
    gamepad_setup("Microsoft X-Box 360 pad", 11, 6, 1);
    struct Step {
        SDL_Event event;
        const char *queued;
    };
    const Step steps[] = {
        {joy_axis(0, -9000), ""},                       // inside the dead zone
        {joy_axis(0, -20000), "+2"},                    // left
        {joy_axis(0, -32768), ""},                      // further left: no change
        {joy_axis(1, -20000), "-2 +1"},                 // and up: up-left
        {joy_axis(0, 0), "-1 +0"},                      // up
        {joy_axis(0, 25000), "-0 +7"},                  // up-right
        {joy_axis(1, 30000), "-7 +5"},                  // down-right
        {joy_axis(0, 5000), "-5 +4"},                   // down
        {joy_axis(1, 0), "-4"},                         // centred
        {joy_axis(2, 30000), ""},                       // another axis: nothing
        {joy_hat(SDL_HAT_LEFTDOWN), "+3"},              // the d-pad's diagonal
        {joy_hat(SDL_HAT_DOWN), "-3 +4"},
        {joy_axis(0, -30000), "-4 +3"},                 // stick left with hat down
        {joy_axis(0, 30000), "-3 +5"},
        {joy_hat(SDL_HAT_LEFT), "-5"},                  // stick right, hat left: none
        {joy_hat(SDL_HAT_CENTERED), "+6"},
        {joy_axis(0, 0), "-6"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.queued);
        EXPECT_EQ(through_filter(s.event), s.queued);
    }

    // A pad that reports its d-pad as buttons (SDL2's controller order).
    setenv("FIZZWICK_PAD_MAPPING", "dpup:b11,dpdown:b12,dpleft:b13,dpright:b14", 1);
    gamepad_setup("Microsoft X-Box 360 pad", 15, 6, 0);
    EXPECT_EQ(through_filter(joy_button(11, true)), "+0");
    EXPECT_EQ(through_filter(joy_button(14, true)), "-0 +7");
    EXPECT_EQ(through_filter(joy_button(11, false)), "-7 +6");
    EXPECT_EQ(through_filter(joy_button(14, false)), "-6");
}

TEST_F(Gamepad, MappingFromTheEnvironment)
{
    // A pasted SDL mapping line works: its GUID, name, hats and unused words are skipped.
    setenv("FIZZWICK_PAD_MAPPING",
           "03000000de280000ff11000001000000,Odd pad,a:b2,b:b3,x:b0,y:b1,start:b9,"
           "dpup:h0.1,guide:b12,righttrigger:a5,leftx:a3,lefty:a4", 1);
    const PadLayout *layout = gamepad_setup("Odd pad", 13, 6, 1);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(through_filter(joy_button(2, true)), "+13");
    EXPECT_EQ(through_filter(joy_button(0, true)), "+14");
    EXPECT_EQ(through_filter(joy_button(9, true)), "+8");
    EXPECT_EQ(through_filter(joy_button(4, true)), "+10");  // not named: the common layout's
    EXPECT_EQ(through_filter(joy_axis(0, -30000)), "");
    EXPECT_EQ(through_filter(joy_axis(3, -30000)), "+2");
    EXPECT_EQ(through_filter(joy_axis(4, 30000)), "-2 +3");

    // Unreadable parts are warned about and left out; the rest still applies.
    setenv("FIZZWICK_PAD_MAPPING", "a:b1,b:x7,start:b,leftx:b2", 1);
    testing::internal::CaptureStderr();
    gamepad_setup("Odd pad", 13, 6, 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Warning: I could not read this part of FIZZWICK_PAD_MAPPING"), std::string::npos) << err;
    for (const char *part : {"b:x7", "start:b", "leftx:b2"})
        EXPECT_NE(err.find(part), std::string::npos) << part;
    EXPECT_EQ(err.find("a:b1"), std::string::npos);
    EXPECT_EQ(through_filter(joy_button(1, true)), "+13");
    EXPECT_EQ(through_filter(joy_button(7, true)), "+8");   // start kept

    // A mapping of one's own reads even a console-shaped joystick as a pad.
    setenv("FIZZWICK_PAD_MAPPING", "a:b0", 1);
    EXPECT_NE(gamepad_setup("Arcade stick", 19, 0, 0), nullptr);
    EXPECT_EQ(through_filter(joy_button(0, true)), "+13");
}
