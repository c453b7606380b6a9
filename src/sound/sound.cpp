// Sound: the mixer's device, channels, tunes and volumes, behind use_sound.
#include "sound/sound.h"
#include <cstdio>
#include <cstdlib>
#include "frame/display.h"
#include "frame/layout.h"
#include "frame/platform.h"
#include "frame/settings.h"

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
    Mix_PlayChannelTimed(channel, sounds[sound], 0, -1);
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

void wait_for_channel(int channel, int step_ms)
{
    if (use_sound != 1)
        return;
    do
        screen_wait(step_ms);
    while (Mix_Playing(channel));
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
    if (no_tune_playing())
        start_tune(game_musics[rand() % GAME_MUSIC_COUNT]);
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
