// Every asset loaded at start-up, indexed as frame/asset_paths.h numbers them.
// setup loads them all (the sounds and tunes only with sound on) and nothing is
// loaded later; fw_shutdown frees the images and background_copy, and the rest
// lasts until the process ends.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>
#include "frame/asset_paths.h"

extern SDL_Surface *images[IMG_COUNT];   // display format, white colour key
extern SDL_Surface *zen_background;      // plain backdrop, no colour key
extern SDL_Surface *background_copy;     // the background picture again, no colour key, no RLE
extern Mix_Chunk *sounds[SND_COUNT];     // only when sound is on
extern Mix_Music *title_music;
extern Mix_Music *highscore_music;
extern Mix_Music *game_musics[GAME_MUSIC_COUNT];
