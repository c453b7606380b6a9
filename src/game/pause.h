// The pause screen.
#pragma once

// Results of pausescreen, as the frame loop acts on them.
enum { PAUSE_RESUME = 0, PAUSE_LEAVE = 1, PAUSE_QUIT = 2 };

// Halts the effects, shows IMG_PAUSED over the frozen game and waits, keeping the
// game music going and the volume buttons working (on release). Called by the
// frame loop on button 8; returns PAUSE_RESUME (0), PAUSE_LEAVE (1) or PAUSE_QUIT (2).
int pausescreen();
