// Mouse events in game pixels, for the screens that need the pointer.
#include "desktop/mouse.h"

static int last_x = -1, last_y = -1;  // where the last motion passed on ended

void window_to_game(int wx, int wy, int *gx, int *gy)
{
    *gx = wx < 0 ? 0 : wx > 639 ? 639 : wx;
    *gy = wy < 0 ? 0 : wy > 479 ? 479 : wy;
}

int mouse_action(const SDL_Event *event, int *gx, int *gy)
{
    if (event->type == SDL_MOUSEMOTION) {
        window_to_game(event->motion.x, event->motion.y, gx, gy);
        return MOUSE_MOVED;
    }
    if (event->type != SDL_MOUSEBUTTONDOWN)
        return MOUSE_NONE;
    window_to_game(event->button.x, event->button.y, gx, gy);
    switch (event->button.button) {
    case SDL_BUTTON_LEFT: return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT: return MOUSE_RIGHT;
    case SDL_BUTTON_WHEELUP: return MOUSE_WHEEL_UP;
    case SDL_BUTTON_WHEELDOWN: return MOUSE_WHEEL_DOWN;
    default: return MOUSE_NONE;
    }
}

int mouse_filter(const SDL_Event *event)
{
    if (event->type == SDL_MOUSEBUTTONUP)
        return 0;
    if (event->type == SDL_MOUSEMOTION) {
        // A window change or a pointer shown again can repeat where it stands:
        // a mouse that is not moved changes nothing.
        if (event->motion.x == last_x && event->motion.y == last_y)
            return 0;
        last_x = event->motion.x;
        last_y = event->motion.y;
    }
    return 1;
}
