// Sound: the audio device, the effects on their mixing channels, the tunes and the
// volumes. The one place that talks to the mixer; every screen makes its sound here.
// Each call does nothing while sound is off (--disable-sound, or audio that failed
// to start), except the volume calls, which hand the volumes over in any case.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

// Mixing channels with a fixed use; menus play on the first free one.
enum {
    CHANNEL_FIRST_FREE = -1,
    CHANNEL_NAME_ENTRY = 0,
    CHANNEL_SPLASH = 1,  // catches and explosions
    CHANNEL_FUSE = 2,
    CHANNEL_SPRAY = 2,   // can shake and spray hiss; no fuse burns on that screen
    CHANNEL_EVENTS = 3,  // best score, bonus bucket, level 8
};

// --- The device ---

// Starts SDL's audio and opens the mixer at 22050 Hz, 16-bit stereo; a failure is
// a warning and turns sound off. Nothing when sound is off already. Called by setup.
void open_audio();
// Closes the mixer at the end of a run.
void close_audio();
// 1 while the game has sound.
int sound_on();

// --- Loading, for start-up (each null on failure, with SDL's error text) ---

// The sound file at path, in the mixer's format.
Mix_Chunk *load_sound(const char *path);
// A tune read from source, which must last as long as the tune; or from the file at path.
Mix_Music *load_tune(SDL_RWops *source);
Mix_Music *load_tune_file(const char *path);

// --- Effects ---

// Plays sound once on channel (CHANNEL_FIRST_FREE: the first free one), centred;
// a sound already on that channel is cut off.
void playsound(int sound, int channel);
// The same, heard where x lies across the 640 game pixels (left edge: left only),
// x outside them at the nearer edge.
void playsound_at(int sound, int channel, int x);
// Pans channel back to the centre.
void centre_channel(int channel);
// 1 while channel plays (0 with sound off).
int channel_playing(int channel);
// Waits in steps of step_ms (at least one) while channel still plays, but no
// longer than the length of the sound started last on it and one game frame after
// it started: a device that stops taking sound (a suspended sound server, a
// browser's audio not yet allowed to start) holds no screen. Reads no input.
// Nothing with sound off.
void wait_for_channel(int channel, int step_ms);
// Stops channel; halt_sounds stops every channel.
void halt_channel(int channel);
void halt_sounds();

// --- Tunes ---

// Starts tune at the music volume whenever no music plays (it ended, or none ran
// yet). Called once a pass by each screen's loop.
void keep_tune_playing(Mix_Music *tune);
// The same with one of the game's tunes, chosen at random only when one starts
// (a draw the game's tape keeps at the frame where it came).
void keep_game_tune_playing();
void halt_music();

// --- Volumes (settings.h holds them, 0..8) ---

// Hands both volumes to the mixer (mixer_volume), also when sound is off.
void apply_volumes();
// One of them alone, as the options screen changes it.
void apply_effects_volume();
void apply_music_volume();
// Moves both volumes by delta (+1 or -1), each kept within 0..8, then applies them.
void volume_step(int delta);
// The volumes of the options file at start-up; only with sound on.
void apply_start_volumes();
