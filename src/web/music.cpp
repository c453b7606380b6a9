// Music in the browser: SDL_mixer's music calls, played by libxmp. Browsers
// decode no tracker modules and emscripten's mixer plays none, so in the web build
// these definitions take the place of the mixer's own; sound effects stay with
// emscripten's mixer. The page pulls the samples through web_music_render.
#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <xmp.h>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

struct _Mix_Music {
    unsigned char *data;  // the whole module file
    long size;
};

enum { RENDER_FRAMES_MAX = 16384 };

static xmp_context player = nullptr;
static int loaded = 0;        // a module sits in the player
static int playing = 0;       // from Mix_PlayMusic until the tune ends or is halted
static int plays = 1;         // times through the tune; 0 for ever
static int music_volume = MIX_MAX_VOLUME;
static int rate = 0;          // the page's sample rate
static short pcm[RENDER_FRAMES_MAX * 2];

static void release_tune()
{
    if (!loaded)
        return;
    xmp_end_player(player);
    xmp_release_module(player);
    loaded = 0;
}

// A tune of its own copy of size bytes, or null when they are no module libxmp plays.
static Mix_Music *load_from_bytes(const unsigned char *bytes, long size)
{
    struct xmp_test_info info;
    if (bytes == nullptr || size <= 0 || xmp_test_module_from_memory(bytes, size, &info) != 0) {
        SDL_SetError("Unrecognized music format");
        return nullptr;
    }
    Mix_Music *music = (Mix_Music *)malloc(sizeof *music);
    unsigned char *data = (unsigned char *)malloc((size_t)size);
    if (music == nullptr || data == nullptr) {
        free(music);
        free(data);
        SDL_SetError("Out of memory");
        return nullptr;
    }
    memcpy(data, bytes, (size_t)size);
    music->data = data;
    music->size = size;
    return music;
}

extern "C" {

Mix_Music *Mix_LoadMUS(const char *file)
{
    FILE *stream = fopen(file, "rb");
    if (stream == nullptr) {
        SDL_SetError("Couldn't open '%s'", file);
        return nullptr;
    }
    fseek(stream, 0, SEEK_END);
    long size = ftell(stream);
    fseek(stream, 0, SEEK_SET);
    unsigned char *data = size > 0 ? (unsigned char *)malloc((size_t)size) : nullptr;
    size_t got = data != nullptr ? fread(data, 1, (size_t)size, stream) : 0;
    fclose(stream);
    Mix_Music *music = got == (size_t)size ? load_from_bytes(data, size) : nullptr;
    if (music == nullptr)
        SDL_SetError("Unrecognized music format");
    free(data);
    return music;
}

// emscripten's SDL_RWops are handles to its own records; one made from memory
// (SDL_RWFromConstMem, as start-up makes them) holds the bytes' address and count.
Mix_Music *Mix_LoadMUS_RW(SDL_RWops *source)
{
    int handle = (int)(intptr_t)source;
    int count = EM_ASM_INT({
        var r = SDL.rwops[$0];
        return r && r.bytes !== undefined ? r.count : -1;
    }, handle);
    if (count < 0) {
        SDL_SetError("Only music from memory can be played here");
        return nullptr;
    }
    const unsigned char *bytes = (const unsigned char *)EM_ASM_INT({ return SDL.rwops[$0].bytes; }, handle);
    return load_from_bytes(bytes, count);
}

void Mix_FreeMusic(Mix_Music *music)
{
    if (music == nullptr)
        return;
    free(music->data);
    free(music);
}

int Mix_PlayMusic(Mix_Music *music, int loops)
{
    release_tune();
    playing = 0;
    if (music == nullptr || rate == 0) {
        SDL_SetError(music == nullptr ? "music parameter was NULL" : "Audio device hasn't been opened");
        return -1;
    }
    if (player == nullptr)
        player = xmp_create_context();
    if (xmp_load_module_from_memory(player, music->data, music->size) != 0) {
        SDL_SetError("Unrecognized music format");
        return -1;
    }
    loaded = 1;
    if (xmp_start_player(player, rate, 0) != 0) {
        xmp_release_module(player);
        loaded = 0;
        SDL_SetError("Audio device hasn't been opened");
        return -1;
    }
    // As SDL_mixer: loops 0 plays the tune once, n plays it n + 1 times, -1 for ever.
    plays = loops < 0 ? 0 : loops + 1;
    playing = 1;
    return 0;
}

int Mix_HaltMusic()
{
    release_tune();
    playing = 0;
    return 0;
}

int Mix_PlayingMusic()
{
    return playing;
}

int Mix_VolumeMusic(int volume)
{
    int previous = music_volume;
    if (volume >= 0)
        music_volume = volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume;
    return previous;
}

// The page's audio output runs at rate samples a second (at most 48000, as libxmp).
EMSCRIPTEN_KEEPALIVE void web_music_open(int sample_rate)
{
    rate = sample_rate;
}

// Fills frames stereo samples into left and right (-1..1) at the music volume;
// silence when no tune plays. A tune that ends is halted and reported as ended.
EMSCRIPTEN_KEEPALIVE void web_music_render(float *left, float *right, int frames)
{
    if (frames > RENDER_FRAMES_MAX)
        frames = RENDER_FRAMES_MAX;
    // libxmp fills the rest of the buffer in which the tune ends with silence.
    float gain = playing ? music_volume / (32768.0f * MIX_MAX_VOLUME) : 0.0f;
    if (playing && xmp_play_buffer(player, pcm, frames * 4, plays) != 0) {
        release_tune();
        playing = 0;
    }
    for (int i = 0; i < frames; i++) {
        left[i] = pcm[2 * i] * gain;
        right[i] = pcm[2 * i + 1] * gain;
    }
}

EMSCRIPTEN_KEEPALIVE const char *web_music_version()
{
    return xmp_version;
}

}
