// The best score, its file highscore.dat, and the screenshot.
#pragma once
#include <SDL.h>

// The best score and its holder before any file was read.
enum { DEFAULT_HIGHSCORE = 500 };
extern const char *const default_highscorer;  // "CAPTAIN FUSE"

// --- The best score and its holder ---
extern int highscore;
extern char highscorer[16];  // NUL-terminated name

// The best score and its holder back to the defaults.
void set_default_score();

// Loads highscore.dat; returns 0 when read, 1 when it could not be opened (defaults set).
int loadscore();
// Stores value and highscorer in highscore.dat; returns 0, or 1 when it cannot be written.
int savescore(int value);
// Writes surface to the BMP file named file; failures are silent.
void screencapture(SDL_Surface *surface, const char *file);
