// The score field at the top right and the level digit that flies in and out
// of the screen centre. Both only draw into screen and add rects; the frame
// loop pushes them.
#include "game/score.h"

#include <cstdio>

#include "frame/assets.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "highscore/scorefile.h"

// --- Score field: six 32 x 32 cells from (SCORE_X, SCORE_Y) ---

static_assert(IMG_NUMBER_0 == 71 && IMG_NUMBER_0_RED == 81,
              "digit image of d for player n is 71 + d + 10 n");

// --- Flying number ---
const int flying_number_layouts[LEVEL_COUNT][7] = {
    //  seg 0  1  2  3  4  5  6
    /* 1 */ {0, 0, 1, 0, 0, 1, 0},
    /* 2 */ {1, 0, 1, 1, 1, 0, 1},
    /* 3 */ {1, 0, 1, 1, 0, 1, 1},
    /* 4 */ {0, 1, 1, 1, 0, 1, 0},
    /* 5 */ {1, 1, 0, 1, 0, 1, 1},
    /* 6 */ {1, 1, 0, 1, 1, 1, 1},
    /* 7 */ {1, 0, 1, 0, 0, 1, 0},
    /* 8 */ {1, 1, 1, 1, 1, 1, 1},
};

// Each bar in multiples of the size s, relative to the centre (320, 240).
struct Segment {
    int x, y, w, h;
};
static const Segment segments[7] = {
    //        x    y   w  h
    /* top         */ {-5, -10, 8, 2},
    /* upper left  */ {-5, -10, 2, 8},
    /* upper right */ {5, -10, 2, 8},
    /* middle      */ {-5, 0, 8, 2},
    /* lower left  */ {-5, 0, 2, 8},
    /* lower right */ {5, 0, 2, 8},
    /* bottom      */ {-5, 10, 8, 2},
};

enum { CENTRE_X = 320, CENTRE_Y = 240 };

// The part of r that lies on the screen; 0 when none of it does.
static int clip_to_screen(const SDL_Rect &r, SDL_Rect *out)
{
    int left = r.x < 0 ? 0 : r.x;
    int top = r.y < 0 ? 0 : r.y;
    int right = r.x + r.w > screen->w ? screen->w : r.x + r.w;
    int bottom = r.y + r.h > screen->h ? screen->h : r.y + r.h;
    if (right <= left || bottom <= top)
        return 0;
    *out = make_rect(left, top, right - left, bottom - top);
    return 1;
}

void drawscore(int value, int who)
{
    SDL_Rect field = make_rect(SCORE_X, SCORE_Y, SCORE_CELL * SCORE_CELLS, SCORE_CELL);
    erase(field);
    addrect(field);

    // Room for any int; a score of seven digits or more shows its first six only.
    char text[16];
    snprintf(text, sizeof text, "%6d", value);
    for (int p = 0; p < SCORE_CELLS && text[p] != '\0'; p++) {
        char c = text[p];
        if (c < '0' || c > '9')
            continue;
        SDL_Rect cell = make_rect(SCORE_X + SCORE_CELL * p, SCORE_Y, SCORE_CELL, SCORE_CELL);
        my_blit(images[IMG_NUMBER_0 + (c - '0') + 10 * who], NULL, screen, &cell);
    }

    SDL_Surface *marker = images[IMG_GAME_HIGHSCORE];
    SDL_Rect mark = make_rect(SCORE_X - marker->w, SCORE_Y, marker->w, marker->h);
    SDL_Rect drawn = mark;
    if (value > highscore)
        my_blit(marker, NULL, screen, &drawn);
    else
        erase(mark);
    addrect(mark);
}

// The last erased number's area in the dirty list: the bars drawn next join it.
static int flying_erased = -1;

void draw_flying_numbers(int digit, int size, int r, int g, int b)
{
    Uint32 colour = SDL_MapRGB(screen->format, (Uint8)(r & 255), (Uint8)(g & 255),
                               (Uint8)(b & 255));
    for (int k = 0; k < 7; k++) {
        if (flying_number_layouts[digit][k] == 0)
            continue;
        const Segment &s = segments[k];
        SDL_Rect bar = make_rect(CENTRE_X + s.x * size, CENTRE_Y + s.y * size,
                                 s.w * size, s.h * size);
        my_fillrect(screen, &bar, colour);
        // The fill clips bar to the screen in place; clip again so the pushed
        // rect never reaches past the display whatever the SDL flavour does.
        SDL_Rect shown;
        if (!clip_to_screen(bar, &shown))
            continue;
        addrect_near(shown, flying_erased);
    }
}

void erase_flying_numbers(int size)
{
    SDL_Rect area = make_rect(CENTRE_X - 5 * size, CENTRE_Y - 10 * size, 15 * size, 22 * size);
    erase(area);
    // Sizes up to 20 lie on screen; a larger one is clipped like the fills.
    SDL_Rect shown;
    flying_erased = clip_to_screen(area, &shown) ? addrect_marked(shown) : -1;
}
