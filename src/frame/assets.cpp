// The loaded assets; setup fills them.
#include "frame/assets.h"

SDL_Surface *images[IMG_COUNT];
SDL_Surface *zen_background = nullptr;
SDL_Surface *background_copy = nullptr;
Mix_Chunk *sounds[SND_COUNT];
Mix_Music *title_music = nullptr;
Mix_Music *highscore_music = nullptr;
Mix_Music *game_musics[GAME_MUSIC_COUNT];
