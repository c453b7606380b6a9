// The screen plumbing every screen's loop shares.
#include "frame/screens.h"
#include <cstring>
#include "frame/inputtape.h"
#include "frame/signals.h"
#include "frame/buttons.h"

void pass_quit_on()
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

const int click_confirms[] = {
    /* MOUSE_NONE       */ MOUSE_IGNORED,
    /* MOUSE_MOVED      */ MOUSE_IGNORED,
    /* MOUSE_LEFT       */ BUTTON_CONFIRM,
    /* MOUSE_RIGHT      */ MOUSE_IGNORED,
    /* MOUSE_WHEEL_UP   */ MOUSE_IGNORED,
    /* MOUSE_WHEEL_DOWN */ MOUSE_IGNORED,
};
static_assert(mouse_rows(click_confirms) == MOUSE_ACTIONS, "click_confirms: one row per mouse action");

int is_focus_loss(const SDL_Event *event)
{
    return event->type == SDL_ACTIVEEVENT && event->active.gain == 0 &&
           (event->active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0;
}

ScreenInput screen_input(const int mouse[MOUSE_ACTIONS], int versus_keys)
{
    ScreenInput in;
    memset(&in, 0, sizeof in);
    in.mouse = mouse;
    in.versus_keys = versus_keys;
    return in;
}

// How often a screen that waits for an event looks again, as SDL 1.2's own wait does.
enum { EVENT_WAIT_STEP = 10 };

// The one place where a screen's events leave SDL's queue: waits for one when
// wait is set, else takes one if there is any (0 when there is none). Anything
// that should end a run as a closed window does belongs here, as an SDL_QUIT:
// an ending signal is one (SDL_WaitEvent would sleep through it, so the wait
// looks for it between its looks at the queue).
static int take_event(SDL_Event *event, int wait)
{
    for (;;) {
        if (take_ending_signal()) {
            memset(event, 0, sizeof *event);
            event->type = SDL_QUIT;
            return 1;
        }
        if (SDL_PollEvent(event))
            return 1;
        if (!wait)
            return 0;
        screen_wait(EVENT_WAIT_STEP);
    }
}

// What the event just taken is to the screen; 0 for an event the screen drops.
static int sort_event(ScreenInput *in)
{
    const SDL_Event *event = &in->event;
    if (event->type == SDL_QUIT) {
        in->kind = INPUT_QUIT;
        in->quitting = 1;
        // The rest of the batch goes at once: nothing after a quit undoes it.
        SDL_Event dropped;
        while (take_event(&dropped, 0)) {
        }
        return 1;
    }
    if (event->type == SDL_JOYBUTTONDOWN || event->type == SDL_JOYBUTTONUP) {
        in->button = event->jbutton.button;
        if (!is_console_button(in->button) && !in->versus_keys)
            return 0;  // the versus bomber's keys: neither a press nor a release here
        in->kind = event->type == SDL_JOYBUTTONDOWN ? INPUT_PRESS : INPUT_RELEASE;
        return 1;
    }
    if (is_focus_loss(event)) {
        in->kind = INPUT_FOCUS_LOST;
        return 1;
    }
    int action = mouse_action(event, &in->x, &in->y);
    if (action == MOUSE_NONE) {
        in->kind = INPUT_OTHER;
        return 1;
    }
    int meaning = in->mouse[action];
    if (meaning == MOUSE_IGNORED)
        return 0;
    if (meaning == MOUSE_IS_POINTER) {
        in->kind = INPUT_POINTER;
        in->pointer = action;
        in->finger = is_finger(event);
    } else {
        in->kind = INPUT_PRESS;  // the mouse as a button of this screen
        in->button = meaning;
    }
    return 1;
}

int read_input(ScreenInput *in)
{
    if (input_tape.next != nullptr)
        return input_tape.next(in);
    while (take_event(&in->event, 0)) {
        if (in->quitting)
            continue;  // a quit stands against every later batch too
        if (sort_event(in)) {
            if (input_tape.handed != nullptr)
                input_tape.handed(in);
            return 1;
        }
    }
    if (input_tape.handed != nullptr)
        input_tape.handed(nullptr);
    return 0;
}

void wait_input(ScreenInput *in)
{
    while (!in->quitting) {
        take_event(&in->event, 1);
        if (sort_event(in))
            return;
    }
    in->kind = INPUT_QUIT;
}
