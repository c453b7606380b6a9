// Oscillators, noise, envelopes, filters and WAV output for the generated sounds.
#include "synth.h"
#include "files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

static const double TWO_PI = 6.283185307179586;

Rng rng_seed(uint32_t seed)
{
    Rng r;
    r.state = seed ? seed : 0x9E3779B9u;   // xorshift never leaves 0
    return r;
}

uint32_t rng_next(Rng &r)
{
    uint32_t v = r.state;
    v ^= v << 13;
    v ^= v >> 17;
    v ^= v << 5;
    r.state = v;
    return v;
}

double rng_unit(Rng &r)
{
    return (rng_next(r) >> 8) / 16777216.0;
}

double rng_signed(Rng &r)
{
    return rng_unit(r) * 2.0 - 1.0;
}

// Band-limited sawtooth from its first n harmonics: the naive one aliases
// into audible whistles at these pitches.
static double saw_bl(double phase, int n)
{
    double v = 0;
    for (int k = 1; k <= n; k++)
        v += std::sin(TWO_PI * k * phase) / k;
    return -2.0 / 3.141592653589793 * v;
}

static double osc_bl(Shape shape, double phase, int n)
{
    switch (shape) {
    case SHAPE_SINE:     return std::sin(TWO_PI * phase);
    case SHAPE_SAW:      return saw_bl(phase, n);
    case SHAPE_SQUARE:   return saw_bl(phase - 0.5, n) - saw_bl(phase, n);
    case SHAPE_PULSE25:  return saw_bl(phase - 0.25, n) - saw_bl(phase, n);   // sines only: no DC
    case SHAPE_TRIANGLE: {
        double v = 0;
        for (int k = 1; k <= n; k += 2)
            v += std::cos(TWO_PI * k * phase) / ((double)k * k);
        return -8.0 / (3.141592653589793 * 3.141592653589793) * v;
    }
    }
    return 0.0;
}

Wave synth_silence(double seconds, int rate)
{
    return Wave((size_t)std::lround(seconds * rate), 0.0);
}

// Level of the attack-then-exponential-decay envelope at time t of dur.
static double envelope(double t, double dur, double attack, double decay_db)
{
    if (t < attack)
        return t / attack;
    double span = dur - attack;
    if (span <= 0)
        return 1.0;
    return std::pow(10.0, -decay_db * (t - attack) / span / 20.0);
}

// A tone; with edge > 0 its first and last edge seconds ramp up and down
// (raised cosine), so neither its start nor its end steps.
static void add_tone(Wave &w, int rate, double start, double dur, double f0, double f1,
                     Shape shape, double amp, double attack, double decay_db, double edge)
{
    long first = std::lround(start * rate);
    long n = std::lround(dur * rate);
    double phase = 0.0;
    for (long i = 0; i < n; i++) {
        double t = (double)i / rate;
        double f = f0 * std::pow(f1 / f0, t / dur);
        long k = first + i;
        int harmonics = (int)(0.45 * rate / f);
        double ramp = 1.0;
        if (edge > 0) {
            double e = std::fmin(t, dur - t) / edge;
            ramp = e >= 1.0 ? 1.0 : 0.5 - 0.5 * std::cos(3.141592653589793 * std::fmax(e, 0.0));
        }
        if (k >= 0 && k < (long)w.size())
            w[k] += amp * ramp * envelope(t, dur, attack, decay_db) *
                    osc_bl(shape, phase, harmonics < 1 ? 1 : harmonics > 120 ? 120 : harmonics);
        phase += f / rate;
    }
}

void synth_tone(Wave &w, int rate, double start, double dur, double f0, double f1,
                Shape shape, double amp, double attack, double decay_db)
{
    add_tone(w, rate, start, dur, f0, f1, shape, amp, attack, decay_db, 0.0);
}

void synth_note(Wave &w, int rate, double start, double dur, double f0, double f1,
                Shape shape, double amp, double attack, double decay_db)
{
    add_tone(w, rate, start, dur, f0, f1, shape, amp, attack, decay_db, NOTE_EDGE_S);
}

static double onepole_coeff(double cutoff, int rate)
{
    return 1.0 - std::exp(-TWO_PI * cutoff / rate);
}

void synth_noise(Wave &w, int rate, double start, double dur, double amp, double attack,
                 double decay_db, double lp0, double lp1, double hp, Rng &r)
{
    long first = std::lround(start * rate);
    long n = std::lround(dur * rate);
    double lp_a = 0, lp_b = 0, hp_state = 0;
    double hp_a = hp > 0 ? onepole_coeff(hp, rate) : 0;
    for (long i = 0; i < n; i++) {
        double t = (double)i / rate;
        double cut = lp0 * std::pow(lp1 / lp0, t / dur);
        double a = onepole_coeff(cut, rate);
        double x = rng_signed(r);
        lp_a += a * (x - lp_a);        // two poles for a steeper slope
        lp_b += a * (lp_a - lp_b);
        double y = lp_b;
        if (hp > 0) {
            hp_state += hp_a * (y - hp_state);
            y -= hp_state;
        }
        long k = first + i;
        if (k >= 0 && k < (long)w.size())
            w[k] += amp * envelope(t, dur, attack, decay_db) * y;
    }
}

void synth_bandpass(Wave &w, int rate, double f0, double f1, double q)
{
    double y1 = 0, y2 = 0, x1 = 0, x2 = 0;
    size_t n = w.size();
    for (size_t i = 0; i < n; i++) {
        double f = f0 * std::pow(f1 / f0, n > 1 ? (double)i / (n - 1) : 0.0);
        double w0 = TWO_PI * f / rate;
        double alpha = std::sin(w0) / (2.0 * q);
        double a0 = 1.0 + alpha;
        double b0 = alpha / a0, b2 = -alpha / a0;
        double a1 = -2.0 * std::cos(w0) / a0, a2 = (1.0 - alpha) / a0;
        double x = w[i];
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x;
        y2 = y1; y1 = y;
        w[i] = y;
    }
}

void synth_lowpass(Wave &w, int rate, double cutoff)
{
    double a = onepole_coeff(cutoff, rate), y = 0;
    for (double &s : w) {
        y += a * (s - y);
        s = y;
    }
}

void synth_fade_ends(Wave &w, int rate, double fade_in, double fade_out)
{
    long n = (long)w.size();
    long fi = std::lround(fade_in * rate), fo = std::lround(fade_out * rate);
    for (long i = 0; i < fi && i < n; i++)
        w[i] *= (double)i / fi;
    for (long i = 0; i < fo && i < n; i++)
        w[n - 1 - i] *= (double)i / fo;
}

void synth_release(Wave &w, int rate, double fade_in, double fade_out)
{
    long n = (long)w.size();
    long fi = std::lround(fade_in * rate), fo = std::lround(fade_out * rate);
    long tail = std::lround(SILENT_TAIL_S * rate);
    for (long i = 0; i < fi && i < n; i++)
        w[i] *= (double)i / fi;
    for (long i = 0; i < n && i < tail + fo; i++) {
        double g = i < tail ? 0.0 : 0.5 - 0.5 * std::cos(3.141592653589793 * (i - tail) / fo);
        w[n - 1 - i] *= g;
    }
}

void synth_remove_dc(Wave &w, int rate)
{
    // Subtracts the mean as a smooth hump over the sound (a Hann window), so
    // the start and the silent tail stay at zero.
    long n = (long)w.size() - std::lround(SILENT_TAIL_S * rate);
    if (n < 3)
        return;
    double sum = 0, weight = 0;
    for (double v : w)
        sum += v;
    for (long i = 0; i < n; i++)
        weight += 0.5 - 0.5 * std::cos(6.283185307179586 * i / (n - 1));
    for (long i = 0; i < n; i++)
        w[i] -= sum / weight * (0.5 - 0.5 * std::cos(6.283185307179586 * i / (n - 1)));
}

void synth_saturate(Wave &w, double drive)
{
    double peak = synth_peak(w);
    if (peak <= 0)
        return;
    for (double &v : w)
        v = std::tanh(drive * v / peak) / std::tanh(drive);
}

double synth_rms(const Wave &w)
{
    double sum = 0;
    for (double s : w)
        sum += s * s;
    return w.empty() ? 0.0 : std::sqrt(sum / w.size());
}

double synth_peak(const Wave &w)
{
    double p = 0;
    for (double s : w)
        p = std::fmax(p, std::fabs(s));
    return p;
}

// The gain that keeps |x| * gain under ceiling everywhere, as a smooth envelope:
// the least needed gain over a window of 2 * half + 1 samples, then that
// averaged over the same window. Each average only takes values that were
// minima over a window holding the sample, so no sample passes the ceiling, and
// the gain never steps: the waveform keeps its shape, only its level moves.
static std::vector<double> limit_gain(const Wave &x, double ceiling, long half)
{
    long n = (long)x.size();
    std::vector<double> need(n), low(n), out(n);
    for (long i = 0; i < n; i++)
        need[i] = std::fabs(x[i]) > ceiling ? ceiling / std::fabs(x[i]) : 1.0;
    for (long i = 0; i < n; i++) {
        double m = 1.0;
        for (long k = std::max(0L, i - half); k <= std::min(n - 1, i + half); k++)
            m = std::fmin(m, need[k]);
        low[i] = m;
    }
    for (long i = 0; i < n; i++) {
        double sum = 0;
        for (long k = i - half; k <= i + half; k++)
            sum += k < 0 || k >= n ? 1.0 : low[k];
        out[i] = std::fmin(sum / (2 * half + 1), need[i]);
    }
    return out;
}

void synth_level(Wave &w, double rms, double ceiling)
{
    // The limiter lowers the RMS a little, so settle the gain in a few rounds.
    Wave src = w;
    double gain = rms / synth_rms(src);
    for (int round = 0; round < 6; round++) {
        Wave x(src.size());
        for (size_t i = 0; i < src.size(); i++)
            x[i] = src[i] * gain;
        std::vector<double> g = limit_gain(x, ceiling, 66);   // 3 ms each way at 22050 Hz
        for (size_t i = 0; i < src.size(); i++)
            w[i] = x[i] * g[i];
        gain *= rms / synth_rms(w);
    }
}

static void put16(FILE *f, unsigned v)
{
    fputc(v & 0xFF, f);
    fputc((v >> 8) & 0xFF, f);
}

static void put32(FILE *f, unsigned long v)
{
    put16(f, v & 0xFFFF);
    put16(f, (v >> 16) & 0xFFFF);
}

int synth_write_wav(const std::string &path, const Wave &w, int rate)
{
    if (make_parent_dirs(path) != 0)
        return -1;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return -1;
    unsigned long bytes = w.size() * 2;
    fwrite("RIFF", 1, 4, f);
    put32(f, 36 + bytes);
    fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);          // PCM
    put16(f, 1);          // mono
    put32(f, rate);
    put32(f, rate * 2);   // bytes per second
    put16(f, 2);          // bytes per frame
    put16(f, 16);
    fwrite("data", 1, 4, f);
    put32(f, bytes);
    for (double s : w) {
        long v = std::lround(s * 32767.0);
        v = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
        put16(f, (unsigned)(v & 0xFFFF));
    }
    return fclose(f) == 0 ? 0 : -1;
}
