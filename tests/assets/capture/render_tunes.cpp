// One tune as the game's mixer plays it, with others loaded before it: loads
// every FILE in order into one SDL_mixer (as start-up loads the five), then
// plays FILE number PLAY once at VOLUME until it ends. Run with
// SDL_AUDIODRIVER=disk, SDL_DISKAUDIODELAY=0 and SDL_DISKAUDIOFILE to capture
// the output faster than real time.
//   render_tunes VOLUME PLAY FILE...
#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 4 || atoi(argv[2]) < 0 || atoi(argv[2]) >= argc - 3) {
        fprintf(stderr, "usage: render_tunes VOLUME PLAY FILE...\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(22050, AUDIO_S16, 2, 256) != 0) {
        fprintf(stderr, "no audio: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Music *tunes[16];
    int count = argc - 3 < 16 ? argc - 3 : 16;
    for (int i = 0; i < count; i++)
        if ((tunes[i] = Mix_LoadMUS(argv[3 + i])) == nullptr) {
            fprintf(stderr, "cannot load %s: %s\n", argv[3 + i], Mix_GetError());
            return 1;
        }
    // Some silence first, so the tune starts inside the file on either flavour (its
    // first sound is then found, whatever the device's start), and the volume
    // first: the mixer starts the tune at it, so no block is mixed louder.
    SDL_Delay(200);
    Mix_VolumeMusic(atoi(argv[1]));
    Mix_PlayMusic(tunes[atoi(argv[2])], 0);
    // The disk driver runs free, so even a three-minute tune ends in seconds.
    for (Uint32 t0 = SDL_GetTicks(); Mix_PlayingMusic(); SDL_Delay(5))
        if (SDL_GetTicks() - t0 > 120000) {
            fprintf(stderr, "the tune did not end\n");
            return 1;
        }
    // SDL 1.2 on SDL2 hands the tune's last blocks to its device later: let them reach the file.
    SDL_Delay(300);
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
