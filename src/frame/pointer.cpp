// Mouse events in game pixels, for the screens that need the pointer.
#include "frame/pointer.h"
#include "frame/layout.h"
#include "video/window.h"

static int clamp(int v, int most)
{
    return v < 0 ? 0 : v > most ? most : v;
}

int window_to_game(int wx, int wy, int *gx, int *gy)
{
    const int px = wx - picture_x, py = wy - picture_y;
    const int s = display_scale;
    *gx = clamp(px < 0 ? -1 : px / s, SCREEN_W - 1);
    *gy = clamp(py < 0 ? -1 : py / s, SCREEN_H - 1);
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
