// The web build's music on libxmp, run under node on the real modules: a tune
// plays once and is then reported as ended, loops add whole plays, the volume
// scales what reaches the output, and files that are no module fail to load.
#include <SDL.h>
#include <SDL_mixer.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" void web_music_open(int sample_rate);
extern "C" void web_music_render(float *left, float *right, int frames);

enum { RATE = 8000, BLOCK = 4096, LIMIT_SECONDS = 1200 };
static float left[BLOCK], right[BLOCK];
static int failures = 0;

static void check(int ok, const char *what)
{
    printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    if (!ok)
        failures++;
}

// Renders until the tune is reported as ended; returns the frames it lasted,
// and the loudest sample in *peak.
static long play_out(float *peak)
{
    long frames = 0;
    *peak = 0;
    while (Mix_PlayingMusic() && frames < (long)LIMIT_SECONDS * RATE) {
        web_music_render(left, right, BLOCK);
        for (int i = 0; i < BLOCK; i++)
            *peak = fmaxf(*peak, fmaxf(fabsf(left[i]), fabsf(right[i])));
        frames += BLOCK;
    }
    return frames;
}

// A tune change as the screens make it: tune a to its end, checked every 50 ms
// as the screens do, then tune b started once, at the default music volume.
// Returns the longest stretch (s) of 10 ms windows under -60 dBFS from 1.5 s
// before the change to 1 s after it, or -1 when a tune would not play.
static double change_hole(Mix_Music *a, Mix_Music *b)
{
    enum { POLL = RATE / 20, WINDOW = RATE / 100 };
    std::vector<float> out;
    long change = -1;
    Mix_VolumeMusic(5 * 16);
    if (Mix_PlayMusic(a, 0) != 0)
        return -1;
    while ((change < 0 || (long)out.size() < change + RATE) && (long)out.size() < (long)LIMIT_SECONDS * RATE) {
        if (change < 0 && !Mix_PlayingMusic()) {
            change = (long)out.size();
            if (Mix_PlayMusic(b, 0) != 0)
                return -1;
        }
        web_music_render(left, right, POLL);
        for (int i = 0; i < POLL; i++)
            out.push_back(fmaxf(fabsf(left[i]), fabsf(right[i])));
    }
    Mix_HaltMusic();
    if (change < 0)
        return -1;
    double longest = 0, run = 0;
    for (long at = change - RATE * 3 / 2; at + WINDOW <= change + RATE; at += WINDOW) {
        double sum = 0;
        for (long k = at; k < at + WINDOW; k++)
            sum += (double)out[k] * out[k];
        run = 20 * log10(sqrt(sum / WINDOW) + 1e-12) < -60 ? run + 0.01 : 0;
        longest = fmax(longest, run);
    }
    return longest;
}

// A whole play of one tune at the default music volume, until it is reported
// as ended: its length, and a hash of every sample's bits (the page's memory is
// too small to keep two whole renders).
struct Whole {
    long frames;
    uint64_t hash;
    bool operator==(const Whole &o) const { return frames == o.frames && hash == o.hash; }
};

static Whole render_whole(Mix_Music *music)
{
    Whole w = {0, 1469598103934665603ull};   // FNV-1a
    Mix_VolumeMusic(5 * 16);
    if (music == nullptr || Mix_PlayMusic(music, 0) != 0)
        return w;
    while (Mix_PlayingMusic() && w.frames < (long)LIMIT_SECONDS * RATE) {
        web_music_render(left, right, BLOCK);
        for (int i = 0; i < BLOCK; i++)
            for (float v : {left[i], right[i]}) {
                uint32_t bits;
                memcpy(&bits, &v, sizeof bits);
                w.hash = (w.hash ^ bits) * 1099511628211ull;
            }
        w.frames += BLOCK;
    }
    return w;
}

// Start-up's order of loading the five tunes.
static const char *const load_order[5] = {"bizjung.it", "waterfal.mod", "fdn-arab.s3m", "gluppobe.mod",
                                          "astraltr.mod"};

int main(int argc, char **argv)
{
    const char *data = argc > 1 ? argv[1] : "data";
    char path[512];
    snprintf(path, sizeof path, "%s/music/waterfal.mod", data);

    check(Mix_PlayMusic(nullptr, 0) == -1, "playing no music fails");
    web_music_open(RATE);
    Mix_Music *tune = Mix_LoadMUS(path);
    check(tune != nullptr, "waterfal.mod loads");
    if (tune == nullptr)
        return 1;

    Mix_VolumeMusic(MIX_MAX_VOLUME);
    check(Mix_PlayMusic(tune, 0) == 0 && Mix_PlayingMusic() == 1, "a tune plays");
    float loud;
    long once = play_out(&loud);
    check(Mix_PlayingMusic() == 0 && once < (long)LIMIT_SECONDS * RATE, "a tune played once ends and is reported as ended");
    check(loud > 0.05f, "a playing tune is heard");
    printf("   once: %.1f s, peak %.3f\n", (double)once / RATE, loud);

    Mix_PlayMusic(tune, 1);
    float again;
    long twice = play_out(&again);
    check(labs(twice - 2 * once) <= 2 * BLOCK, "loops 1 plays the tune twice");

    // Half the volume halves the samples; 0 silences them while the tune goes on.
    Mix_VolumeMusic(MIX_MAX_VOLUME / 2);
    Mix_PlayMusic(tune, 0);
    float half;
    web_music_render(left, right, BLOCK);
    half = 0;
    for (int round = 0; round < 8; round++) {
        web_music_render(left, right, BLOCK);
        for (int i = 0; i < BLOCK; i++)
            half = fmaxf(half, fabsf(left[i]));
    }
    check(half > 0.0f && half <= loud / 2 + 1e-6f, "at half volume the samples are at most half as loud");
    check(Mix_VolumeMusic(-1) == MIX_MAX_VOLUME / 2, "a volume of -1 only asks");
    Mix_VolumeMusic(0);
    float silent = 0;
    for (int round = 0; round < 8; round++) {
        web_music_render(left, right, BLOCK);
        for (int i = 0; i < BLOCK; i++)
            silent = fmaxf(silent, fmaxf(fabsf(left[i]), fabsf(right[i])));
    }
    check(silent == 0.0f && Mix_PlayingMusic() == 1, "at volume 0 the tune goes on unheard");
    Mix_HaltMusic();
    check(Mix_PlayingMusic() == 0, "a halted tune is not playing");
    web_music_render(left, right, BLOCK);
    check(left[0] == 0.0f && left[BLOCK - 1] == 0.0f, "no tune, silence");

    // From memory, as start-up loads the tunes: the same tune.
    FILE *file = fopen(path, "rb");
    static unsigned char bytes[1 << 20];
    size_t size = file != nullptr ? fread(bytes, 1, sizeof bytes, file) : 0;
    if (file != nullptr)
        fclose(file);
    Mix_Music *from_memory = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes, (int)size));
    check(from_memory != nullptr, "waterfal.mod loads from memory");
    if (from_memory != nullptr) {
        Mix_VolumeMusic(MIX_MAX_VOLUME);
        Mix_PlayMusic(from_memory, 0);
        float peak;
        check(play_out(&peak) == once && peak == loud, "from memory it is the same tune");
        Mix_FreeMusic(from_memory);
    }
    bytes[0] ^= 0xFF;
    bytes[1080] ^= 0xFF;  // the MOD signature
    check(Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes, (int)size)) == nullptr, "broken bytes are no tune");

    // Neither a missing file nor a file that is no module gives a tune.
    snprintf(path, sizeof path, "%s/music/no-such-tune.mod", data);
    check(Mix_LoadMUS(path) == nullptr, "a missing file gives no music");
    snprintf(path, sizeof path, "%s/sounds/select.wav", data);
    check(Mix_LoadMUS(path) == nullptr, "a WAV file is no tune");
    // Each tune as the game plays it, all five loaded in start-up's order and
    // played one after another, is the tune as it plays alone.
    Mix_Music *loaded[5];
    for (int k = 0; k < 5; k++) {
        snprintf(path, sizeof path, "%s/music/%s", data, load_order[k]);
        loaded[k] = Mix_LoadMUS(path);
    }
    for (int k = 0; k < 5; k++) {
        snprintf(path, sizeof path, "%s/music/%s", data, load_order[k]);
        Whole in_game = render_whole(loaded[k]);
        Mix_Music *one = Mix_LoadMUS(path);
        Whole alone = render_whole(one);
        Mix_FreeMusic(one);
        char what[160];
        snprintf(what, sizeof what, "%s plays with the others loaded as alone (%.1f s, %s)", load_order[k],
                 (double)alone.frames / RATE, in_game == alone ? "bit-identical" : "differs");
        check(alone.frames > 60L * RATE && in_game == alone, what);
    }
    for (Mix_Music *m : loaded)
        Mix_FreeMusic(m);

    // The changes the game makes: the title and name-entry tunes start again,
    // and a game tune is followed by any of the three, itself included.
    static const int changes[][2] = {
        {0, 0}, {1, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 3}, {4, 4},
    };
    for (const auto &change : changes) {
        char from[512], to[512], what[160];
        snprintf(from, sizeof from, "%s/music/%s", data, load_order[change[0]]);
        snprintf(to, sizeof to, "%s/music/%s", data, load_order[change[1]]);
        Mix_Music *a = Mix_LoadMUS(from), *b = Mix_LoadMUS(to);
        double hole = a != nullptr && b != nullptr ? change_hole(a, b) : -1;
        snprintf(what, sizeof what, "%s to %s: %.2f s under -60 dBFS at the change (at most 0.1)",
                 load_order[change[0]], load_order[change[1]], hole);
        check(hole >= 0 && hole <= 0.1, what);
        Mix_FreeMusic(a);
        Mix_FreeMusic(b);
    }

    Mix_FreeMusic(tune);
    return failures == 0 ? 0 : 1;
}
