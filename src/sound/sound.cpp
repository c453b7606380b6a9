// Sound: the mixer's device, channels, tunes and volumes, behind use_sound.
#include "sound/sound.h"
#include <cstdio>
#include <cstdlib>
#include "frame/assets.h"
#include "frame/dice.h"
#include "frame/layout.h"
#include "frame/platform.h"
#include "frame/inputtape.h"
#include "frame/settings.h"

// How long past its own length a wait for a sound may last: one game frame.
enum { SOUND_WAIT_SLACK_MS = 45 };

// The sound started last on each mixing channel, and when: what a wait for that
// channel is bounded by.
enum { MIXER_CHANNELS = MIX_CHANNELS };
static int played[MIXER_CHANNELS] = {-1, -1, -1, -1, -1, -1, -1, -1};
static Uint32 played_at[MIXER_CHANNELS];
static_assert(MIXER_CHANNELS == 8, "the mixer keeps its default of 8 channels");

static void audio_warning(const char *text)
{
    fprintf(stderr, "%s\nThe Simple DirectMedia error that occured was:\n%s\n\n", text, SDL_GetError());
}

// Stops the audio thread when the process exits without fw_shutdown (a fatal
// error, or a caller that just returns): SDL 1.2 on SDL2 unloads SDL2 at exit
// while that thread still runs, and the process then dies of SIGSEGV.
static void close_audio_at_exit()
{
    Mix_CloseAudio();
}

void open_audio()
{
    if (use_sound == 1 && SDL_Init(SDL_INIT_AUDIO) < 0) {
        audio_warning("\nWarning: I could not initialize audio!");
        use_sound = 0;
    }
    if (use_sound == 1 && Mix_OpenAudio(22050, AUDIO_S16, 2, 256) < 0) {
        audio_warning("\nWarning: I could not set up audio for 22050 Hz 16-bit stereo.");
        use_sound = 0;
    }
    if (use_sound == 1)
        atexit(close_audio_at_exit);
}

void close_audio()
{
    if (use_sound == 1)
        Mix_CloseAudio();
}

int sound_on()
{
    return use_sound == 1;
}

Mix_Chunk *load_sound(const char *path)
{
    return Mix_LoadWAV_RW(SDL_RWFromFile(path, "rb"), 1);
}

Mix_Music *load_tune(SDL_RWops *source)
{
    return Mix_LoadMUS_RW(source);
}

Mix_Music *load_tune_file(const char *path)
{
    return Mix_LoadMUS(path);
}

void playsound(int sound, int channel)
{
    if (use_sound != 1)
        return;
    int on = Mix_PlayChannelTimed(channel, sounds[sound], 0, -1);
    if (on >= 0 && on < MIXER_CHANNELS) {
        played[on] = sound;
        played_at[on] = SDL_GetTicks();
    }
    Mix_SetPanning(channel, 255, 255);
}

void playsound_at(int sound, int channel, int x)
{
    if (use_sound != 1)
        return;
    playsound(sound, channel);
    int p = x * 255 / SCREEN_W;
    if (p < 0) p = 0;
    if (p > 255) p = 255;
    Mix_SetPanning(channel, (Uint8)(255 - p), (Uint8)p);
}

void centre_channel(int channel)
{
    if (use_sound == 1)
        Mix_SetPanning(channel, 255, 255);
}

int channel_playing(int channel)
{
    return use_sound == 1 && Mix_Playing(channel);
}

// 1 once the sound started last on channel has had its length and the slack.
static int overdue(int channel)
{
    if (channel < 0 || channel >= MIXER_CHANNELS || played[channel] < 0)
        return 1;
    Uint32 bound = sound_length_ms(sounds[played[channel]]) + SOUND_WAIT_SLACK_MS;
    return SDL_GetTicks() - played_at[channel] >= bound;
}

void wait_for_channel(int channel, int step_ms)
{
    if (use_sound != 1)
        return;
    do
        screen_wait(step_ms);
    while (Mix_Playing(channel) && !overdue(channel));
}

void halt_channel(int channel)
{
    if (use_sound == 1)
        Mix_HaltChannel(channel);
}

void halt_sounds()
{
    halt_channel(-1);
}

static int no_tune_playing()
{
    return use_sound == 1 && !Mix_PlayingMusic();
}

static void start_tune(Mix_Music *tune)
{
    Mix_PlayMusic(tune, 0);
    apply_music_volume();
}

void keep_tune_playing(Mix_Music *tune)
{
    if (no_tune_playing())
        start_tune(tune);
}

void keep_game_tune_playing()
{
    // Played back, the draw comes at the frame it came when recorded, whether or
    // not this run's tune has ended by then.
    if (input_tape.tune_due != nullptr ? !input_tape.tune_due() : !no_tune_playing())
        return;
    int tune = dice_rand() % GAME_MUSIC_COUNT;
    if (input_tape.tune_drawn != nullptr)
        input_tape.tune_drawn(tune);
    if (use_sound == 1)
        start_tune(game_musics[tune]);
}

void halt_music()
{
    if (use_sound == 1)
        Mix_HaltMusic();
}

void apply_effects_volume()
{
    Mix_Volume(-1, mixer_volume(effects_volume));
}

void apply_music_volume()
{
    Mix_VolumeMusic(mixer_volume(music_volume));
}

void apply_volumes()
{
    apply_effects_volume();
    apply_music_volume();
}

void volume_step(int delta)
{
    effects_volume = clamp_volume(effects_volume + delta);
    music_volume = clamp_volume(music_volume + delta);
    apply_volumes();
}

void apply_start_volumes()
{
    if (use_sound == 1)
        apply_volumes();
}
