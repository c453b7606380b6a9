// The composer: turns a short description of a tune (scale, chords, grooves,
// form, hook) into a Song, every melody built from the tune's hook.
#pragma once
#include <cstdint>

#include "music.h"

// What a channel plays.
enum Role {
    ROLE_LEAD,      // the melody
    ROLE_ECHO,      // the melody three rows late and softer
    ROLE_BASS,
    ROLE_DRUMS,     // kick, snare and hats on one channel (four-channel tunes)
    ROLE_KICK,
    ROLE_SNARE,
    ROLE_HATS,
    ROLE_PERC,      // hand drums
    ROLE_ARP,       // the chord as a fast arpeggio on one channel
    ROLE_PAD_LOW,   // held chord tones, lowest to highest
    ROLE_PAD_MID,
    ROLE_PAD_HIGH,
    ROLE_BROKEN     // the chord broken into a running figure
};

// Sample numbers (1-based) each tune provides; 0: the tune has none.
struct TuneKit {
    int lead, bass, kick, snare, hat, open_hat, crash, perc_low, perc_high, chord, broken;
};

// One bar of 16 steps per instrument: 'x' accent, 'o' soft, '.' nothing.
// Bass: 'R' root, 'F' fifth, 'O' octave, '3' third, '.' cut, '-' let ring.
// Perc: 'D' low, 'T' high, 't' high and soft. Broken: digits are chord tones
// (0 root, 1 third, 2 fifth, 3 octave).
struct Groove {
    const char *kick, *snare, *hat, *bass, *perc, *broken;
};

// Parts of a section that play.
enum {
    PLAY_LEAD = 1, PLAY_BASS = 2, PLAY_DRUMS = 4, PLAY_CHORDS = 8, PLAY_PERC = 16,
    PLAY_ALL = 31,
    PLAY_FILL = 32,    // a drum fill in the last bar
    PLAY_ENDING = 64   // the last section: final chord, then everything stops
};

struct Section {
    char name;           // its letter in the form
    int chords[4];       // scale degree of each bar's chord, 0 = tonic
    int play;            // PLAY_* flags
    int groove;          // index into the tune's grooves
    uint32_t seed;       // melody plan: equal seeds give equal melodies
    int density;         // 3 or more: one more note in the closing bar
    int bars = 4;        // 1 to 4; a shorter section ends early with a pattern break
};

struct Tune {
    const char *title;
    int speed, tempo;
    int key;                    // tonic, semitones above C
    int scale[7];               // semitones of the seven degrees
    int lead_low, lead_high;    // melody range in notes (0..35)
    int channels;
    Role roles[SONG_MAX_CHANNELS];
    int pan[SONG_MAX_CHANNELS];
    const Groove *grooves;
    const Section *sections;
    int section_count;
    const char *form;           // section letters in playing order
    TuneKit kit;
    bool volumes_in_effects;    // MOD: no volume column, so prefer sample defaults
    int bass_low = 0;           // the bass's roots lie in notes bass_low .. bass_low + 11
    int level = 100;            // percent applied to every sample's default volume
    // The hook every lead is built from: one bar of 16 steps ('x' a note, '.'
    // none) and the moves of its notes, in scale steps from its first.
    const char *hook_rhythm = "x...............";
    int hook[8] = {};
    int hook_notes = 1;
};

// Builds the patterns and orders of the tune into s (samples are added by the
// caller, before this call, so that default volumes are known).
void compose(const Tune &t, Song &s);
