// Desktop controls: each key becomes its console button, press for press and
// release for release; other events pass untouched; unmapped keys vanish.
#include "harness.h"
#include "input/controls.h"

class Controls : public HarnessTest {};

static SDL_Event key_event(SDLKey key, bool down)
{
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    return event;
}

// The joystick events now queued, as "+13" (press) or "-13" (release), in order.
static std::vector<std::string> queued()
{
    std::vector<std::string> seen;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_JOYBUTTONDOWN || event.type == SDL_JOYBUTTONUP) {
            EXPECT_EQ(event.jbutton.which, 0);
            EXPECT_EQ(event.jbutton.state, event.type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED);
            seen.push_back((event.type == SDL_JOYBUTTONDOWN ? "+" : "-") + std::to_string(event.jbutton.button));
        } else {
            seen.push_back("other");
        }
    }
    return seen;
}

TEST_F(Controls, KeyTable)
{
    struct Case {
        SDLKey key;
        std::vector<std::string> down, up;
    };
    const Case cases[] = {
        {SDLK_UP, {"+0"}, {"-0"}},
        {SDLK_DOWN, {"+4"}, {"-4"}},
        {SDLK_LEFT, {"+2"}, {"-2"}},
        {SDLK_RIGHT, {"+6"}, {"-6"}},
        {SDLK_RETURN, {"+13"}, {"-13"}},
        {SDLK_KP_ENTER, {"+13"}, {"-13"}},
        {SDLK_SPACE, {"+13"}, {"-13"}},
        {SDLK_ESCAPE, {"+11", "+15"}, {"-11", "-15"}},
        {SDLK_TAB, {"+8"}, {"-8"}},
        {SDLK_p, {"+8"}, {"-8"}},
        {SDLK_BACKSPACE, {"+14"}, {"-14"}},
        {SDLK_DELETE, {"+14"}, {"-14"}},
        {SDLK_F12, {"+9"}, {"-9"}},
        {SDLK_EQUALS, {"+16"}, {"-16"}},
        {SDLK_KP_PLUS, {"+16"}, {"-16"}},
        {SDLK_MINUS, {"+17"}, {"-17"}},
        {SDLK_KP_MINUS, {"+17"}, {"-17"}},
        {SDLK_q, {"+18"}, {"-18"}},
        {SDLK_1, {"+19"}, {"-19"}},
        {SDLK_2, {"+20"}, {"-20"}},
        {SDLK_3, {"+21"}, {"-21"}},
        {SDLK_4, {"+22"}, {"-22"}},
        {SDLK_a, {}, {}},
        {SDLK_F1, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        SDL_Event down = key_event(c.key, true), up = key_event(c.key, false);
        EXPECT_EQ(desktop_event_filter(&down), 0);
        EXPECT_EQ(queued(), c.down);
        EXPECT_EQ(desktop_event_filter(&up), 0);
        EXPECT_EQ(queued(), c.up);
    }
}

TEST_F(Controls, OtherEventsPassAndTheLayerIsInstalled)
{
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    for (Uint8 type : {SDL_QUIT, SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP, SDL_MOUSEBUTTONDOWN, SDL_ACTIVEEVENT}) {
        event.type = type;
        EXPECT_EQ(desktop_event_filter(&event), 1) << (int)type;
    }
    EXPECT_TRUE(queued().empty());
    // setup installed it, with key repeat off: a held key is one press.
    EXPECT_EQ(SDL_GetEventFilter(), &desktop_event_filter);
    int delay = -1, interval = -1;
    SDL_GetKeyRepeat(&delay, &interval);
    EXPECT_EQ(delay, 0);
}

// The browser page hands its key codes (KeyboardEvent.keyCode); each must reach
// the key of the same row, so that the page plays with the desktop's table.
TEST_F(Controls, PageCodesAreTheKeysOfTheSameRows)
{
    const struct {
        int code;
        SDLKey key;
    } cases[] = {
        {38, SDLK_UP}, {40, SDLK_DOWN}, {37, SDLK_LEFT}, {39, SDLK_RIGHT},
        {13, SDLK_RETURN}, {32, SDLK_SPACE}, {27, SDLK_ESCAPE}, {9, SDLK_TAB}, {80, SDLK_p},
        {8, SDLK_BACKSPACE}, {46, SDLK_DELETE}, {123, SDLK_F12},
        {187, SDLK_EQUALS}, {61, SDLK_EQUALS}, {107, SDLK_KP_PLUS},      // Chromium, Firefox
        {189, SDLK_MINUS}, {173, SDLK_MINUS}, {109, SDLK_KP_MINUS},
        {81, SDLK_q}, {49, SDLK_1}, {50, SDLK_2}, {51, SDLK_3}, {52, SDLK_4},
        // Keys the game does not use, and the empty code of the table's rows without one.
        {65, SDLK_UNKNOWN}, {112, SDLK_UNKNOWN}, {122, SDLK_UNKNOWN}, {0, SDLK_UNKNOWN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(page_key(c.code), c.key) << "page code " << c.code;
}
