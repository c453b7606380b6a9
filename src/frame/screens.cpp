// The screen plumbing every screen's loop shares.
#include "frame/screens.h"
#include <cstdlib>
#include <cstring>
#include "frame/display.h"
#include "frame/settings.h"

static int no_tune_playing()
{
    return use_sound == 1 && !Mix_PlayingMusic();
}

static void start_tune(Mix_Music *tune)
{
    Mix_PlayMusic(tune, 0);
    Mix_VolumeMusic(music_volume * 16);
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

int poll_unless_quitting(SDL_Event *event, int quitting)
{
    while (SDL_PollEvent(event))
        if (!quitting)
            return 1;
    return 0;
}

void pass_quit_on()
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}
