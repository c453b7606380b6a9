// Mouse events in game pixels, for the screens that need the pointer.
#include "frame/pointer.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "video/window.h"

// Turns window positions into game pixels by taking off the picture's offset and dividing by the
// display scale. Mouse events go through that conversion before they become actions. Finger
// targets are sized separately, from the shared finger_reach, and already work in game pixels.
static int clamp(int v, int most)
{
    return v < 0 ? 0 : v > most ? most : v;
}

int window_to_game(int wx, int wy, int *gx, int *gy)
{
    // With picture_x 100 and a scale of 2, wx 741 gives px 641 and game column 320.
    const int px = wx - picture_x, py = wy - picture_y;
    const int s = display_scale;
    *gx = clamp(px < 0 ? -1 : px / s, SCREEN_W - 1);
    *gy = clamp(py < 0 ? -1 : py / s, SCREEN_H - 1);
    // Tests the raw offsets, because *gx and *gy are already clamped into range even for a point
    // on a border.
    return px >= 0 && py >= 0 && px < SCREEN_W * s && py < SCREEN_H * s;
}

int mouse_action(const SDL_Event *event, int *gx, int *gy)
{
    if (event->type == SDL_MOUSEMOTION) {
        window_to_game(event->motion.x, event->motion.y, gx, gy);
        return MOUSE_MOVED;
    }
    if (event->type != SDL_MOUSEBUTTONDOWN)
        return MOUSE_NONE;
    if (!window_to_game(event->button.x, event->button.y, gx, gy))
        return MOUSE_NONE;
    switch (event->button.button) {
    case SDL_BUTTON_LEFT: return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT: return MOUSE_RIGHT;
    case SDL_BUTTON_WHEELUP: return MOUSE_WHEEL_UP;
    case SDL_BUTTON_WHEELDOWN: return MOUSE_WHEEL_DOWN;
    default: return MOUSE_NONE;
    }
}

int finger_reach = 0;

int is_finger(const SDL_Event *event)
{
    if (event->type == SDL_MOUSEMOTION)
        return event->motion.which == FINGER_POINTER;
    if (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP)
        return event->button.which == FINGER_POINTER;
    return 0;
}

int taps_light_first(int size)
{
    return size < finger_reach;
}

// One side [*start, *start + *length) grown about its middle to reach, inside 0..most.
static void grow(int *start, int *length, int reach, int most)
{
    if (*length >= reach)
        return;
    // The middle is taken before the length changes: start 10, length 20, reach 44 and most 640
    // give middle 20, length 44 and start -2, clamped to 0.
    int middle = *start + *length / 2;
    *length = reach < most ? reach : most;
    *start = clamp(middle - *length / 2, most - *length);
}

SDL_Rect finger_area(SDL_Rect r)
{
    int x = r.x, y = r.y, w = r.w, h = r.h;
    grow(&x, &w, finger_reach, SCREEN_W);
    grow(&y, &h, finger_reach, SCREEN_H);
    return make_rect(x, y, w, h);
}
