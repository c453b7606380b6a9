// The display surface and every loaded asset, filled by setup and kept until fw_shutdown.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>
#include "frame/assets.h"

extern SDL_Surface *screen;              // 640 x 480 x 16 display surface
extern SDL_Surface *images[IMG_COUNT];   // display format, white colour key
extern Mix_Chunk *sounds[SND_COUNT];     // only when sound is on
extern Mix_Music *title_music;
extern Mix_Music *highscore_music;
extern Mix_Music *game_musics[GAME_MUSIC_COUNT];
extern SDL_Surface *zen_background;      // plain backdrop, no colour key
extern SDL_Surface *background_copy;     // the background picture again, no colour key, no RLE
extern SDL_Rect option_box;              // encloses the six title items
