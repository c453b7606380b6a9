// Instruments for the tunes, synthesised as tracker samples. Melodic samples
// sound middle C (note 12) at the base rate; drums are made at twice the base
// rate and struck at note 24, so they keep their top end.
#include <cmath>

#include "music_instruments.h"
#include "synth.h"

// Builds each instrument as a Sample of doubles, by one of three routes. The looped melodic and
// pad voices start from the harmonic table, play a head once, then hold a loop of whole cycles.
// The bell and the pluck are computed sample by sample as decaying one-shots and end on a short
// ramp to zero. Drums are mixed in a Wave at their own rate and then converted. No state is kept
// between calls, and variation in noise comes from the caller's seed.
static const double TWO_PI = 6.283185307179586;

// One cycle of `len` samples from harmonic amplitudes h[0] (fundamental) up.
static std::vector<double> cycle(int len, const std::vector<double> &h)
{
    std::vector<double> c(len, 0.0);
    // Stops before a harmonic reaches half the sample rate, where it would alias: a 32-sample
    // cycle takes harmonics 1 to 15, however many h holds.
    for (size_t k = 0; k < h.size() && (int)(k + 1) * 2 < len; k++)
        for (int i = 0; i < len; i++)
            c[i] += h[k] * std::sin(TWO_PI * (k + 1) * i / len);
    return c;
}

// Entry k - 1 holds harmonic k's amplitude. None is negative, and the callers give every harmonic
// the same sine phase, so two timbres can be crossfaded without their harmonics cancelling.
std::vector<double> inst_harmonics(Timbre t, int count)
{
    std::vector<double> h(count, 0.0);
    for (int k = 1; k <= count; k++) {
        double a = 0;
        switch (t) {
        case TIMBRE_SQUARE: a = k % 2 ? 1.0 / k : 0.0; break;
        case TIMBRE_SAW: a = 1.0 / k; break;
        // Spectrum of a pulse that is high for a quarter of its cycle: harmonics 4, 8, 12 vanish.
        // Dropping the sign keeps the loudness of each harmonic but not the pulse's outline.
        case TIMBRE_PULSE: a = std::fabs(std::sin(3.14159265 * k * 0.25)) / k; break;
        case TIMBRE_SOFT: a = k == 1 ? 1.0 : k == 2 ? 0.3 : k == 3 ? 0.12 : 0.0; break;
        case TIMBRE_ORGAN: a = k == 1 ? 1.0 : k == 2 ? 0.6 : k == 4 ? 0.35 : k == 8 ? 0.15 : 0.0; break;
        case TIMBRE_REED: a = k % 2 ? 1.0 / k : 0.5 / k; break;
        }
        h[k - 1] = a;
    }
    return h;
}

static void normalise(std::vector<double> &d, double peak)
{
    double p = 0;
    for (double v : d)
        p = std::fmax(p, std::fabs(v));
    // A silent buffer stays as it is, which avoids dividing by zero.
    if (p > 0)
        for (double &v : d)
            v *= peak / p;
}

// The pitch is SONG_BASE_RATE / cycle_len, so 32 samples give about 261 Hz, middle C. loop_seconds
// must be above zero, or the loop is empty.
Sample inst_melodic(const char *name, int cycle_len, Timbre bright, Timbre dull, int harmonics,
                    double attack, double decay, double sustain, double loop_seconds, int volume)
{
    std::vector<double> hb = inst_harmonics(bright, harmonics);
    std::vector<double> hd = inst_harmonics(dull, harmonics);
    std::vector<double> cb = cycle(cycle_len, hb), cd = cycle(cycle_len, hd);
    // With both cycles at peak 1, any mix of them stays within 1, and the 0.95 below bounds the
    // finished sample without another pass.
    normalise(cb, 1.0);
    normalise(cd, 1.0);
    double rate = SONG_BASE_RATE;
    // Rounding up lets the head cover the whole attack and decay. With 0.01 s and 0.2 s at 32
    // samples, 54.9 cycles become 55, so the loop starts at sample 1760 with the sustain already
    // reached.
    int head_cycles = (int)std::ceil((attack + decay) * rate / cycle_len);
    int loop_cycles = (int)std::ceil(loop_seconds * rate / cycle_len);
    Sample s;
    s.name = name;
    s.volume = volume;
    for (int k = 0; k < head_cycles + loop_cycles; k++)
        for (int i = 0; i < cycle_len; i++) {
            double t = (double)(k * cycle_len + i) / rate;
            double level, mix;
            // Tested first so that an attack of zero never reaches the division.
            if (t < attack) {
                level = t / attack;
                mix = 0.0;
            } else if (k < head_cycles) {
                // Level and brightness fall together towards the sustain.
                double u = std::fmin(1.0, (t - attack) / decay);
                level = 1.0 - (1.0 - sustain) * u;
                mix = u;
            } else {
                level = sustain;   // the loop is whole cycles at a steady level
                mix = 1.0;
            }
            s.data.push_back(0.95 * level * ((1.0 - mix) * cb[i] + mix * cd[i]));
        }
    s.loop_start = head_cycles * cycle_len;
    s.loop_end = (int)s.data.size();
    return s;
}

Sample inst_pad(const char *name, Timbre t, double attack, int volume)
{
    // Two voices a hair apart: over the loop of 64 cycles the second one makes
    // 65, so the chorus beat is seamless.
    const int len = 32, cycles = 64;
    // These sines bypass the limit in cycle(), but 12 harmonics of a 32-sample period stay below
    // the limit of 16, even in the sharper voice.
    std::vector<double> h = inst_harmonics(t, 12);
    double rate = SONG_BASE_RATE;
    // The head is a whole number of 2048-sample loops, so the ramp can outlast the attack asked
    // for: 0.3 s needs 1.23 loops and gets 2, about 0.49 s.
    int head = (int)std::ceil(attack * rate / (len * cycles)) * len * cycles;
    Sample s;
    s.name = name;
    s.volume = volume;
    for (int i = 0; i < head + len * cycles; i++) {
        double a = 0;
        for (size_t k = 0; k < h.size(); k++) {
            double n = k + 1;
            a += h[k] * (std::sin(TWO_PI * n * i / len) +
                         std::sin(TWO_PI * n * i * (cycles + 1) / (len * cycles)));
        }
        double level = i < head ? (double)i / head : 1.0;
        s.data.push_back(a * level);
    }
    // One gain for head and loop together keeps the level continuous where they join.
    normalise(s.data, 0.95);
    s.loop_start = head;
    s.loop_end = (int)s.data.size();
    return s;
}

Sample inst_bell(const char *name, double seconds, int volume)
{
    // Partials of a small bell, each with its own decay; not looped.
    // Mostly harmonic partials keep the pitch clear; the 4.2 gives the metal.
    static const double ratio[] = {1.0, 2.0, 3.0, 4.2, 5.4};
    static const double amp[] = {1.0, 0.5, 0.25, 0.3, 0.12};
    static const double fall[] = {2.5, 4.0, 6.0, 9.0, 12.0};   // per second, exponential
    double rate = SONG_BASE_RATE, f = rate / 32.0;
    Sample s;
    s.name = name;
    s.volume = volume;
    // Clearing the low bit makes the length even, since MOD counts sample lengths in two-byte
    // words.
    int n = (int)(seconds * rate) & ~1;
    for (int i = 0; i < n; i++) {
        double t = i / rate, a = 0;
        for (int k = 0; k < 5; k++)
            a += amp[k] * std::exp(-fall[k] * t) * std::sin(TWO_PI * f * ratio[k] * t);
        a *= std::fmin(1.0, t / 0.002);
        s.data.push_back(a);
    }
    normalise(s.data, 0.95);
    // Counts back from the end, so the very last sample is multiplied by zero and the note stops
    // without a click.
    for (int i = 0; i < 64 && i < n; i++)
        s.data[n - 1 - i] *= i / 64.0;
    s.loop_start = s.loop_end = 0;
    return s;
}

Sample inst_pluck(const char *name, double seconds, uint32_t seed, int volume)
{
    // Karplus-Strong string: a burst of noise in a 32-sample delay line.
    Rng r = rng_seed(seed);
    const int len = 32;
    double line[len];
    for (double &v : line)
        v = rng_signed(r);
    Sample s;
    s.name = name;
    s.volume = volume;
    int n = (int)(seconds * SONG_BASE_RATE) & ~1;
    double prev = 0;
    for (int i = 0; i < n; i++) {
        double v = line[i % len];
        // Averaging neighbours dulls the high harmonics fastest, while 0.996 makes the low ones
        // die too: over about 261 passes a second it alone leaves roughly 0.35.
        double next = 0.5 * (v + line[(i + 1) % len]) * 0.996;
        line[i % len] = next;
        // This second averaging softens only the output; the delay line never sees it, so the
        // decay is unchanged.
        s.data.push_back(0.5 * (v + prev));
        prev = v;
    }
    normalise(s.data, 0.95);
    for (int i = 0; i < 200 && i < n; i++)
        s.data[n - 1 - i] *= i / 200.0;
    s.loop_start = s.loop_end = 0;
    return s;
}

// Drums are built with the effect synthesiser at the drum rate.
static Sample drum(const char *name, const Wave &w, int volume)
{
    Sample s;
    s.name = name;
    s.volume = volume;
    s.data = w;
    // Pads to an even length instead of trimming, so no drum sample is lost.
    if (s.data.size() % 2)
        s.data.push_back(0.0);
    normalise(s.data, 0.95);
    s.loop_start = s.loop_end = 0;
    return s;
}

Sample inst_drum(const char *name, Drum kind, uint32_t seed, int volume)
{
    const int rate = DRUM_RATE;
    Rng r = rng_seed(seed);
    Wave w;
    switch (kind) {
    case DRUM_KICK:
        w = synth_silence(0.30, rate);
        synth_tone(w, rate, 0.0, 0.30, 150, 42, SHAPE_SINE, 1.0, 0.002, 30);
        synth_noise(w, rate, 0.0, 0.015, 0.5, 0.001, 30, 6000, 2000, 0, r);
        break;
    case DRUM_SNARE:
        w = synth_silence(0.22, rate);
        synth_noise(w, rate, 0.0, 0.22, 1.0, 0.001, 36, 7000, 3000, 400, r);
        synth_tone(w, rate, 0.0, 0.10, 210, 170, SHAPE_TRIANGLE, 0.6, 0.001, 30);
        break;
    case DRUM_HAT:
        w = synth_silence(0.05, rate);
        synth_noise(w, rate, 0.0, 0.05, 1.0, 0.0005, 40, 8000, 8000, 5000, r);
        break;
    case DRUM_OPEN_HAT:
        w = synth_silence(0.30, rate);
        synth_noise(w, rate, 0.0, 0.30, 1.0, 0.001, 30, 8000, 8000, 4500, r);
        break;
    case DRUM_CRASH:
        w = synth_silence(1.2, rate);
        synth_noise(w, rate, 0.0, 1.2, 1.0, 0.002, 40, 8000, 6000, 2500, r);
        break;
    case DRUM_LOW_TOM:
        w = synth_silence(0.30, rate);
        synth_tone(w, rate, 0.0, 0.30, 130, 95, SHAPE_SINE, 1.0, 0.002, 30);
        synth_noise(w, rate, 0.0, 0.04, 0.3, 0.001, 30, 3000, 1000, 0, r);
        break;
    case DRUM_HIGH_TOM:   // a sharp, dry hand-drum slap
        w = synth_silence(0.12, rate);
        synth_tone(w, rate, 0.0, 0.12, 420, 360, SHAPE_SINE, 0.8, 0.001, 40);
        synth_noise(w, rate, 0.0, 0.03, 0.6, 0.0005, 30, 7000, 4000, 1500, r);
        break;
    case DRUM_CLAP:
        w = synth_silence(0.20, rate);
        // Three short bursts start 0.011 apart, and the longer tail at 0.033 falls where a fourth
        // would.
        for (int i = 0; i < 3; i++)
            synth_noise(w, rate, i * 0.011, 0.02, 0.8, 0.0005, 20, 5000, 3000, 800, r);
        synth_noise(w, rate, 0.033, 0.16, 0.9, 0.001, 35, 5000, 2500, 800, r);
        break;
    case DRUM_SHAKER:
        w = synth_silence(0.08, rate);
        synth_noise(w, rate, 0.0, 0.08, 1.0, 0.02, 30, 8000, 8000, 4000, r);
        break;
    }
    synth_fade_ends(w, rate, 0.0005, 0.005);
    return drum(name, w, volume);
}
