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
#include "frame/assets.h"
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
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        w.error = "cannot open";
        return w;
    }
    std::vector<unsigned char> b;
    unsigned char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        b.insert(b.end(), buf, buf + n);
    fclose(f);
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

TEST_F(SoundFiles, NoneClipsAndAllAreEquallyLoud)
{
    std::vector<double> level(SND_COUNT);
    for (int i = 0; i < SND_COUNT; i++) {
        Wav w = read_wav(repo_path(sound_names[i]));
        ASSERT_TRUE(w.ok) << sound_names[i] << ": " << w.error;
        int peak = 0;
        for (int v : w.samples)
            peak = std::max(peak, std::abs(v));
        EXPECT_LT(peak, 32500) << sound_names[i] << " reaches full scale";
        level[i] = 20 * std::log10(rms(w.samples, 0, w.samples.size()) + 1e-9);
        EXPECT_GT(level[i], -26.0) << sound_names[i] << " is too quiet";
    }
    std::vector<double> sorted = level;
    std::sort(sorted.begin(), sorted.end());
    double median = sorted[SND_COUNT / 2];
    for (int i = 0; i < SND_COUNT; i++)
        EXPECT_NEAR(level[i], median, 3.0) << sound_names[i] << " stands out (dB RMS)";
}

// The fuse is cut off and restarted every 225 ms: that stretch must sound, not
// be a fade-in or a gap.
TEST_F(SoundFiles, FuseSizzlesThroughItsFirst225Ms)
{
    Wav w = read_wav(repo_path(sound_names[SND_FUSE]));
    ASSERT_TRUE(w.ok) << w.error;
    size_t step = w.rate / 40;   // 25 ms windows
    for (size_t at = 0; at + step <= (size_t)(0.225 * w.rate); at += step)
        EXPECT_GT(rms(w.samples, at, at + step), 0.05) << "quiet window at " << at * 1000 / w.rate << " ms";
}

// Brightness as the mean sample-to-sample change over the mean magnitude: it
// grows with the share of high frequencies.
double brightness(const std::vector<int> &s)
{
    double diff = 0, mag = 0;
    for (size_t i = 1; i < s.size(); i++) {
        diff += std::abs(s[i] - s[i - 1]);
        mag += std::abs(s[i]);
    }
    return mag > 0 ? diff / mag : 0.0;
}

TEST_F(SoundFiles, SplashesGetBrighterLevelByLevel)
{
    double prev = 0;
    for (int lvl = 1; lvl <= 8; lvl++) {
        Wav w = read_wav(repo_path(sound_names[SND_SPLASH1 + lvl - 1]));
        ASSERT_TRUE(w.ok) << w.error;
        double b = brightness(w.samples);
        EXPECT_GT(b, prev * 1.01) << "splash" << lvl << " is not brighter than splash" << lvl - 1;
        prev = b;
    }
}

}  // namespace
