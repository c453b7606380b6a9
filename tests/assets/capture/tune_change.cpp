// A tune change as the game's screens make it, heard through SDL's own audio
// output: tune A from its last order until it ends, then tune B started as every
// screen starts one (Mix_PlayMusic with 0 loops when none plays, checked every
// 50 ms) and played for a while. Run with SDL_AUDIODRIVER=disk and
// SDL_DISKAUDIOFILE to capture what a player hears; prints the frame of the
// output at which B was started.
//   tune_change A ORDER B VOLUME
#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <cstdlib>

static volatile long mixed = 0;   // stereo frames handed to the device so far

static void count_frames(void *, Uint8 *, int len)
{
    mixed += len / 4;
}

int main(int argc, char **argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: tune_change A ORDER B VOLUME\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 256) != 0) {
        fprintf(stderr, "no audio: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Music *a = Mix_LoadMUS(argv[1]), *b = Mix_LoadMUS(argv[3]);
    if (a == nullptr || b == nullptr) {
        fprintf(stderr, "cannot load: %s\n", Mix_GetError());
        return 1;
    }
    int volume = atoi(argv[4]);
    Mix_SetPostMix(count_frames, nullptr);
    Mix_PlayMusic(a, 0);
    Mix_VolumeMusic(volume);
    Mix_SetMusicPosition(atoi(argv[2]));
    long started = -1;
    for (Uint32 t0 = SDL_GetTicks(); SDL_GetTicks() - t0 < 40000; SDL_Delay(50)) {
        if (started < 0 && !Mix_PlayingMusic()) {
            SDL_LockAudio();
            started = mixed;
            SDL_UnlockAudio();
            Mix_PlayMusic(b, 0);
            Mix_VolumeMusic(volume);
        }
        if (started >= 0 && mixed - started > 22050 * 3 / 2)
            break;
    }
    Mix_HaltMusic();
    Mix_CloseAudio();
    SDL_Quit();
    printf("%ld\n", started);
    return started < 0;
}
