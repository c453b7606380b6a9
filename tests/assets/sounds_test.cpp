// The sound effects as files: WAV format, the lengths the game's timing relies
// on, levels, and splashes that rise with the level. Reads the committed data/.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "frame/asset_paths.h"
#include "harness.h"

namespace {

// A WAV file's format fields and its first channel's samples.
struct Wav {
    bool ok = false;
    std::string error;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int> samples;
    double seconds() const { return rate ? (double)samples.size() / rate : 0.0; }
};

unsigned le16(const unsigned char *p) { return p[0] | p[1] << 8; }
unsigned long le32(const unsigned char *p) { return le16(p) | (unsigned long)le16(p + 2) << 16; }

// Walks the RIFF chunks rather than assuming a 44-byte header.
Wav read_wav(const std::string &path)
{
    Wav w;
    bool opened = false;
    std::string bytes = read_file(path, &opened);
    if (!opened) {
        w.error = "cannot open";
        return w;
    }
    std::vector<unsigned char> b(bytes.begin(), bytes.end());
    if (b.size() < 12 || memcmp(&b[0], "RIFF", 4) || memcmp(&b[8], "WAVE", 4)) {
        w.error = "not RIFF/WAVE";
        return w;
    }
    bool have_fmt = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        unsigned long size = le32(&b[at + 4]);
        const unsigned char *body = &b[at + 8];
        if (at + 8 + size > b.size()) {
            w.error = "chunk runs past the end";
            return w;
        }
        if (!memcmp(&b[at], "fmt ", 4) && size >= 16) {
            w.format = le16(body);
            w.channels = le16(body + 2);
            w.rate = le32(body + 4);
            w.bits = le16(body + 14);
            have_fmt = true;
        } else if (!memcmp(&b[at], "data", 4) && have_fmt && w.bits == 16 && w.channels > 0) {
            for (size_t i = 0; i + 2 * w.channels <= size; i += 2 * w.channels)
                w.samples.push_back((int16_t)le16(body + i));
            w.ok = true;
        }
        at += 8 + size + (size & 1);
    }
    if (!w.ok)
        w.error = "no 16-bit data chunk after fmt";
    return w;
}

std::string repo_path(const char *rel)
{
    return std::string(FIZZWICK_SOURCE_DIR) + "/" + rel;
}

double rms(const std::vector<int> &s, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; i++)
        sum += (double)s[i] * s[i];
    return to > from ? std::sqrt(sum / (to - from)) / 32768.0 : 0.0;
}

// Lengths in seconds that the game's timing needs (min inclusive, max exclusive).
struct Bounds {
    int sound;
    double min_s, max_s;
};
const Bounds bounds[] = {
    {SND_SELECT, 0.02, 0.2},      {SND_CONFIRM, 0.02, 0.2},
    {SND_FUSE, 0.25, 1.0},        // restarted every 5 frames of 45 ms: must outlast 225 ms
    {SND_EXPLOSION, 0.1, 0.5},    // one per bomb, 120 ms apart
    {SND_BIGEXPLOSION, 1.0, 2.0001},
    {SND_SPLASH1, 0.1, 0.6},      {SND_SPLASH2, 0.1, 0.6}, {SND_SPLASH3, 0.1, 0.6},
    {SND_SPLASH4, 0.1, 0.6},      {SND_SPLASH5, 0.1, 0.6}, {SND_SPLASH6, 0.1, 0.6},
    {SND_SPLASH7, 0.1, 0.6},      {SND_SPLASH8, 0.1, 0.6},
    {SND_ONEUP, 0.2, 1.5},        {SND_LEVEL8, 0.2, 1.5}, {SND_HIGHSCORE, 0.2, 1.5},
    {SND_SPRAY, 0.5, 1.5001},
    {SND_CAN_SHAKE, 0.1, 1.0},    // the lettering waits for it three times
};
static_assert(sizeof bounds / sizeof bounds[0] == SND_COUNT, "one length rule per sound");

class SoundFiles : public HarnessTest {};

TEST_F(SoundFiles, EachIs22050Hz16BitPcmAndTheMixerReadsAllOfIt)
{
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels)) << "audio device not open";
    for (int i = 0; i < SND_COUNT; i++) {
        SCOPED_TRACE(sound_names[i]);
        Wav w = read_wav(repo_path(sound_names[i]));
        ASSERT_TRUE(w.ok) << w.error;
        EXPECT_EQ(w.format, 1);   // PCM
        EXPECT_EQ(w.rate, 22050);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.channels == 1 || w.channels == 2);
        Mix_Chunk *c = Mix_LoadWAV_RW(SDL_RWFromFile(repo_path(sound_names[i]).c_str(), "rb"), 1);
        ASSERT_NE(c, nullptr) << Mix_GetError();
        // At the game's own device rate nothing is resampled, so every frame arrives.
        if (freq == 22050) {
            EXPECT_EQ(c->alen, w.samples.size() * channels * 2);
        }
        Mix_FreeChunk(c);
    }
}

TEST_F(SoundFiles, LengthsFitTheGamesTiming)
{
    for (const Bounds &b : bounds) {
        Wav w = read_wav(repo_path(sound_names[b.sound]));
        ASSERT_TRUE(w.ok) << sound_names[b.sound] << ": " << w.error;
        EXPECT_GE(w.seconds(), b.min_s) << sound_names[b.sound];
        EXPECT_LT(w.seconds(), b.max_s) << sound_names[b.sound];
    }
}

// A loudness order over each whole file: menu blips and the spray under the
// splashes, those under the jingles, the fuse quietest of all; the explosions,
// loud at their start and then a long fall, sit low in it (their loudest moment
// is held below the rewards' further down); every peak at -3 dBFS or lower, so
// mixes keep their headroom.
struct Level {
    int sound;
    double rms_db;
};
const Level levels[] = {
    {SND_FUSE, -28},      {SND_SELECT, -24},      {SND_SPRAY, -24},    {SND_BIGEXPLOSION, -22.5},
    {SND_CAN_SHAKE, -22}, {SND_CONFIRM, -21},     {SND_EXPLOSION, -21}, {SND_SPLASH1, -18},
    {SND_SPLASH2, -18},   {SND_SPLASH3, -18},     {SND_SPLASH4, -18},  {SND_SPLASH5, -18},
    {SND_SPLASH6, -18},   {SND_SPLASH7, -18},     {SND_SPLASH8, -18},  {SND_ONEUP, -16},
    {SND_LEVEL8, -16},    {SND_HIGHSCORE, -16},
};
static_assert(sizeof levels / sizeof levels[0] == SND_COUNT, "one level per sound");

TEST_F(SoundFiles, LoudnessOrderWithPeaksAtMinus3DbOrBelow)
{
    double prev = -100;
    for (const Level &l : levels) {
        SCOPED_TRACE(sound_names[l.sound]);
        Wav w = read_wav(repo_path(sound_names[l.sound]));
        ASSERT_TRUE(w.ok) << w.error;
        int peak = 0;
        for (int v : w.samples)
            peak = std::max(peak, std::abs(v));
        EXPECT_LE(20 * std::log10(peak / 32768.0), -3.0);
        double db = 20 * std::log10(rms(w.samples, 0, w.samples.size()) + 1e-9);
        EXPECT_NEAR(db, l.rms_db, 1.0);
        EXPECT_GE(db, prev - 0.5) << "out of the loudness order";
        prev = db;
    }
}

double db(double level)
{
    return 20 * std::log10(level + 1e-12);
}

// RMS of the loudest stretch of the given length.
double loudest(const std::vector<int> &s, size_t len)
{
    double sum = 0, best = 0;
    for (size_t i = 0; i < s.size(); i++) {
        sum += (double)s[i] * s[i];
        if (i >= len)
            sum -= (double)s[i - len] * s[i - len];
        best = std::max(best, sum);
    }
    return std::sqrt(best / std::min(len, s.size())) / 32768.0;
}

// The rewards stand out over the routine splash a catch makes: their loudest
// 200 ms at least 3 dB above the splashes' (the loudness table keeps all of
// them under the explosions and the mix under full scale).
TEST_F(SoundFiles, RewardsAreLouderThanTheSplashes)
{
    double splashes = 0;
    for (int i = SND_SPLASH1; i <= SND_SPLASH8; i++) {
        Wav w = read_wav(repo_path(sound_names[i]));
        ASSERT_TRUE(w.ok) << sound_names[i] << ": " << w.error;
        splashes += db(loudest(w.samples, w.rate / 5)) / 8;
    }
    for (int sound : {SND_ONEUP, SND_LEVEL8, SND_HIGHSCORE}) {
        Wav w = read_wav(repo_path(sound_names[sound]));
        ASSERT_TRUE(w.ok) << sound_names[sound] << ": " << w.error;
        EXPECT_GE(db(loudest(w.samples, w.rate / 5)), splashes + 3.0) << sound_names[sound];
    }
}

// Winning sounds louder than losing: the loudest 100 ms of each reward (the
// bonus bucket, the level-8 fanfare, passing the best) at least 1 dB above
// those of either explosion, the big one of a miss included.
TEST_F(SoundFiles, RewardsAreLouderThanTheExplosions)
{
    double blasts = -200;
    for (int sound : {SND_EXPLOSION, SND_BIGEXPLOSION}) {
        Wav w = read_wav(repo_path(sound_names[sound]));
        ASSERT_TRUE(w.ok) << sound_names[sound] << ": " << w.error;
        double loudest_db = db(loudest(w.samples, w.rate / 10));
        printf("   %s: loudest 100 ms %.1f dBFS\n", sound_names[sound], loudest_db);
        blasts = std::max(blasts, loudest_db);
    }
    for (int sound : {SND_ONEUP, SND_LEVEL8, SND_HIGHSCORE}) {
        Wav w = read_wav(repo_path(sound_names[sound]));
        ASSERT_TRUE(w.ok) << sound_names[sound] << ": " << w.error;
        double loudest_db = db(loudest(w.samples, w.rate / 10));
        printf("   %s: loudest 100 ms %.1f dBFS\n", sound_names[sound], loudest_db);
        EXPECT_GE(loudest_db, blasts + 1.0) << sound_names[sound];
    }
}

// Clean files: no flat top at the peak (a hard ceiling leaves runs of samples
// at it), no DC offset, and every sound but the fuse (which the game cuts and
// restarts) dies away by a fade, not a step, and is silent before its end.
TEST_F(SoundFiles, NoFlatPeaksNoDcAndAReleaseToSilence)
{
    const int silent = (int)(32768 * 0.001);   // -60 dBFS
    for (int i = 0; i < SND_COUNT; i++) {
        SCOPED_TRACE(sound_names[i]);
        Wav w = read_wav(repo_path(sound_names[i]));
        ASSERT_TRUE(w.ok) << w.error;
        const std::vector<int> &s = w.samples;
        int peak = 0;
        double sum = 0;
        for (int v : s) {
            peak = std::max(peak, std::abs(v));
            sum += v;
        }
        int run = 0, longest = 0;
        for (int v : s) {
            run = std::abs(v) >= peak - 1 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LT(longest, 3) << "samples in a row within one step of the peak";
        EXPECT_LT(std::fabs(sum / s.size() / 32768.0), 0.001) << "DC offset";
        if (i == SND_FUSE)
            continue;
        // Peak level in 1 ms steps; the last within 6 dB of the loudest, and the
        // last above -60 dBFS, must lie 5 ms or more apart.
        size_t ms = w.rate / 1000;
        std::vector<int> level;
        for (size_t at = 0; at + ms <= s.size(); at += ms) {
            int m = 0;
            for (size_t k = at; k < at + ms; k++)
                m = std::max(m, std::abs(s[k]));
            level.push_back(m);
        }
        int top = *std::max_element(level.begin(), level.end());
        size_t last_loud = 0, last_heard = 0;
        for (size_t k = 0; k < level.size(); k++) {
            if (level[k] >= top / 2)
                last_loud = k;
            if (level[k] >= silent)
                last_heard = k;
        }
        EXPECT_GE(last_heard - last_loud, 5u) << "ms of release";
        // A fade: no millisecond above -60 dBFS followed by one 20 dB quieter
        // than it, except as the level passes under -60 dBFS from near it.
        for (size_t k = last_loud; k + 1 < level.size(); k++) {
            if (level[k] >= 4 * silent) {
                EXPECT_GE(level[k + 1], level[k] / 10) << "a step down at " << k << " ms";
            }
        }
        int tail = 0;
        for (size_t k = s.size() - 5 * ms; k < s.size(); k++)
            tail = std::max(tail, std::abs(s[k]));
        EXPECT_LT(tail, silent) << "the last 5 ms are not silent";
    }
}

// A splash is water, not a beep: the note it rings holds under half of its
// energy (the band a semitone either side of the note, by a DFT of the file),
// the rest the noise of the splash.
TEST_F(SoundFiles, SplashesAreMostlyWaterNotTone)
{
    static const int notes[8] = {72, 74, 76, 77, 79, 81, 83, 84};
    for (int lvl = 1; lvl <= 8; lvl++) {
        SCOPED_TRACE("splash" + std::to_string(lvl));
        Wav w = read_wav(repo_path(sound_names[SND_SPLASH1 + lvl - 1]));
        ASSERT_TRUE(w.ok) << w.error;
        const std::vector<int> &s = w.samples;
        double n = (double)s.size(), f = 440.0 * std::pow(2.0, (notes[lvl - 1] - 69) / 12.0);
        double total = 0, band = 0;
        for (int v : s)
            total += (double)v * v;
        for (int k = (int)std::ceil(f / std::pow(2.0, 1 / 12.0) * n / w.rate);
             k <= (int)std::floor(f * std::pow(2.0, 1 / 12.0) * n / w.rate); k++) {
            double re = 0, im = 0;
            for (size_t i = 0; i < s.size(); i++) {
                re += s[i] * std::cos(2 * M_PI * k * i / n);
                im -= s[i] * std::sin(2 * M_PI * k * i / n);
            }
            band += 2 * (re * re + im * im) / n;   // both halves of the spectrum
        }
        EXPECT_LT(band / total, 0.5) << "share of the note " << f << " Hz";
    }
}

// The power spectrum of s[from, from + len), zero-padded to 2048 points
// (10.8 Hz apart at 22050 Hz), one-sided: bin k lies at k * rate / 2048 Hz.
std::vector<double> power_spectrum(const std::vector<int> &s, size_t from, size_t len)
{
    const int n = 2048;
    std::vector<double> p(n / 2);
    for (int k = 0; k < n / 2; k++) {
        double re = 0, im = 0;
        for (size_t i = 0; i < len && from + i < s.size(); i++) {
            re += s[from + i] * std::cos(2 * M_PI * k * i / n);
            im -= s[from + i] * std::sin(2 * M_PI * k * i / n);
        }
        p[k] = re * re + im * im;
    }
    return p;
}

// Of all the energy of s, the share that lies outside +-50 Hz of the strongest
// spectral peak of each 10 ms window: noise, not a tone.
double share_off_the_peak(const std::vector<int> &s, int rate)
{
    size_t win = rate / 100;
    double off = 0, all = 0;
    for (size_t at = 0; at + win <= s.size(); at += win) {
        std::vector<double> p = power_spectrum(s, at, win);
        size_t peak = std::max_element(p.begin(), p.end()) - p.begin();
        double total = 0, near = 0;
        for (size_t k = 0; k < p.size(); k++) {
            total += p[k];
            if (std::fabs(((double)k - (double)peak) * rate / 2048.0) <= 50.0)
                near += p[k];
        }
        double energy = 0;
        for (size_t i = at; i < at + win; i++)
            energy += (double)s[i] * s[i];
        if (total > 0) {
            off += energy * (1 - near / total);
            all += energy;
        }
    }
    return all > 0 ? off / all : 0;
}

// The spectral centroid (Hz) of the 10 ms window of s starting at from_ms.
double centroid(const std::vector<int> &s, int rate, int from_ms)
{
    std::vector<double> p = power_spectrum(s, (size_t)rate * from_ms / 1000, rate / 100);
    double sum = 0, weighted = 0;
    for (size_t k = 0; k < p.size(); k++)
        sum += p[k], weighted += p[k] * k * rate / 2048.0;
    return sum > 0 ? weighted / sum : 0;
}

// A splash sounds as water poured into a bucket: mostly noise (60% or more of
// its energy off each 10 ms window's strongest peak, where the bubble's note
// would sit), through a band that falls (the centroid of its 40-50 ms at most
// 70% of its first 10 ms). The measure tells a tone from noise: a steady sine
// has most of its energy at its peak, white noise little.
TEST_F(SoundFiles, SplashesAreNoiseThroughAFallingBand)
{
    std::vector<int> sine(5512), noise(5512);
    uint32_t x = 12345;
    for (size_t i = 0; i < sine.size(); i++) {
        sine[i] = (int)(10000 * std::sin(2 * M_PI * 880.0 * i / 22050));
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        noise[i] = (int)(x % 20001) - 10000;
    }
    EXPECT_LT(share_off_the_peak(sine, 22050), 0.4);
    EXPECT_GT(share_off_the_peak(noise, 22050), 0.9);
    for (int lvl = 1; lvl <= 8; lvl++) {
        SCOPED_TRACE("splash" + std::to_string(lvl));
        Wav w = read_wav(repo_path(sound_names[SND_SPLASH1 + lvl - 1]));
        ASSERT_TRUE(w.ok) << w.error;
        double share = share_off_the_peak(w.samples, w.rate);
        double first = centroid(w.samples, w.rate, 0), later = centroid(w.samples, w.rate, 40);
        printf("   splash%d: %.0f%% of the energy off the peaks; centroid %.0f Hz at 0-10 ms, %.0f Hz at 40-50 ms "
               "(%.0f%% lower)\n", lvl, 100 * share, first, later, 100 * (1 - later / first));
        EXPECT_GE(share, 0.6) << "share of the energy off each window's strongest peak";
        EXPECT_LE(later, 0.7 * first) << "Hz, the centroid at 40-50 ms against the first 10 ms";
    }
}

// The fuse is cut off and restarted every 225 ms while bombs fall: from its
// first sample to past 225 ms it must crackle at an even level, or the restarts
// pulse.
TEST_F(SoundFiles, FuseCracklesEvenlyThroughItsFirst225Ms)
{
    Wav w = read_wav(repo_path(sound_names[SND_FUSE]));
    ASSERT_TRUE(w.ok) << w.error;
    double whole = rms(w.samples, 0, (size_t)(0.25 * w.rate));
    size_t step = w.rate / 40;   // 25 ms windows
    for (size_t at = 0; at + step <= (size_t)(0.25 * w.rate); at += step) {
        double db = 20 * std::log10(rms(w.samples, at, at + step) / whole);
        EXPECT_NEAR(db, 0.0, 4.0) << "window at " << at * 1000 / w.rate << " ms";
    }
    // Sparse pops, not the spray's steady hiss: a far higher peak for its level.
    Wav spray = read_wav(repo_path(sound_names[SND_SPRAY]));
    ASSERT_TRUE(spray.ok) << spray.error;
    auto crest = [](const Wav &x) {
        int peak = 0;
        for (int v : x.samples)
            peak = std::max(peak, std::abs(v));
        return peak / 32768.0 / rms(x.samples, 0, x.samples.size());
    };
    EXPECT_GT(crest(w), 1.8 * crest(spray));
}

// The pitch of s[from, to) in Hz, by autocorrelation between 300 and 2000 Hz:
// the shortest lag whose peak comes within 80% of the strongest, since a tone's
// two and three periods correlate about as well as its one.
double pitch(const std::vector<int> &s, size_t from, size_t to, int rate)
{
    int lo = rate / 2000, hi = rate / 300;
    std::vector<double> ac(hi + 2);
    for (int lag = lo - 1; lag <= hi + 1; lag++)
        for (size_t i = from; i + lag < to; i++)
            ac[lag] += (double)s[i] * s[i + lag];
    double best = *std::max_element(ac.begin() + lo, ac.begin() + hi + 1);
    int lag = lo;
    while (lag < hi && !(ac[lag] >= 0.8 * best && ac[lag] >= ac[lag - 1] && ac[lag] >= ac[lag + 1]))
        lag++;
    // A parabola through the neighbours places the peak between samples.
    double l = ac[lag - 1], c = ac[lag], r = ac[lag + 1];
    double shift = (l - r) / (2 * (l - 2 * c + r));
    return rate / (lag + shift);
}

// A catch's splash rings a note that climbs the scale with the level, so a
// change of level is heard: each on an equal-tempered note, each higher,
// heard where the bubble rings after the water (70-140 ms).
TEST_F(SoundFiles, SplashesRingAScaleLevelByLevel)
{
    double prev = 0;
    for (int lvl = 1; lvl <= 8; lvl++) {
        SCOPED_TRACE("splash" + std::to_string(lvl));
        Wav w = read_wav(repo_path(sound_names[SND_SPLASH1 + lvl - 1]));
        ASSERT_TRUE(w.ok) << w.error;
        double f = pitch(w.samples, w.rate * 70 / 1000, w.rate * 140 / 1000, w.rate);
        double note = 69 + 12 * std::log2(f / 440.0);
        EXPECT_NEAR(note, std::round(note), 0.3) << f << " Hz";
        EXPECT_GT(f, prev * 1.05);
        prev = f;
    }
}

}  // namespace
