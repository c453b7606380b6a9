// Console button events queued by the desktop layer in place of what it translates.
#include "input/send.h"
#include <cstring>

void push_console_button(int button, int down)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.type = event.type;
    event.jbutton.which = 0;
    event.jbutton.button = (Uint8)button;
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    // SDL_PushEvent does not run the filter again, so this cannot recurse.
    SDL_PushEvent(&event);
}
