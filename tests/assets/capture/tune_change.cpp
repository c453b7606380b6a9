// A tune change as the game's screens make it, heard through SDL's own audio
// output: every FILE loaded in order into one mixer (as start-up loads the
// five), then tune number A from its order ORDER until it ends, then tune
// number B started as every screen starts one (Mix_PlayMusic with 0 loops when
// none plays, checked every 50 ms) and played for a while. Run with
// SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE to capture what a player hears;
// prints the mixer's frame at which B was started, the mixer's rate and the
// frames it mixed in all (SDL 1.2 on SDL2 may write the file at another rate).
//   tune_change VOLUME A ORDER B FILE...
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
    int count = argc - 5, ia = argc > 5 ? atoi(argv[2]) : -1, ib = argc > 5 ? atoi(argv[4]) : -1;
    if (count < 1 || count > 16 || ia < 0 || ia >= count || ib < 0 || ib >= count) {
        fprintf(stderr, "usage: tune_change VOLUME A ORDER B FILE...\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 256) != 0) {
        fprintf(stderr, "no audio: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Music *tunes[16];
    for (int i = 0; i < count; i++)
        if ((tunes[i] = Mix_LoadMUS(argv[5 + i])) == nullptr) {
            fprintf(stderr, "cannot load %s: %s\n", argv[5 + i], Mix_GetError());
            return 1;
        }
    Mix_Music *a = tunes[ia], *b = tunes[ib];
    int volume = atoi(argv[1]);
    Mix_SetPostMix(count_frames, nullptr);
    Mix_PlayMusic(a, 0);
    Mix_VolumeMusic(volume);
    Mix_SetMusicPosition(atoi(argv[3]));
    int rate = 22050, channels = 2;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    long started = -1;
    for (Uint32 t0 = SDL_GetTicks(); SDL_GetTicks() - t0 < 40000; SDL_Delay(50)) {
        if (started < 0 && !Mix_PlayingMusic()) {
            SDL_LockAudio();
            started = mixed;
            SDL_UnlockAudio();
            Mix_PlayMusic(b, 0);
            Mix_VolumeMusic(volume);
        }
        if (started >= 0 && mixed - started > rate * 3 / 2)
            break;
    }
    Mix_HaltMusic();
    Mix_CloseAudio();
    SDL_Quit();
    printf("%ld %d %ld\n", started, rate, (long)mixed);
    return started < 0;
}
