// The mixer window: Mix_* calls forwarded to SDL_mixer, logged, and answered
// from the virtual clock where they ask whether something still plays.
#include "harness_internal.h"
#include "frame/assets.h"

// Keeps a model of the mixer in virtual time beside the real one. The wrappers call SDL_mixer
// first, then update the channel table or the music flag and append to the call log. The queries
// read only that model, so their answers change when harness_clock moves, not as real playback
// goes on. Tests read the log and the model through the functions at the end, and mixer_reset must
// run between tests because all of this state is static.
struct ChannelState {
    int sound;     // SND_* index, -1 when idle
    Uint32 start;
    Uint32 length; // 0xFFFFFFFF: loops for ever
};
enum { CHANNELS = 8 };
static ChannelState channels[CHANNELS];
static std::vector<MixCall> calls;
static bool audio_stalled = false;
static bool music_on = false;
static Uint32 music_start = 0;
// In ms from the start of a tune; 0 means it never ends by itself.
static Uint32 music_length = 0;

extern "C" {
// The linker's --wrap option binds the __real_ names to SDL_mixer's own functions and sends the
// game's calls to the __wrap_ ones. Both need C linkage so that the symbol names match.
int __real_Mix_PlayChannelTimed(int channel, Mix_Chunk *chunk, int loops, int ticks);
int __real_Mix_SetPanning(int channel, Uint8 left, Uint8 right);
int __real_Mix_HaltChannel(int channel);
int __real_Mix_Volume(int channel, int volume);
int __real_Mix_VolumeMusic(int volume);
int __real_Mix_PlayMusic(Mix_Music *music, int loops);
int __real_Mix_HaltMusic(void);
}

static void log_call(const char *name, int channel, int sound, int a, int b, int result)
{
    calls.push_back(MixCall{name, channel, sound, a, b, result, harness_clock});
}

// The null test keeps a null chunk from matching an empty slot of sounds; it gives -1 instead.
static int sound_index(const Mix_Chunk *chunk)
{
    for (int i = 0; i < SND_COUNT; i++)
        if (sounds[i] != nullptr && sounds[i] == chunk)
            return i;
    return -1;
}

static int music_code(const Mix_Music *music)
{
    if (music != nullptr && music == title_music) return MUSIC_TITLE;
    if (music != nullptr && music == highscore_music) return MUSIC_HIGHSCORE;
    for (int k = 0; k < GAME_MUSIC_COUNT; k++)
        if (music != nullptr && music == game_musics[k])
            return MUSIC_GAME0 + k;
    return -1;
}

static Uint32 chunk_length(const Mix_Chunk *chunk)
{
    // The device runs at 22050 Hz, 16-bit stereo: 88200 bytes a second.
    if (chunk == nullptr) return 0;
    // Widened to 64 bits because alen * 1000 would overflow 32 bits above about 4.29 million
    // bytes. A chunk of 44100 bytes gives 500 ms.
    return (Uint32)((Uint64)chunk->alen * 1000 / 88200);
}

// A channel keeps its sound after the length has run out, so sound alone does not tell whether it
// plays. Started at 100 with length 500, it is busy at 599 and free at 600.
static bool channel_busy(int ch)
{
    const ChannelState &state = channels[ch];
    if (state.sound < 0) return false;
    if (state.length == 0xFFFFFFFF || audio_stalled) return true;
    return harness_clock - state.start < state.length;
}

extern "C" {

int __wrap_Mix_PlayChannelTimed(int channel, Mix_Chunk *chunk, int loops, int ticks)
{
    // The first free channel is chosen by the virtual clock, so the real mixer
    // (which runs in real time) cannot pick a different one.
    int chosen = channel;
    // With every channel busy, chosen stays -1: the real mixer is not called, and the failure is
    // logged with result -1.
    if (channel == -1) {
        for (int ch = 0; ch < CHANNELS && chosen == -1; ch++)
            if (!channel_busy(ch))
                chosen = ch;
    }
    int result = -1;
    if (chosen >= 0 && chosen < CHANNELS) {
        result = __real_Mix_PlayChannelTimed(chosen, chunk, loops, ticks);
        if (result >= 0) {
            Uint32 length = chunk_length(chunk);
            // loops counts repeats after the first play, so 500 ms with loops 2 lasts 1500 ms.
            if (loops < 0) length = 0xFFFFFFFF;
            else length *= (Uint32)(loops + 1);
            // Also cuts an endless loop short, since 0xFFFFFFFF is above any positive ticks.
            if (ticks > 0 && (Uint32)ticks < length) length = (Uint32)ticks;
            channels[result] = ChannelState{sound_index(chunk), harness_clock, length};
        }
    }
    // Logs the channel asked for, not the chosen one, so plays_of can match requests for -1.
    log_call("Mix_PlayChannelTimed", channel, sound_index(chunk), loops, ticks, result);
    return result;
}

int __wrap_Mix_SetPanning(int channel, Uint8 left, Uint8 right)
{
    int result = __real_Mix_SetPanning(channel, left, right);
    log_call("Mix_SetPanning", channel, -1, left, right, result);
    return result;
}

int __wrap_Mix_HaltChannel(int channel)
{
    int result = __real_Mix_HaltChannel(channel);
    for (int ch = 0; ch < CHANNELS; ch++)
        if (channel == -1 || channel == ch)
            channels[ch].sound = -1;
    log_call("Mix_HaltChannel", channel, -1, 0, 0, result);
    return result;
}

int __wrap_Mix_Volume(int channel, int volume)
{
    int result = __real_Mix_Volume(channel, volume);
    log_call("Mix_Volume", channel, -1, volume, 0, result);
    return result;
}

int __wrap_Mix_VolumeMusic(int volume)
{
    int result = __real_Mix_VolumeMusic(volume);
    log_call("Mix_VolumeMusic", -1, -1, volume, 0, result);
    return result;
}

int __wrap_Mix_PlayMusic(Mix_Music *music, int loops)
{
    int result = __real_Mix_PlayMusic(music, loops);
    // A failed start leaves the music state as it was.
    if (result == 0) {
        music_on = true;
        music_start = harness_clock;
    }
    log_call("Mix_PlayMusic", -1, music_code(music), loops, 0, result);
    return result;
}

int __wrap_Mix_HaltMusic(void)
{
    int result = __real_Mix_HaltMusic();
    music_on = false;
    log_call("Mix_HaltMusic", -1, -1, 0, 0, result);
    return result;
}

int __wrap_Mix_Playing(int channel)
{
    if (channel == -1) {
        int count = 0;
        for (int ch = 0; ch < CHANNELS; ch++)
            count += channel_busy(ch) ? 1 : 0;
        return count;
    }
    if (channel < 0 || channel >= CHANNELS) return 0;
    return channel_busy(channel) ? 1 : 0;
}

int __wrap_Mix_PlayingMusic(void)
{
    // The end is noticed only when asked; from then on the tune stays off, even if music_length is
    // raised later.
    if (music_on && music_length > 0 && harness_clock - music_start >= music_length)
        music_on = false;
    return music_on ? 1 : 0;
}

}  // extern "C"

// ---------------------------------------------------------------- mixer window

const std::vector<MixCall> &mix_log() { return calls; }
void mix_log_clear() { calls.clear(); }

std::vector<MixCall> mix_calls(const std::string &call)
{
    std::vector<MixCall> found;
    for (const MixCall &c : calls)
        if (c.call == call)
            found.push_back(c);
    return found;
}

int harness_channel_sound(int channel)
{
    if (channel < 0 || channel >= CHANNELS || !channel_busy(channel)) return -1;
    return channels[channel].sound;
}

void harness_music_ended() { music_on = false; }
void harness_set_music_length(Uint32 ms) { music_length = ms; }
Uint32 harness_sound_length(int sound) { return chunk_length(sounds[sound]); }
void harness_stall_audio(bool stalled) { audio_stalled = stalled; }


void mixer_reset()
{
    // Calls the real functions directly, so the reset itself leaves no log entries.
    __real_Mix_HaltChannel(-1);
    __real_Mix_HaltMusic();
    for (ChannelState &state : channels)
        state = ChannelState{-1, 0, 0};
    music_on = false;
    music_length = 0;
    audio_stalled = false;
    calls.clear();
}

int plays_of(int sound, int channel)
{
    int n = 0;
    // Counts failed starts too, as result is not checked.
    for (const MixCall &c : mix_calls("Mix_PlayChannelTimed"))
        n += c.sound == sound && (channel == ANY_CHANNEL || c.channel == channel);
    return n;
}
