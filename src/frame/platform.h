// The few places where the desktop and the browser differ, one function each.
// src/desktop/platform.cpp holds the desktop's (plain SDL 1.2), src/web/platform.cpp
// the browser's; the build picks one.
//
// The browser's music is a second seam, at link time: src/web/music.cpp defines the
// mixer's music calls (Mix_LoadMUS, Mix_LoadMUS_RW, Mix_FreeMusic, Mix_PlayMusic,
// Mix_HaltMusic, Mix_PlayingMusic, Mix_VolumeMusic) on libxmp, in place of those of
// emscripten's mixer, which plays no tracker modules. The sound module
// (src/sound) calls them as on the desktop.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

// Turns keys into the console's buttons and key repeat off; called by setup once
// video is up.
void install_controls();
// The seed of the game's dice at the end of start-up: the desktop's tick count;
// the browser mixes in the time of day, its ticks being nearly the same every load.
unsigned fresh_seed();
// Waits ms (more than 0) between two steps of a screen: a screen's pass, the
// lettering's strokes, the explosion's frames. The desktop sleeps; the browser
// hands the page its turn (drawing, sound, keys) for that long.
void screen_wait(int ms);
// How long chunk plays, in ms, rounded up; 0 when that cannot be told. The
// desktop reckons it from the chunk's bytes and the format the mixer opened; the
// browser's mixer holds its sounds itself and knows their length once decoded.
Uint32 sound_length_ms(Mix_Chunk *chunk);
// Waits out the rest of a game frame (ms may be 0). The browser only draws and
// plays sound while the game waits, so there it always hands over, even for 0.
void frame_wait(int ms);
// How both waits go while a replay plays: as always; not at all (checking one);
// or as its watcher holds or hastens them (replay/watch.h's watcher_wait).
enum { WAITS_PLAYED, WAITS_SKIPPED, WAITS_WATCHED };
void set_waits(int how);
// Surface in the display's format, as SDL_DisplayFormat: the caller still frees the
// surface it passed. Null on failure.
SDL_Surface *display_format(SDL_Surface *surface);
// Makes the pixels that the display shows as pure white transparent when the
// surface is drawn; -1 on failure, as SDL_SetColorKey.
int set_white_colour_key(SDL_Surface *surface);
// Writes the display to a picture file named file (desktop: that BMP); silent on failure.
void write_screenshot(SDL_Surface *surface, const char *file);
// Starts SDL's video and joystick, as SDL_Init of both (its result).
int start_video();
// 1 where SDL 1.2 is SDL 1.2 on SDL2 (sdl12-compat), which differs from classic
// SDL 1.2 in a few ways the window and the pad layer know; 0 in the browser.
int runs_on_sdl2();
// Called after fizzwick.dat or highscore.dat was written: makes the write last.
void saves_written();
// Flushes every file the system still holds in its buffers to the disk, as the
// console does after every use of its card (desktop: sync); nothing in the browser.
void sync_files();
// From 1 to 0: the run between start-up and the end of the menu loop, when a
// display that goes away (the X server gone) ends it through display_lost. The
// browser's page never goes away under the game.
void watch_display(int watching);
// The end of a run, once SDL has quit: the desktop hands over to the console's
// launcher and returns only where there is none (a desktop); the browser tells
// the page.
void run_ended();
// A replay to play before the title, and how (the page's links and its Watch
// buttons): 1 with its file's path in path and verify set to check it only; 0 for
// none (the desktop's game never has one: fizzwick-replay plays them there).
int replay_at_start(char *path, int size, int *verify);
// How that replay went: the line of its end, or (failed) the reason it did not play.
void replay_played(const char *said, int failed);
// 1 where the game scales its own window (FIZZWICK_SCALE, the desktop's size,
// full screen at a whole scale); 0 in the browser, whose page scales the canvas.
int scales_own_window();
