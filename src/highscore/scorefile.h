// The best score, its file highscore.dat, and the screenshot.
#pragma once
#include <SDL.h>

// --- The best score and its holder ---
extern int highscore;
extern char highscorer[16];  // NUL-terminated name

// Loads highscore.dat; returns 0 when read, 1 when it could not be opened (defaults set).
int loadscore();
// Stores value and highscorer in highscore.dat; returns 0, or 1 when it cannot be written.
int savescore(int value);
// Writes surface to the BMP file named file; failures are silent.
void screencapture(SDL_Surface *surface, const char *file);
