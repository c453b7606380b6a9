// Program-wide settings and their defaults. main sets the defaults and the command
// line's switches, the options file may override the player's settings, and a
// switch whose feature fails to start is cleared (sound by sound/sound, full screen
// by setup). During a run the options screen changes the player's settings, every
// screen's volume buttons the volumes (sound/sound's volume_step), and the input
// layer's Alt+Return and F11 use_fullscreen.
#pragma once

// The defaults, the one place that main, the options file's comments and the tests use.
enum {
    DEFAULT_USE_SOUND = 1,
    DEFAULT_USE_FULLSCREEN = 0,
    DEFAULT_ZEN = 0,
    DEFAULT_WIDTH = 2,  // both players
    DEFAULT_EFFECTS_VOLUME = 7,
    DEFAULT_MUSIC_VOLUME = 5,
    MAX_VOLUME = 8,
};

// --- Run switches (command line, start-up failures) ---
extern int use_sound;       // 1: audio in use; 0 after --disable-sound or a failed audio start
extern int use_fullscreen;  // 1: ask for a full-screen display

// --- Player settings, persisted in fizzwick.dat ---
extern int zen;             // 1: plain backdrop instead of the background picture
extern int width[2];        // bucket width per player in 32-pixel units: 2 normal, 1 hard
extern int effects_volume;  // 0..8; the mixer gets mixer_volume of it
extern int music_volume;    // 0..8; the mixer gets mixer_volume of it

// Every setting, run switches included, back to its default.
void set_default_settings();
// value kept within 0..MAX_VOLUME.
int clamp_volume(int value);
// A volume 0..8 as the mixer's 0..128: x 16.
inline int mixer_volume(int volume) { return volume * 16; }
