// The display and asset globals; setup fills them, fw_shutdown frees them.
#include "frame/display.h"

SDL_Surface *screen = nullptr;
SDL_Surface *images[IMG_COUNT];
Mix_Chunk *sounds[SND_COUNT];
Mix_Music *title_music = nullptr;
Mix_Music *highscore_music = nullptr;
Mix_Music *game_musics[GAME_MUSIC_COUNT];
SDL_Surface *zen_background = nullptr;
SDL_Surface *background_copy = nullptr;
SDL_Rect option_box;
