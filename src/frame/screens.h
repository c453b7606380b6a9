// What every screen shares besides drawing and sound: its result, its input and
// its wait, and a quit passed on to the screen below.
#pragma once
#include <SDL.h>
#include "frame/platform.h"  // screen_wait, the one wait of every screen
#include "frame/pointer.h"

// What a screen function returns to its caller (the title menu, or the game for the
// name entry): back to the menu, or the program quits.
enum { SCREEN_BACK = 0, SCREEN_QUIT = 1 };

// One pass of the title, options, pause and name-entry screens: each reads its
// input, redraws what changed, then waits this long.
enum { SCREEN_PASS_MS = 50 };

// Queues SDL_QUIT again after a screen took it from the queue, so that the screen
// below it ends the program too.
void pass_quit_on();

// --- Input: every screen reads its events through read_input or wait_input ---

// What one event is to the screen that reads it.
enum InputKind {
    INPUT_PRESS,    // button pressed; also a mouse action the screen takes as a button
    INPUT_RELEASE,  // button let go
    INPUT_POINTER,  // a mouse action the screen reads itself: pointer, x, y
    INPUT_QUIT,     // the window was closed or the program told to end (SIGTERM)
    INPUT_FOCUS_LOST,  // the window lost the input focus or was iconified
    INPUT_OTHER,    // anything else, in event (an expose, the pointer leaving)
};

// 1 when event tells that the window lost the input focus or was iconified.
int is_focus_loss(const SDL_Event *event);

// What a screen makes of each mouse action, in its mouse table (one entry per
// MouseAction): a button (0 and up) whose press it stands for, or one of these.
enum { MOUSE_IS_POINTER = -1, MOUSE_IGNORED = -2 };

// The rows of a mouse table. Each table is declared without a size and checked
// beside it, static_assert(mouse_rows(table) == MOUSE_ACTIONS): a table of
// [MOUSE_ACTIONS] with a row left out would read that action as button 0.
template <int N> constexpr int mouse_rows(const int (&)[N]) { return N; }

// One screen's reading of its events: made by screen_input when the screen opens,
// then filled by every read.
struct ScreenInput {
    const int *mouse;  // the screen's mouse table, MOUSE_ACTIONS entries
    int versus_keys;   // 1: the versus bomber's keys (buttons 19 to 22) come through
    int quitting;      // 1 once a quit came: it stands, nothing after it is read

    int kind;          // InputKind of the input read last
    int button;        // INPUT_PRESS, INPUT_RELEASE: the button
    int pointer;       // INPUT_POINTER: the MouseAction
    int x, y;          // INPUT_POINTER: where, in game pixels
    int finger;        // INPUT_POINTER: 1 when a finger on the page made it, not the mouse
    SDL_Event event;   // the event itself
};

// The mouse table of a screen on which only a left click counts, as a press of
// BUTTON_CONFIRM (the high score screen and its lettering); MOUSE_ACTIONS rows.
extern const int click_confirms[];

// A screen's input with its mouse table; versus_keys 0 drops the versus bomber's
// keys (presses and releases), which only a game acts on.
ScreenInput screen_input(const int mouse[MOUSE_ACTIONS], int versus_keys);
// The next input of this pass's batch: 1 with one in *in, 0 when the queue is
// empty. A quit is handed over once and then stands: the rest of its batch, and
// of every later batch, is dropped, so that no later press can undo it.
int read_input(ScreenInput *in);
// The same for a screen that takes one event at a time: waits until there is
// one the screen reads (mouse actions it ignores are no input), then hands it
// over; after a quit it hands INPUT_QUIT again at once.
void wait_input(ScreenInput *in);
