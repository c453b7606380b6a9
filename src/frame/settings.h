// Program-wide settings. main sets the defaults, the options file may override
// them, and the title, game and options screens change them during a run.
#pragma once

// --- Run switches (command line, start-up failures) ---
extern int use_sound;       // 1: audio in use; 0 after --disable-sound or a failed audio start
extern int use_fullscreen;  // 1: ask for a full-screen display

// --- Player settings, persisted in fizzwick.dat ---
extern int zen;             // 1: plain backdrop instead of the background picture
extern int width[2];        // bucket width per player in 32-pixel units: 2 normal, 1 hard
extern int effects_volume;  // 0..8; the mixer gets it x 16
extern int music_volume;    // 0..8; the mixer gets it x 16
