// Sound synthesis for the asset generator: a seeded noise source, oscillators,
// envelopes, filters, loudness levelling and 16-bit WAV output.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<double> Wave;   // mono samples, nominally in [-1, 1]

// Deterministic noise: the same seed gives the same sounds on every machine.
struct Rng {
    uint32_t state;
};
Rng rng_seed(uint32_t seed);
// Next raw 32-bit value (xorshift32).
uint32_t rng_next(Rng &r);
// Uniform value in [-1, 1).
double rng_signed(Rng &r);
// Uniform value in [0, 1).
double rng_unit(Rng &r);

enum Shape { SHAPE_SINE, SHAPE_TRIANGLE, SHAPE_SAW, SHAPE_SQUARE, SHAPE_PULSE25 };

// A wave of the given length in seconds, all zero.
Wave synth_silence(double seconds, int rate);

// Adds a tone to w from start (s) for dur (s): pitch glides exponentially from
// f0 to f1 Hz, linear attack, then exponential decay so the level has fallen by
// decay_db at the end. The waveform is band-limited below the Nyquist rate.
// Samples outside w are dropped.
void synth_tone(Wave &w, int rate, double start, double dur, double f0, double f1,
                Shape shape, double amp, double attack, double decay_db);

// Shortest rise and fall of a synth_note, and the silence every sound ends with.
static const double NOTE_EDGE_S = 0.003;
static const double SILENT_TAIL_S = 0.008;

// As synth_tone, but the note's first and last NOTE_EDGE_S ramp smoothly (a
// raised cosine), so it neither starts nor stops with a click.
void synth_note(Wave &w, int rate, double start, double dur, double f0, double f1,
                Shape shape, double amp, double attack, double decay_db);

// Adds noise with the same envelope rules as synth_tone, low-pass filtered with a
// cutoff gliding from lp0 to lp1 Hz and high-pass filtered at hp Hz (0: none).
void synth_noise(Wave &w, int rate, double start, double dur, double amp, double attack,
                 double decay_db, double lp0, double lp1, double hp, Rng &r);

// Band-passes w in place (two-pole resonator) with centre gliding from f0 to f1
// over the whole wave, quality q.
void synth_bandpass(Wave &w, int rate, double f0, double f1, double q);

// One-pole low-pass of w in place at a fixed cutoff.
void synth_lowpass(Wave &w, int rate, double cutoff);

// Short linear fades at both ends so a sound never starts or stops with a click.
void synth_fade_ends(Wave &w, int rate, double fade_in, double fade_out);

// A short linear fade in, and a release: a raised-cosine fade of fade_out
// seconds that ends SILENT_TAIL_S before the end, the rest silent, so the
// sound is gone well before its last sample.
void synth_release(Wave &w, int rate, double fade_in, double fade_out);

// Removes w's mean (DC) as a smooth hump over all but its silent tail.
void synth_remove_dc(Wave &w, int rate);

// Scales w to the given RMS level; where peaks would pass `ceiling` a smooth
// gain envelope (a few milliseconds each way) lowers them, so the result never
// clips and no peak is flattened.
void synth_level(Wave &w, double rms, double ceiling);

// Soft saturation: w scaled to a peak of 1, then through tanh(drive * x),
// rescaled to a peak of 1. Loud noisy sounds gain body without a hard ceiling.
void synth_saturate(Wave &w, double drive);

double synth_rms(const Wave &w);
double synth_peak(const Wave &w);

// Writes w as a 16-bit PCM mono WAV file at rate Hz; returns 0 on success.
int synth_write_wav(const std::string &path, const Wave &w, int rate);
