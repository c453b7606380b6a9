// Instruments synthesised for the tunes, as tracker samples.
#pragma once
#include <cstdint>

#include "music.h"

// Drum samples are made at this rate and struck at note DRUM_NOTE.
static const int DRUM_RATE = 2 * SONG_BASE_RATE;
enum { DRUM_NOTE = 24 };

enum Timbre { TIMBRE_SQUARE, TIMBRE_SAW, TIMBRE_PULSE, TIMBRE_SOFT, TIMBRE_ORGAN, TIMBRE_REED };
enum Drum {
    DRUM_KICK, DRUM_SNARE, DRUM_HAT, DRUM_OPEN_HAT, DRUM_CRASH,
    DRUM_LOW_TOM, DRUM_HIGH_TOM, DRUM_CLAP, DRUM_SHAKER
};

// Harmonic amplitudes (fundamental first) of a timbre.
std::vector<double> inst_harmonics(Timbre t, int count);

// A looped instrument of cycle_len samples per period (32: middle C at note 12,
// 64: an octave lower): attack, then level and brightness fall from `bright` to
// `dull` over `decay` s to `sustain`, which loops for loop_seconds.
Sample inst_melodic(const char *name, int cycle_len, Timbre bright, Timbre dull, int harmonics,
                    double attack, double decay, double sustain, double loop_seconds, int volume);

// A looped, gently chorused pad with a slow attack.
Sample inst_pad(const char *name, Timbre t, double attack, int volume);

// An unlooped bell of the given length.
Sample inst_bell(const char *name, double seconds, int volume);

// An unlooped plucked string of the given length.
Sample inst_pluck(const char *name, double seconds, uint32_t seed, int volume);

// An unlooped drum sound at DRUM_RATE.
Sample inst_drum(const char *name, Drum kind, uint32_t seed, int volume);
