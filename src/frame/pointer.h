// The pointer in game pixels. Where a click or the pointer means something depends
// on each screen's geometry, so the screens read mouse events themselves; this
// gives them what an event means, in game pixels.
#pragma once
#include <SDL.h>

// What a mouse event is to a screen.
enum MouseAction {
    MOUSE_NONE,        // not a mouse event (or one no screen uses)
    MOUSE_MOVED,       // the pointer moved
    MOUSE_LEFT,        // left button pressed
    MOUSE_RIGHT,       // right button pressed
    MOUSE_WHEEL_UP,    // one wheel step away from the player
    MOUSE_WHEEL_DOWN,  // one wheel step toward the player
    MOUSE_ACTIONS,
};

// Window pixel to game pixel (0..639, 0..479): the one place that knows how the
// window relates to the 640 x 480 game (its scale, and the black borders around
// it in fullscreen). Returns 0 for a point outside the picture, which then gets
// the nearest game pixel on its edge.
int window_to_game(int wx, int wy, int *gx, int *gy);
// What event means as mouse input; for all but MOUSE_NONE, *gx and *gy get the
// pointer in game pixels. A click outside the picture (on a fullscreen border)
// means nothing; a motion there moves the pointer to the picture's edge.
int mouse_action(const SDL_Event *event, int *gx, int *gy);

// --- Fingers: the page's touches reach the screens as mouse events ---

// The `which` of a mouse event that a finger made (the mouse is device 0).
enum { FINGER_POINTER = 1 };
// 1 for a motion or a button event that a finger made.
int is_finger(const SDL_Event *event);
// How many game pixels the least target a finger hits (44 CSS px) spans at the
// page's scale, set by the page; 0 where no finger plays (the desktop).
extern int finger_reach;
// 1 when items of size game pixels (their least side) are smaller than a finger:
// then a finger's tap on an item that is not the lit one only lights it.
int taps_light_first(int size);
// r grown about its middle to at least finger_reach each way, kept inside the picture.
SDL_Rect finger_area(SDL_Rect r);
