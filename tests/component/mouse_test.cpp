// The mouse through the real event filter: releases and motions that go nowhere
// are dropped, and every event arrives in game pixels.
#include "harness.h"
#include "input/controls.h"
#include "frame/pointer.h"

class Mouse : public HarnessTest {};

static SDL_Event key(SDLKey sym)
{
    SDL_Event e;
    SDL_memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}

static SDL_Event mouse(Uint8 type, int mx, int my, int button = 0)
{
    SDL_Event e;
    SDL_memset(&e, 0, sizeof e);
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = (Uint16)mx;
        e.motion.y = (Uint16)my;
    } else {
        e.button.x = (Uint16)mx;
        e.button.y = (Uint16)my;
        e.button.button = (Uint8)button;
    }
    return e;
}

TEST_F(Mouse, EventsInGamePixels)
{
    // Releases are dropped (a wheel step is a press and a release at once), and
    // so is a motion that ends where the last one did.
    SDL_Event moved = mouse(SDL_MOUSEMOTION, 300, 200), again = mouse(SDL_MOUSEMOTION, 300, 200),
              further = mouse(SDL_MOUSEMOTION, 301, 200), up = mouse(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_LEFT);
    EXPECT_EQ(desktop_event_filter(&moved), 1);
    EXPECT_EQ(desktop_event_filter(&again), 0);
    EXPECT_EQ(desktop_event_filter(&further), 1);
    EXPECT_EQ(desktop_event_filter(&up), 0);

    struct Case {
        SDL_Event event;
        int action, gx, gy;
    };
    const Case cases[] = {
        {mouse(SDL_MOUSEMOTION, 12, 34), MOUSE_MOVED, 12, 34},
        {mouse(SDL_MOUSEMOTION, 900, 700), MOUSE_MOVED, 639, 479},
        {mouse(SDL_MOUSEBUTTONDOWN, 5, 6, SDL_BUTTON_LEFT), MOUSE_LEFT, 5, 6},
        {mouse(SDL_MOUSEBUTTONDOWN, 7, 8, SDL_BUTTON_RIGHT), MOUSE_RIGHT, 7, 8},
        {mouse(SDL_MOUSEBUTTONDOWN, 9, 10, SDL_BUTTON_WHEELUP), MOUSE_WHEEL_UP, 9, 10},
        {mouse(SDL_MOUSEBUTTONDOWN, 11, 12, SDL_BUTTON_WHEELDOWN), MOUSE_WHEEL_DOWN, 11, 12},
        {mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_MIDDLE), MOUSE_NONE, -1, -1},
        {key(SDLK_a), MOUSE_NONE, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        int gx = -1, gy = -1;
        EXPECT_EQ(mouse_action(&c.event, &gx, &gy), c.action);
        if (c.action != MOUSE_NONE) {
            EXPECT_EQ(gx, c.gx);
            EXPECT_EQ(gy, c.gy);
        }
    }
}
