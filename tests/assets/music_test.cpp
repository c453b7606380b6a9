// The five tunes as files: SDL_mixer (libmikmod) loads and really plays each,
// independent readers agree on format and length, a full render ends by itself
// in silence, and the bytes avoid the traps on which the players disagree.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "frame/asset_paths.h"
#include "frame/settings.h"
#include "harness.h"

namespace {

struct Tune {
    const char *const *path;
    const char *openmpt_type;   // start of openmpt123's "Type" value
    const char *xmp_type;       // within xmp's "Module type" value
    int channels;
};
const Tune tunes[] = {
    {&title_music_name, "it", "Impulse Tracker", 8},
    {&highscore_music_name, "mod", "8CHN", 8},
    {&game_music_names[0], "s3m", "Scream Tracker 3", 8},
    {&game_music_names[1], "mod", "8CHN", 8},
    {&game_music_names[2], "mod", "8CHN", 8},
};

std::string repo_path(const char *rel)
{
    return std::string(FIZZWICK_SOURCE_DIR) + "/" + rel;
}

std::vector<unsigned char> module_bytes(const std::string &path)
{
    std::string bytes = read_file(path);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

bool have_tool(const char *name)
{
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

// Standard output and error of a shell command.
std::string run(const std::string &cmd)
{
    std::string out;
    FILE *p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// The text after "key" up to the end of its line, trimmed of dots, colons and spaces.
std::string field(const std::string &text, const std::string &key)
{
    size_t at = text.find(key);
    if (at == std::string::npos)
        return "";
    at += key.size();
    while (at < text.size() && (text[at] == '.' || text[at] == ':' || text[at] == ' '))
        at++;
    return text.substr(at, text.find('\n', at) - at);
}

// --- SDL_mixer ---

std::atomic<long> mixed_energy;
std::atomic<int> music_finished;

void count_energy(void *, Uint8 *stream, int len)
{
    const Sint16 *s = (const Sint16 *)stream;
    long sum = 0;
    for (int i = 0; i < len / 2; i++)
        sum += std::abs(s[i]);
    mixed_energy += sum / 64;
}

void note_finished()
{
    music_finished = 1;
}

class Tunes : public HarnessTest {
protected:
    void TearDown() override
    {
        Mix_HaltMusic();
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HookMusicFinished(nullptr);
    }
};

// Mix_PlayingMusic is the virtual clock's in this binary, so real playing is
// seen from the mixed output and the mixer's own end-of-music hook.
TEST_F(Tunes, EachLoadsInSdlMixerAndIsHeardWhenPlayed)
{
    for (const Tune &t : tunes) {
        SCOPED_TRACE(*t.path);
        Mix_Music *m = Mix_LoadMUS(repo_path(*t.path).c_str());
        ASSERT_NE(m, nullptr) << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(m), MUS_MOD);   // libmikmod, not another decoder
        Mix_HaltChannel(-1);
        Mix_VolumeMusic(MIX_MAX_VOLUME);
        mixed_energy = 0;
        music_finished = 0;
        Mix_SetPostMix(count_energy, nullptr);
        Mix_HookMusicFinished(note_finished);
        ASSERT_EQ(Mix_PlayMusic(m, 0), 0) << Mix_GetError();
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_EQ(music_finished.load(), 0) << "stopped at once (bad first order?)";
        EXPECT_GT(mixed_energy.load(), 1000) << "silent";
        Mix_HaltMusic();
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HookMusicFinished(nullptr);
        Mix_FreeMusic(m);
    }
}

// The load check above can fail: a MOD whose sample data is cut short is refused.
TEST_F(Tunes, ATruncatedModuleIsRefused)
{
    std::string b = read_file(repo_path(highscore_music_name));
    ASSERT_GT(b.size(), 2000u);
    std::string path = std::string(harness_work_dir()) + "/truncated.mod";
    ASSERT_TRUE(write_file(path, b.substr(0, b.size() - 1000)));
    Mix_Music *m = Mix_LoadMUS(path.c_str());
    EXPECT_EQ(m, nullptr);
    if (m)
        Mix_FreeMusic(m);
    unlink(path.c_str());
}

// --- independent readers ---

// Seconds from "01:16.800" (openmpt123) or "1min17s" (xmp); -1 if unreadable.
double parse_duration(const std::string &s)
{
    int min = 0;
    double sec = 0;
    if (sscanf(s.c_str(), "%d:%lf", &min, &sec) == 2)
        return min * 60 + sec;
    if (sscanf(s.c_str(), "%dmin%lfs", &min, &sec) == 2)
        return min * 60 + sec;
    return -1;
}

TEST(TuneReaders, OpenmptAndXmpRecogniseTheFormatAndAMinuteOrMore)
{
    bool openmpt = have_tool("openmpt123"), xmp = have_tool("xmp");
    if (!openmpt && !xmp)
        GTEST_SKIP() << "neither openmpt123 nor xmp is installed (Debian packages openmpt123, xmp)";
    for (const Tune &t : tunes) {
        SCOPED_TRACE(*t.path);
        std::string file = "'" + repo_path(*t.path) + "'";
        if (openmpt) {
            std::string info = run("openmpt123 --info " + file);
            EXPECT_EQ(info.find("errors loading"), std::string::npos) << info;
            EXPECT_EQ(field(info, "Type").rfind(t.openmpt_type, 0), 0u) << info;
            EXPECT_EQ(atoi(field(info, "Channels").c_str()), t.channels) << info;
            double d = parse_duration(field(info, "Duration"));
            EXPECT_GE(d, 60.0) << info;
            EXPECT_LE(d, 180.0) << info;
        }
        if (xmp) {
            std::string info = run("xmp --load-only " + file);
            EXPECT_NE(field(info, "Module type").find(t.xmp_type), std::string::npos) << info;
            double d = parse_duration(field(info, "Duration"));
            EXPECT_GE(d, 60.0) << info;
            EXPECT_LE(d, 180.0) << info;
        }
    }
}

// A tune as libmikmod (the library SDL_mixer plays modules with) renders it
// from start to end, through the mikmod player: 16-bit frames at the device's
// rate and channel count, as the mixer converts the render.
struct Render {
    std::vector<Sint16> s;
    int freq = 0, channels = 0;
    double seconds() const { return channels ? (double)s.size() / channels / freq : 0; }
    // RMS over [from, to) seconds, relative to full scale.
    double level(double from, double to) const
    {
        size_t a = (size_t)(from * freq) * channels, b = std::min(s.size(), (size_t)(to * freq) * channels);
        double sum = 0;
        for (size_t i = a; i < b; i++)
            sum += (double)s[i] * s[i];
        return b > a ? std::sqrt(sum / (b - a)) / 32768.0 : 0.0;
    }
};

Render render(const char *path)
{
    Render r;
    std::string wav = std::string(harness_work_dir()) + "/render.wav";
    unlink(wav.c_str());
    std::string out = run("timeout 100 mikmod -q -norc -p 0 -d wav,file='" + wav + "' '" + repo_path(path) +
                          "' </dev/null");
    Mix_Chunk *c = Mix_LoadWAV_RW(SDL_RWFromFile(wav.c_str(), "rb"), 1);
    unlink(wav.c_str());
    if (!c) {
        ADD_FAILURE() << "no render of " << path << ": " << out << Mix_GetError();
        return r;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&r.freq, &format, &r.channels);
    const Sint16 *p = (const Sint16 *)c->abuf;
    r.s.assign(p, p + c->alen / 2);
    Mix_FreeChunk(c);
    return r;
}

double db(double level)
{
    return 20 * std::log10(level + 1e-12);
}

// It stops by itself after a minute or more, at the common loudness, and ends
// as a listener wants a tune that the game restarts: a fade to silence on its
// last moment, with no hole of silence after it.
TEST_F(Tunes, EachFadesOutToItsVeryEnd)
{
    if (!have_tool("mikmod"))
        GTEST_SKIP() << "mikmod is not installed (Debian package mikmod)";
    for (const Tune &t : tunes) {
        SCOPED_TRACE(*t.path);
        Render r = render(*t.path);
        ASSERT_GT(r.channels, 0);
        double seconds = r.seconds();
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 180.0);   // a song that loops on itself runs into the timeout
        double mean = db(r.level(0, seconds));
        EXPECT_NEAR(mean, -20.0, 1.0) << "dB RMS";
        EXPECT_LE(db(r.level(seconds - 0.5, seconds)), mean - 20) << "still loud at the end";
        // Trailing silence: 10 ms windows below -70 dBFS at the very end.
        double silent = 0;
        while (silent < 1.0 && db(r.level(seconds - silent - 0.01, seconds - silent)) < -70)
            silent += 0.01;
        EXPECT_LE(silent, 0.1) << "a hole of silence before the restart";
    }
}

// The last order of a module: the tune's closing pattern.
int last_order(const std::vector<unsigned char> &b)
{
    if (b.size() > 1084 && memcmp(&b[1080], "8CHN", 4) == 0)
        return b[950] - 1;
    bool it = b.size() > 0xC0 && memcmp(&b[0], "IMPM", 4) == 0;
    size_t count = b[0x20] | b[0x21] << 8, at = it ? 0xC0 : 0x60;   // OrdNum, then the orders
    int last = -1;
    for (size_t i = 0; i < count && at + i < b.size() && b[at + i] < 254; i++)
        last = (int)i;
    return last;
}

// The five tunes in the order start-up loads them into the mixer.
const char *const *const load_order[5] = {&title_music_name, &highscore_music_name, &game_music_names[0],
                                          &game_music_names[1], &game_music_names[2]};

// The five, each quoted, in start-up's order, for a capture helper's command line.
std::string load_order_args()
{
    std::string args;
    for (const char *const *path : load_order)
        args += " '" + repo_path(*path) + "'";
    return args;
}

// A tune change as a player hears it, at the default music volume: the game's
// screens start a tune once whenever none plays, so the end of one tune and the
// start of the next meet in SDL's own output (the disk audio driver's file),
// with all five loaded as start-up loads them.
// Between them at most 0.1 s may lie under -60 dBFS, and the closing fade is
// heard to its end. Each pair is a change the game makes: the title and the
// name-entry tunes start again, and a game tune is followed by any of the three,
// itself included (the game picks the next at random).
TEST(TuneChange, TheNextTuneFollowsTheFadeWithoutAHoleInTheMixersOutput)
{
    struct Change { int from, to; };   // indices into load_order
    const Change changes[] = {
        {0, 0}, {1, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 3}, {4, 4},
    };
    const int n = sizeof changes / sizeof changes[0];
    FILE *runs[n];
    std::string raw[n];
    for (int i = 0; i < n; i++) {
        raw[i] = std::string(harness_work_dir()) + "/change" + std::to_string(i) + ".raw";
        int order = last_order(module_bytes(repo_path(*load_order[changes[i].from])));
        ASSERT_GE(order, 1) << *load_order[changes[i].from];
        std::string cmd = "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=11 SDL_DISKAUDIOFILE='" + raw[i] + "' " +
                          FIZZWICK_TUNE_CHANGE + " " + std::to_string(DEFAULT_MUSIC_VOLUME * 16) + " " +
                          std::to_string(changes[i].from) + " " + std::to_string(order) + " " +
                          std::to_string(changes[i].to) + load_order_args() + " 2>/dev/null";
        runs[i] = popen(cmd.c_str(), "r");   // all at once: each takes its last pattern's time
        ASSERT_NE(runs[i], nullptr);
    }
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(std::string(*load_order[changes[i].from]) + " to " + *load_order[changes[i].to]);
        long started = -1, mixed = 0;
        int mixer_rate = 0;
        if (fscanf(runs[i], "%ld %d %ld", &started, &mixer_rate, &mixed) != 3)
            started = -1;
        int status = pclose(runs[i]);
        std::vector<unsigned char> bytes = module_bytes(raw[i]);
        unlink(raw[i].c_str());
        ASSERT_EQ(status, 0);
        ASSERT_GT(started, (long)mixer_rate);
        const Sint16 *s = (const Sint16 *)bytes.data();
        long frames = (long)bytes.size() / 4;
        // The file's rate: SDL 1.2 on SDL2 writes it at its device's rate, not the mixer's.
        int rate = mixer_rate;
        for (int r : {44100, 48000})
            if (std::fabs((double)frames / mixed * mixer_rate - r) < std::fabs((double)frames / mixed * mixer_rate - rate))
                rate = r;
        started = (long)((double)started * rate / mixer_rate);
        ASSERT_GT(frames, started + rate) << "the next tune was not captured";
        // 10 ms windows from 1.5 s before the change to 1 s after it.
        const long win = rate / 100;
        double longest = 0, run_s = 0, longest50 = 0, run50 = 0, fade_sum = 0, quietest = 0;
        for (long at = started - rate * 3 / 2; at + win <= started + rate; at += win) {
            double sum = 0;
            for (long k = at * 2; k < (at + win) * 2; k++)
                sum += (double)s[k] * s[k];
            double level = db(std::sqrt(sum / (2 * win)) / 32768.0);
            run_s = level < -60 ? run_s + 0.01 : 0;
            longest = std::max(longest, run_s);
            run50 = level < -50 ? run50 + 0.01 : 0;
            longest50 = std::max(longest50, run50);
            quietest = std::min(quietest, level);
            if (at >= started - rate / 2 - rate / 20 && at + win <= started - rate / 20)
                fade_sum += sum;
        }
        printf("   %s to %s: %.2f s under -60 dBFS, %.2f s under -50, quietest 10 ms %.1f dBFS\n",
               *load_order[changes[i].from], *load_order[changes[i].to], longest, longest50, quietest);
        EXPECT_LE(longest, 0.1) << "s under -60 dBFS at the change";
        EXPECT_GT(db(std::sqrt(fade_sum / (rate / 2 * 2.0)) / 32768.0), -60.0) << "the fade's last half second is silent";
    }
}

// What SDL's disk audio driver captured of one tune, from its first sound to
// its last: all five loaded in start-up's order before it plays (all = true),
// or it alone.
std::vector<Sint16> render_in_mixer(int k, bool all)
{
    std::string raw = std::string(harness_work_dir()) + "/voices" + std::to_string(k) + (all ? "all" : "") + ".raw";
    std::string cmd = "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE='" + raw + "' " +
                      FIZZWICK_RENDER_TUNES + " " + std::to_string(DEFAULT_MUSIC_VOLUME * 16) + " " +
                      std::to_string(all ? k : 0);
    for (int i = 0; i < 5; i++)
        if (all || i == k)
            cmd += " '" + repo_path(*load_order[i]) + "'";
    int status = system((cmd + " >/dev/null 2>&1").c_str());
    std::vector<unsigned char> bytes = module_bytes(raw);
    unlink(raw.c_str());
    EXPECT_EQ(status, 0) << cmd;
    const Sint16 *s = (const Sint16 *)bytes.data();
    size_t n = bytes.size() / 4 * 2, first = 0, last = n;
    while (first < n && s[first] == 0)
        first++;
    first -= first % 2;   // whole stereo frames
    while (last > first && s[last - 1] == 0)
        last--;
    return std::vector<Sint16>(s + first, s + last);
}

// The module library keeps one voice count for every module loaded, set by the
// last one: in the game (start-up loads all five, the title tune first) each
// tune must still play with its whole band, as it plays alone.
TEST(TuneVoices, EachTunePlaysInTheGameAsItPlaysAlone)
{
    for (int k = 0; k < 5; k++) {
        const char *name = *load_order[k];
        SCOPED_TRACE(name);
        std::vector<Sint16> alone = render_in_mixer(k, false), game = render_in_mixer(k, true);
        ASSERT_GT(alone.size(), 22050u * 2 * 60) << "a minute or more";
        size_t n = std::max(alone.size(), game.size());
        double signal = 0, diff = 0;
        for (size_t i = 0; i < n; i++) {
            double a = i < alone.size() ? alone[i] : 0, g = i < game.size() ? game[i] : 0;
            signal += a * a;
            diff += (a - g) * (a - g);
        }
        double apart = diff > 0 ? 10 * std::log10(diff / signal) : -999;
        printf("   %s: %zu frames alone, %zu in the game, %s (%.1f dB apart)\n", name, alone.size() / 2,
               game.size() / 2, diff == 0 && alone.size() == game.size() ? "bit-identical" : "differs", apart);
        EXPECT_LT(apart, -60.0) << "dB between its render in the game and alone";
    }
}

// The loudest moment of the game: the big explosion on channel 1 while the
// fuse still crackles on channel 2 over the music, all at the default volumes.
// SDL_mixer plays libmikmod at 96 of its 128 (three quarters of the mikmod
// player's level) and scales the music by the music volume, the channels by
// the effects volume; the sum must not clip wherever in the tune it falls.
TEST_F(Tunes, MusicFuseAndBigExplosionDoNotClipAtTheDefaultVolumes)
{
    if (!have_tool("mikmod"))
        GTEST_SKIP() << "mikmod is not installed (Debian package mikmod)";
    Mix_Chunk *fuse = Mix_LoadWAV_RW(SDL_RWFromFile(repo_path(sound_names[SND_FUSE]).c_str(), "rb"), 1);
    Mix_Chunk *blast = Mix_LoadWAV_RW(SDL_RWFromFile(repo_path(sound_names[SND_BIGEXPLOSION]).c_str(), "rb"), 1);
    ASSERT_TRUE(fuse && blast) << Mix_GetError();
    double music_gain = 0.75 * DEFAULT_MUSIC_VOLUME * 16 / 128.0, effects_gain = DEFAULT_EFFECTS_VOLUME * 16 / 128.0;
    const Sint16 *f = (const Sint16 *)fuse->abuf, *b = (const Sint16 *)blast->abuf;
    size_t fn = fuse->alen / 2, bn = blast->alen / 2;
    for (const Tune &t : tunes) {
        SCOPED_TRACE(*t.path);
        Render r = render(*t.path);
        ASSERT_GT(r.channels, 0);
        double peak = 0;
        size_t step = (size_t)(0.1 * r.freq) * r.channels;
        for (size_t at = 0; at + bn <= r.s.size(); at += step)
            for (size_t i = 0; i < bn; i++) {
                double v = r.s[at + i] * music_gain + b[i] * effects_gain + (i < fn ? f[i] * effects_gain : 0);
                peak = std::max(peak, std::fabs(v));
            }
        EXPECT_LT(peak, 32767.0) << "clips: peak " << db(peak / 32768.0) << " dBFS";
    }
    Mix_FreeChunk(fuse);
    Mix_FreeChunk(blast);
}

// The energy of r above 4 kHz as a share of all of it, in dB: two second-order
// Butterworth high-passes in a row, on the left channel.
double share_above_4khz(const Render &r)
{
    double w0 = 2 * M_PI * 4000.0 / r.freq, alpha = std::sin(w0) / std::sqrt(2.0), c = std::cos(w0);
    double b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    double x1[2] = {}, x2[2] = {}, y1[2] = {}, y2[2] = {}, high = 0, all = 0;
    for (size_t i = 0; i < r.s.size(); i += r.channels) {
        double x = r.s[i];
        all += x * x;
        for (int stage = 0; stage < 2; stage++) {
            double y = (b0 * x + b1 * x1[stage] + b2 * x2[stage] - a1 * y1[stage] - a2 * y2[stage]) / a0;
            x2[stage] = x1[stage], x1[stage] = x, y2[stage] = y1[stage], y1[stage] = y;
            x = y;
        }
        high += x * x;
    }
    return 10 * std::log10(high / all);
}

// The bright game tune (gluppobe) does not tire the ear more than the others:
// its share of energy above 4 kHz within 3 dB of the other two game tunes' mean.
TEST_F(Tunes, TheBrightGameTuneIsNoBrighterThanTheOthers)
{
    if (!have_tool("mikmod"))
        GTEST_SKIP() << "mikmod is not installed (Debian package mikmod)";
    double share[3];
    for (int k = 0; k < 3; k++) {
        Render r = render(game_music_names[k]);
        ASSERT_GT(r.channels, 0);
        share[k] = share_above_4khz(r);
    }
    double others = 10 * std::log10((std::pow(10, share[0] / 10) + std::pow(10, share[2] / 10)) / 2);
    EXPECT_NEAR(share[1], others, 3.0) << game_music_names[1] << ": dB of its energy above 4 kHz";
}

// --- the lead's hook ---

// One bar (16 rows) of the lead: the rows of its notes and their pitches.
struct Bar {
    int pattern;
    std::vector<int> rows, pitches;
};

unsigned be16(const unsigned char *p);
unsigned le16(const unsigned char *p);
unsigned long le32(const unsigned char *p);

// The notes of channel 0 (the lead in every tune), row by row through the
// orders as the song plays them; a pattern break ends its pattern. Pitch -1: no note.
std::vector<Bar> lead_bars(const std::vector<unsigned char> &b)
{
    static const int periods[] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                  428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                  214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
    std::vector<int> orders;
    std::vector<std::vector<int>> pattern_rows;   // per pattern: pitch of each played row
    if (b.size() > 1084 && memcmp(&b[1080], "8CHN", 4) == 0) {
        int highest = 0;
        for (int i = 0; i < b[950]; i++)
            orders.push_back(b[952 + i]), highest = std::max(highest, (int)b[952 + i]);
        for (int p = 0; p <= highest; p++) {
            std::vector<int> rows;
            for (int r = 0; r < 64; r++) {
                const unsigned char *c = &b[1084 + 2048 * p + 32 * r];
                int period = (c[0] & 0x0F) << 8 | c[1], pitch = -1;
                for (int n = 0; n < 36; n++)
                    if (periods[n] == period)
                        pitch = n;
                rows.push_back(pitch);
                bool broke = false;
                for (int ch = 0; ch < 8; ch++)
                    broke = broke || (c[4 * ch + 2] & 0x0F) == 0x0D;
                if (broke)
                    break;
            }
            pattern_rows.push_back(rows);
        }
    } else {
        bool it = memcmp(&b[0], "IMPM", 4) == 0;
        int ordnum = le16(&b[0x20]), insnum = le16(&b[0x22]), smpnum = it ? le16(&b[0x24]) : 0;
        int patnum = it ? le16(&b[0x26]) : le16(&b[0x24]);
        size_t at = it ? 0xC0 : 0x60;
        for (int i = 0; i < ordnum && b[at + i] < 254; i++)
            orders.push_back(b[at + i]);
        for (int p = 0; p < patnum; p++) {
            size_t pos;
            if (it)
                pos = le32(&b[0xC0 + ordnum + 4 * insnum + 4 * smpnum + 4 * p]) + 8;
            else
                pos = (size_t)le16(&b[0x60 + ordnum + 2 * insnum + 2 * p]) * 16 + 2;
            std::vector<int> rows;
            int pitch = -1;
            bool broke = false;
            while (rows.size() < 64 && !broke && pos < b.size()) {
                int what = b[pos++];
                if (what == 0) {
                    rows.push_back(pitch);
                    pitch = -1;
                    continue;
                }
                int ch, note = -1, cmd = 0;
                if (it) {
                    ch = ((what & 0x7F) - 1) & 63;
                    int mask = b[pos++];
                    if (mask & 1)
                        note = b[pos++];
                    if (mask & 2)
                        pos++;
                    if (mask & 4)
                        pos++;
                    if (mask & 8)
                        cmd = b[pos], pos += 2;
                    if (note >= 120)
                        note = -1;
                } else {
                    ch = what & 31;
                    if (what & 32) {
                        int n = b[pos];
                        note = n < 254 ? (n >> 4) * 12 + (n & 15) : -1;
                        pos += 2;
                    }
                    if (what & 64)
                        pos++;
                    if (what & 128)
                        cmd = b[pos], pos += 2;
                }
                if (ch == 0 && note >= 0)
                    pitch = note;
                broke = broke || cmd == 3;   // C: pattern break
                if (broke)
                    rows.push_back(pitch);
            }
            if (broke) {   // the break's row ends the pattern
                while (pos < b.size() && b[pos] != 0) {
                    pos++;
                }
            }
            pattern_rows.push_back(rows);
        }
    }
    std::vector<Bar> bars;
    for (int o : orders) {
        const std::vector<int> &rows = pattern_rows[o];
        for (size_t r0 = 0; r0 + 16 <= rows.size(); r0 += 16) {
            Bar bar{o, {}, {}};
            for (int r = 0; r < 16; r++)
                if (rows[r0 + r] >= 0)
                    bar.rows.push_back(r), bar.pitches.push_back(rows[r0 + r]);
            bars.push_back(bar);
        }
    }
    return bars;
}

// Each lead is built from a one-bar hook: one rhythm carries most bars that
// the lead plays (stated, answered and brought back in every section), it comes
// back in more than one section, and its pitches move or vary between returns.
TEST(TuneHooks, EachLeadReturnsToItsOneBarMotif)
{
    for (const Tune &t : tunes) {
        SCOPED_TRACE(*t.path);
        std::vector<Bar> bars = lead_bars(module_bytes(repo_path(*t.path)));
        std::map<std::vector<int>, int> count;
        int played = 0;
        for (const Bar &b : bars)
            if (!b.rows.empty())
                count[b.rows]++, played++;
        ASSERT_GT(played, 8) << "the lead hardly plays";
        std::vector<int> hook;
        int most = 0;
        for (auto &kv : count)
            if (kv.second > most)
                most = kv.second, hook = kv.first;
        std::set<int> patterns;
        std::set<std::vector<int>> shapes;
        for (const Bar &b : bars)
            if (b.rows == hook) {
                patterns.insert(b.pattern);
                shapes.insert(b.pitches);
            }
        EXPECT_GE(most, 4) << "returns of the motif";
        EXPECT_GE(most * 10, played * 6) << most << " of " << played << " bars carry the motif";
        EXPECT_GE(patterns.size(), 2u) << "the motif stays in one section";
        EXPECT_GE(shapes.size(), 3u) << "the motif's pitches never move";
    }
}

// --- bytes ---

unsigned be16(const unsigned char *p) { return p[0] << 8 | p[1]; }
unsigned le16(const unsigned char *p) { return p[0] | p[1] << 8; }
unsigned long le32(const unsigned char *p) { return le16(p) | (unsigned long)le16(p + 2) << 16; }

void check_mod(const std::vector<unsigned char> &b)
{
    static const int periods[] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                  428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                  214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
    ASSERT_GE(b.size(), 1084u);
    // Eight channels, as many as the largest module has: the module library
    // plays every module with the voice count of the last one loaded.
    EXPECT_EQ(memcmp(&b[1080], "8CHN", 4), 0);
    int len = b[950], highest = 0;
    for (int i = 0; i < 128; i++) {
        highest = std::max(highest, (int)b[952 + i]);
        if (i >= len) {
            EXPECT_EQ(b[952 + i], 0) << "stray order " << i;   // libmikmod refuses these
        }
    }
    size_t samples = 0;
    for (int i = 0; i < 31; i++) {
        const unsigned char *h = &b[20 + 30 * i];
        samples += 2 * be16(h + 22);
        if (be16(h + 28) > 1) {
            EXPECT_GE(2 * be16(h + 28), 16u) << "sample " << i + 1 << " loop";
        }
    }
    EXPECT_EQ(b.size(), 1084 + 2048 * (highest + 1) + samples);
    for (int p = 0; p <= highest; p++)
        for (int cell = 0; cell < 512; cell++) {
            const unsigned char *c = &b[1084 + 2048 * p + 4 * cell];
            int period = (c[0] & 0x0F) << 8 | c[1];
            if (period) {
                EXPECT_NE(std::find(std::begin(periods), std::end(periods), period), std::end(periods))
                    << "period " << period << " in pattern " << p;
            }
        }
}

void check_s3m(const std::vector<unsigned char> &b)
{
    ASSERT_GE(b.size(), 0x60u);
    EXPECT_EQ(memcmp(&b[0x2C], "SCRM", 4), 0);
    EXPECT_EQ(b[0x30], 64) << "global volume";
    ASSERT_GE(b.size(), 1084u);
    // libmikmod probes MOD before S3M: these bytes must not read as a MOD tag.
    std::string tag(b.begin() + 1080, b.begin() + 1084);
    for (const char *mod_tag : {"M.K.", "M!K!", "FLT4", "FLT8", "OKTA", "CD81"})
        EXPECT_NE(tag, mod_tag);
    EXPECT_FALSE(isdigit(tag[0]) && (tag.substr(1) == "CHN" || (isdigit(tag[1]) && tag[2] == 'C')));
    int enabled = 0;
    for (int c = 0; c < 32; c++)
        enabled += b[0x40 + c] < 32;
    EXPECT_GT(enabled, 0);
}

void check_it(const std::vector<unsigned char> &b)
{
    ASSERT_GE(b.size(), 0xC0u);
    EXPECT_EQ(memcmp(&b[0], "IMPM", 4), 0);
    EXPECT_EQ(b[0x1D], 0) << "read as a voice limit by libmikmod";
    EXPECT_EQ(b[0x30], 128) << "global volume";
    EXPECT_GE(le16(&b[0x28]), 0x200u) << "older versions make libmikmod misread signed samples";
    int ordnum = le16(&b[0x20]), insnum = le16(&b[0x22]), smpnum = le16(&b[0x24]),
        patnum = le16(&b[0x26]);
    for (int i = 0; i < smpnum; i++) {
        size_t h = le32(&b[0xC0 + ordnum + 4 * insnum + 4 * i]);
        ASSERT_LT(h + 80, b.size());
        EXPECT_EQ(memcmp(&b[h], "IMPS", 4), 0);
        EXPECT_EQ(b[h + 0x11], 64) << "sample global volume";
    }
    for (int p = 0; p < patnum; p++) {
        size_t at = le32(&b[0xC0 + ordnum + 4 * insnum + 4 * smpnum + 4 * p]);
        if (at == 0)
            continue;
        ASSERT_LT(at + 8, b.size());
        size_t size = le16(&b[at]), rows = le16(&b[at + 2]);
        EXPECT_LE(rows, 256u);
        size_t i = at + 8, end = at + 8 + size, seen_rows = 0;
        ASSERT_LE(end, b.size());
        while (i < end) {
            int chan = b[i++];
            if (chan == 0) {
                seen_rows++;
                continue;
            }
            // Every event carries its own mask; libmikmod never resets a remembered one.
            ASSERT_TRUE(chan & 0x80) << "event without a mask in pattern " << p;
            int mask = b[i++];
            if (mask & 1) {
                EXPECT_TRUE(b[i] <= 119 || b[i] >= 254) << "note " << (int)b[i];
                i++;
            }
            if (mask & 2) {
                EXPECT_TRUE(b[i] >= 1 && b[i] <= 99) << "sample " << (int)b[i];
                i++;
            }
            if (mask & 4) {
                // Values libmikmod refuses with "Failure loading module pattern".
                int v = b[i++];
                EXPECT_TRUE(v <= 124 || (v >= 128 && v <= 212)) << "volume column " << v;
            }
            if (mask & 8)
                i += 2;
        }
        EXPECT_EQ(i, end) << "pattern " << p << " packed size";
        EXPECT_EQ(seen_rows, rows) << "pattern " << p;
    }
}

struct ByteCheck {
    const char *const *path;
    void (*check)(const std::vector<unsigned char> &);
};
const ByteCheck byte_checks[] = {
    {&title_music_name, check_it},
    {&highscore_music_name, check_mod},
    {&game_music_names[0], check_s3m},
    {&game_music_names[1], check_mod},
    {&game_music_names[2], check_mod},
};

TEST(TuneBytes, EachAvoidsTheTrapsWherePlayersDisagree)
{
    for (const ByteCheck &c : byte_checks) {
        SCOPED_TRACE(*c.path);
        std::vector<unsigned char> b = module_bytes(repo_path(*c.path));
        ASSERT_FALSE(b.empty());
        c.check(b);
    }
}

}  // namespace
