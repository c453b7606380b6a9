// Sifts the mouse events that reach the screens.
#include "input/mouse.h"
#include "frame/pointer.h"

static int last_x = -1, last_y = -1;  // where the last motion passed on ended

int mouse_filter(const SDL_Event *event)
{
    if (event->type == SDL_MOUSEBUTTONUP)
        return 0;
    if (event->type == SDL_MOUSEMOTION && !is_finger(event)) {
        // A window change or a pointer shown again can repeat where it stands:
        // a mouse that is not moved changes nothing. A finger's move always
        // counts: the page sends a held finger again for a game that forgot it
        // (after a pause).
        if (event->motion.x == last_x && event->motion.y == last_y)
            return 0;
        last_x = event->motion.x;
        last_y = event->motion.y;
    }
    return 1;
}
