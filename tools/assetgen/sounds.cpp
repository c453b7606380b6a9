// The game's 18 sound effects, synthesised from noise and oscillators.
#include <cmath>
#include <cstdio>

#include "assetgen.h"
#include "frame/asset_paths.h"
#include "synth.h"

static const int RATE = 22050;
// Whole-file RMS of each effect in dB, a loudness order from the quiet fuse and
// menu blips up to the rewards, and the peak each may reach: -3 dBFS at most,
// lower for the two that sound together over the music at the loudest moment of
// the game (fuse and big explosion), so that mix stays below full scale. The
// explosions are short and loud at their start: their loudest 100 ms stand level
// with a splash's and under every reward's, so winning sounds louder than losing.
struct Loudness { int sound; double rms_db, ceiling; };
static const Loudness loudness[] = {
    {SND_SELECT, -24, 0.69},     {SND_CONFIRM, -21, 0.69},   {SND_FUSE, -28, 0.27},
    {SND_EXPLOSION, -21, 0.69},  {SND_BIGEXPLOSION, -22.5, 0.52},
    {SND_SPLASH1, -18, 0.69},    {SND_SPLASH2, -18, 0.69},   {SND_SPLASH3, -18, 0.69},
    {SND_SPLASH4, -18, 0.69},    {SND_SPLASH5, -18, 0.69},   {SND_SPLASH6, -18, 0.69},
    {SND_SPLASH7, -18, 0.69},    {SND_SPLASH8, -18, 0.69},
    {SND_ONEUP, -16, 0.69},      {SND_LEVEL8, -16, 0.69},    {SND_HIGHSCORE, -16, 0.69},
    {SND_SPRAY, -24, 0.69},      {SND_CAN_SHAKE, -22, 0.69},
};
static_assert(sizeof loudness / sizeof loudness[0] == SND_COUNT, "one level per sound");

// Equal-tempered frequency of a MIDI note number (69 = A 440 Hz).
static double midi_hz(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

static Wave make_select()
{
    Wave w = synth_silence(0.07, RATE);
    synth_note(w, RATE, 0.0, 0.07, 1320, 1760, SHAPE_SQUARE, 0.5, 0.003, 30);
    synth_note(w, RATE, 0.0, 0.07, 660, 880, SHAPE_SINE, 0.4, 0.003, 30);
    synth_lowpass(w, RATE, 6000);
    synth_release(w, RATE, 0.0005, 0.012);
    return w;
}

static Wave make_confirm()
{
    Wave w = synth_silence(0.16, RATE);
    synth_note(w, RATE, 0.0, 0.06, midi_hz(76), midi_hz(76), SHAPE_SQUARE, 0.4, 0.003, 12);
    synth_note(w, RATE, 0.055, 0.105, midi_hz(83), midi_hz(83), SHAPE_SQUARE, 0.4, 0.003, 35);
    synth_note(w, RATE, 0.055, 0.105, midi_hz(71), midi_hz(71), SHAPE_TRIANGLE, 0.4, 0.003, 35);
    synth_lowpass(w, RATE, 5000);
    synth_release(w, RATE, 0.0005, 0.02);
    return w;
}

// A quiet crackle: sparse pops of 2-7 kHz over a faint bed. It is cut off and
// restarted every 225 ms while bombs fall, so it is at full level from its first
// sample to well past 225 ms, and the pops come evenly, so the joins never pulse.
static Wave make_fuse(Rng &r)
{
    Wave w = synth_silence(0.30, RATE);
    synth_noise(w, RATE, 0.0, 0.30, 0.12, 0.0005, 0, 7000, 7000, 2000, r);
    for (double at = 0.0005; at < 0.27; at += 0.006 + rng_unit(r) * 0.010) {
        double amp = 0.6 + rng_unit(r) * 0.8;
        synth_noise(w, RATE, at, 0.002 + rng_unit(r) * 0.002, amp, 0.0002, 20, 7000, 4000, 2000, r);
    }
    synth_bandpass(w, RATE, 4000, 4000, 0.6);
    synth_release(w, RATE, 0.0005, 0.03);
    return w;
}

static Wave make_explosion(Rng &r)
{
    Wave w = synth_silence(0.45, RATE);
    synth_noise(w, RATE, 0.0, 0.45, 1.0, 0.004, 40, 5000, 150, 0, r);
    synth_tone(w, RATE, 0.0, 0.30, 110, 38, SHAPE_SINE, 0.6, 0.003, 60);   // gone by its end: no click
    synth_saturate(w, 3.0);
    synth_release(w, RATE, 0.001, 0.04);
    return w;
}

// The closing blast: a crack, a roll of secondary bursts and a long rumble.
static Wave make_bigexplosion(Rng &r)
{
    Wave w = synth_silence(1.60, RATE);
    synth_noise(w, RATE, 0.0, 0.9, 1.0, 0.004, 40, 6000, 120, 0, r);
    // The rumble carries on to the end, since the game waits for the sound.
    synth_noise(w, RATE, 0.0, 1.60, 1.4, 0.08, 16, 500, 70, 0, r);
    synth_tone(w, RATE, 0.0, 1.2, 80, 30, SHAPE_SINE, 0.6, 0.004, 60);   // gone by its end: no click
    for (int i = 0; i < 6; i++) {
        double at = 0.10 + i * 0.17 + rng_unit(r) * 0.05;
        synth_noise(w, RATE, at, 0.40, 0.55 - i * 0.06, 0.004, 36, 2500, 150, 0, r);
    }
    synth_saturate(w, 4.0);
    synth_release(w, RATE, 0.001, 0.25);
    return w;
}

// A bubble: a sine that rises onto f (a bubble's pitch climbs as it rings)
// within its first 15 ms, then rings at f and dies away.
static void bubble(Wave &w, double at, double f, double amp, double ring_s)
{
    const double rise_s = 0.015;
    double phase = 0;
    long first = std::lround(at * RATE), n = std::lround((rise_s + ring_s) * RATE);
    for (long i = 0; i < n && first + i < (long)w.size(); i++) {
        double t = (double)i / RATE;
        double pitch = t < rise_s ? f * std::pow(0.8, 1.0 - t / rise_s) : f;
        double env = std::fmin(1.0, t / NOTE_EDGE_S) * std::exp(-3.0 * std::fmax(0.0, t - rise_s) / ring_s);
        env *= std::fmin(1.0, (n - i) / (NOTE_EDGE_S * RATE));
        w[first + i] += amp * env * std::sin(6.283185307179586 * phase);
        phase += pitch / RATE;
    }
}

// A splash for level 1 to 8: water poured into a bucket. For its first 70 ms
// noise through three broad bands whose centres fall by two octaves, the
// splash opening out as it lands, with a bright spray over its first 20 ms; then
// a bubble that rises onto a note of the major scale, one step a level, so a
// change of level is heard, and a smaller bubble an octave above it. The noise
// carries most of the energy; the bubbles ring as it dies away.
static Wave make_splash(int lvl, Rng &r)
{
    static const int scale_notes[8] = {72, 74, 76, 77, 79, 81, 83, 84};
    static const double from_hz[3] = {6000, 4500, 3200}, to_hz[3] = {1500, 1100, 800};
    static const double gains[3] = {0.6, 0.8, 0.7};
    const double water_s = 0.07;
    double f = midi_hz(scale_notes[lvl - 1]);
    Wave w = synth_silence(0.26, RATE), water = synth_silence(water_s, RATE);
    for (int k = 0; k < 3; k++) {
        Wave band = synth_silence(water_s, RATE);
        synth_noise(band, RATE, 0.0, water_s, 1.0, 0.002, 30, 9000, 5000, 0, r);
        synth_bandpass(band, RATE, from_hz[k], to_hz[k], 1.5);
        for (size_t i = 0; i < band.size(); i++)
            water[i] += gains[k] * band[i];
    }
    synth_noise(water, RATE, 0.0, 0.02, 0.12, 0.001, 30, 9000, 6000, 3000, r);
    // Rounded peaks keep the noise's level without the leveller flattening them.
    synth_saturate(water, 3.0);
    synth_fade_ends(water, RATE, 0.0, 0.008);   // it dies away under the bubble, no step
    for (size_t i = 0; i < water.size(); i++)
        w[i] += 0.3 * water[i];
    bubble(w, 0.05, f, 0.12, 0.10);
    bubble(w, 0.14, f * 2.0, 0.035, 0.05);
    synth_release(w, RATE, 0.001, 0.05);
    return w;
}

// Adds one bell-like note: a square with a sine an octave up, fast decay.
static void chime(Wave &w, double at, double dur, double note, double amp)
{
    synth_note(w, RATE, at, dur, midi_hz(note), midi_hz(note), SHAPE_SQUARE, amp * 0.5, 0.004, 24);
    synth_note(w, RATE, at, dur, midi_hz(note + 12), midi_hz(note + 12), SHAPE_SINE, amp * 0.4,
               0.004, 30);
}

static Wave make_oneup()
{
    Wave w = synth_silence(0.62, RATE);
    static const int notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; i++)
        chime(w, i * 0.07, i == 4 ? 0.34 : 0.12, notes[i], 1.0);
    synth_lowpass(w, RATE, 7000);
    synth_release(w, RATE, 0.001, 0.04);
    return w;
}

// A little fanfare for reaching the top level.
static Wave make_level8()
{
    Wave w = synth_silence(1.10, RATE);
    static const int notes[] = {67, 72, 76, 79, 76, 79};
    static const double at[] = {0.0, 0.10, 0.20, 0.30, 0.45, 0.55};
    static const double len[] = {0.10, 0.10, 0.10, 0.15, 0.10, 0.55};
    for (int i = 0; i < 6; i++) {
        double f = midi_hz(notes[i]);
        synth_note(w, RATE, at[i], len[i], f, f, SHAPE_PULSE25, 0.35, 0.005, i == 5 ? 20 : 8);
        synth_note(w, RATE, at[i], len[i], f / 2, f / 2, SHAPE_TRIANGLE, 0.35, 0.005, i == 5 ? 20 : 8);
    }
    synth_lowpass(w, RATE, 6000);
    synth_release(w, RATE, 0.001, 0.08);
    return w;
}

// A sparkling run up two octaves and a held major chord.
static Wave make_highscore()
{
    Wave w = synth_silence(0.95, RATE);
    static const int run[] = {72, 76, 79, 84, 88, 91, 96};
    for (int i = 0; i < 7; i++)
        chime(w, i * 0.05, 0.15, run[i], 0.8);
    for (int n : {72, 76, 79, 84})
        synth_note(w, RATE, 0.35, 0.60, midi_hz(n), midi_hz(n), SHAPE_TRIANGLE, 0.3, 0.01, 25);
    synth_lowpass(w, RATE, 8000);
    synth_release(w, RATE, 0.001, 0.08);
    return w;
}

// The hiss of a spray can: bright noise that swells, holds with a flutter, and stops.
static Wave make_spray(Rng &r)
{
    Wave w = synth_silence(1.0, RATE);
    synth_noise(w, RATE, 0.0, 1.0, 1.0, 0.04, 4, 11000, 9000, 3000, r);
    for (size_t i = 0; i < w.size(); i++)
        w[i] *= 0.85 + 0.15 * std::sin(6.283185307179586 * 9.0 * i / RATE);
    synth_release(w, RATE, 0.03, 0.12);
    return w;
}

// The rattle of the mixing ball: five knocks, each a click with a tinny ring.
static Wave make_can_shake(Rng &r)
{
    Wave w = synth_silence(0.72, RATE);
    for (int i = 0; i < 5; i++) {
        double at = i * 0.13 + rng_unit(r) * 0.01;
        double amp = i % 2 ? 0.8 : 1.0;
        Wave knock = synth_silence(0.09, RATE);
        synth_noise(knock, RATE, 0.0, 0.09, amp, 0.001, 40, 8000, 3000, 600, r);
        synth_bandpass(knock, RATE, 2600, 2200, 4.0);
        synth_note(knock, RATE, 0.0, 0.09, 1850, 1800, SHAPE_SINE, 0.12 * amp, 0.001, 40);
        synth_note(knock, RATE, 0.0, 0.07, 3150, 3100, SHAPE_SINE, 0.06 * amp, 0.001, 40);
        synth_fade_ends(knock, RATE, 0.0, 0.01);   // each knock dies away, no step
        long first = std::lround(at * RATE);
        for (size_t k = 0; k < knock.size() && first + k < w.size(); k++)
            w[first + k] += knock[k];
    }
    synth_release(w, RATE, 0.001, 0.03);
    return w;
}

int write_sounds(const std::string &root)
{
    Rng r = rng_seed(0x5EED5011u);
    Wave waves[SND_COUNT];
    waves[SND_SELECT] = make_select();
    waves[SND_CONFIRM] = make_confirm();
    waves[SND_FUSE] = make_fuse(r);
    waves[SND_EXPLOSION] = make_explosion(r);
    waves[SND_BIGEXPLOSION] = make_bigexplosion(r);
    // The splashes draw their own noise, so the sounds after them keep theirs
    // whatever a splash takes.
    Rng splash_noise = rng_seed(0x5A1A5EEDu);
    for (int lvl = 1; lvl <= 8; lvl++)
        waves[SND_SPLASH1 + lvl - 1] = make_splash(lvl, splash_noise);
    waves[SND_ONEUP] = make_oneup();
    waves[SND_LEVEL8] = make_level8();
    waves[SND_HIGHSCORE] = make_highscore();
    waves[SND_SPRAY] = make_spray(r);
    waves[SND_CAN_SHAKE] = make_can_shake(r);

    int failed = 0;
    for (const Loudness &l : loudness) {
        int i = l.sound;
        synth_level(waves[i], std::pow(10.0, l.rms_db / 20.0), l.ceiling);
        synth_remove_dc(waves[i], RATE);
        std::string path = root + "/" + sound_names[i];
        if (synth_write_wav(path, waves[i], RATE) != 0) {
            fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            failed++;
        }
    }
    return failed;
}
