// The title menu.
#pragma once
#include <SDL.h>

// The menu's items, top to bottom; the first three are the game's modes.
enum {
    TITLE_ONE_PLAYER = 0,
    TITLE_TWO_PLAYERS = 1,
    TITLE_VERSUS = 2,
    TITLE_OPTIONS = 3,
    TITLE_HIGHSCORE = 4,
    TITLE_EXIT = 5,
    TITLE_ITEMS = 6,
};

// Encloses the six items, centred below the title picture; setup measures it from
// the items' images once they are loaded.
extern SDL_Rect option_box;

// Shows the title screen and returns the confirmed item.
int title();
