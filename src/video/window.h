// The window around the game's picture. The game draws into its 640 x 480 x 16
// surface `screen` at every scale; every push to the display goes through
// my_updaterects, which copies the pushed rectangles into the window at the scale
// (each game pixel a block of scale x scale, video/copy.h) and updates only those.
// On a 24- or 32-bit display the window has the display's format and the copy
// converts each pixel from the picture's 5-6-5 on the way, so SDL has nothing
// left to convert.
#pragma once
#include <SDL.h>

enum { MAX_SCALE = 6 };

// --- The presentation, set by set_video_mode ---
extern int display_scale;            // window pixels per game pixel, 1..6
extern SDL_Surface *window_surface;  // what SDL shows; screen itself at scale 1 on a 16-bit display
extern int picture_x, picture_y;     // top left of the picture in the window
extern int window_scale;             // the scale of a window (not fullscreen), from choose_scale
// Window pixels updated by every push so far (clipped to the picture), counted
// only while measure_window_pixels is 1 (the benchmark's native runs, tests): a
// run whose instructions are counted counts nothing of its own in a frame.
extern long window_pixels_pushed;
extern int measure_window_pixels;
// The window's bits a pixel when not 0 (tests: 16, 24 or 32); 0, the default, is
// the display's own where that has 24 or 32, else 16.
extern int window_depth_asked;

// Pushes count rectangles of screen to the display, scaled; the only way
// anything reaches the window.
void my_updaterects(int count, SDL_Rect *list);

// FIZZWICK_SCALE as given (null: unset): 1..6, or 0 for the automatic choice
// (unset or "auto"); anything else warns on one line and gives 1.
int scale_setting(const char *value);
// The largest whole scale, 1..6, at which the picture fits room_w x room_h; 1
// when none does.
int largest_scale(int room_w, int room_h);
// The automatic window scale on a desktop of desk_w x desk_h: the largest whole
// scale at which the window and its frame fit; 1 when the size is unknown (0).
int fitting_scale(int desk_w, int desk_h);
// The window's scale from FIZZWICK_SCALE and the desktop size, kept in
// window_scale. Call once, before the first SDL_SetVideoMode: it also remembers
// the desktop size for fullscreen.
int choose_scale();

// Sets the video mode: a window of the picture at scale, or fullscreen at the
// largest whole scale that fits the screen, centred on black (a screen that
// offers 640 x 480 switches to it at scale 1, and so does one too small for 2x).
// screen keeps the picture it holds across the change, and all of it is pushed.
// Returns 0 when SDL refuses the mode (SDL_GetError tells why).
int set_video_mode(int fullscreen, int scale);
// Switches the window to fullscreen or back in place (SDL_WM_ToggleFullScreen)
// when the picture keeps its size and place, at scale 1; returns 0 when that
// does not apply or SDL cannot, and set_video_mode is the way.
int switch_in_place(int fullscreen);
