// Controls and buckets: the direction buttons and the player's stack of buckets.
#include "game/buckets.h"

#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/setup.h"
#include "game/game.h"

int left_down;
int right_down;

enum { STACK_TOP = 352, ROW_HEIGHT = 32, STACK_STEP = 24, FIELD_LEFT = 32, FIELD_RIGHT = 608 };

// First animation image by width and player; player 1 has red buckets.
static const int bucket_images[2][2] = {
    //            player 0            player 1
    /* hard   */ {IMG_SMALL_BUCKET1, IMG_SMALL_BUCKET1_RED},
    /* normal */ {IMG_BUCKET1,       IMG_BUCKET1_RED},
};

int bucket_image(int bucket_width, int who)
{
    return bucket_images[bucket_width == 1 ? 0 : 1][who];
}

int bucket_button(int button, int pressed)
{
    if (button >= 1 && button <= 3) {
        left_down = pressed;
        return 1;
    }
    if (button >= 5 && button <= 7) {
        right_down = pressed;
        return 1;
    }
    return 0;
}

void move_buckets()
{
    if (left_down == 1 && right_down == 0) {
        x[player] -= STACK_STEP;
        if (x[player] < FIELD_LEFT)
            x[player] = FIELD_LEFT;
    } else if (right_down == 1 && left_down == 0) {
        int rightmost = FIELD_RIGHT - 32 * width[player];
        x[player] += STACK_STEP;
        if (x[player] > rightmost)
            x[player] = rightmost;
    }
}

void erase_buckets()
{
    // Always the full normal-width, three-row area, whatever the stack is now.
    SDL_Rect r = {(Sint16)old_x[player], STACK_TOP, 64, 3 * ROW_HEIGHT};
    reserve_rects(1);
    erase(r);
    addrect(r);
    old_x[player] = x[player];
}

void draw_buckets()
{
    int base = bucket_image(width[player], player);
    for (int i = 0; i < num_buckets[player]; i++) {
        SDL_Rect r = {(Sint16)x[player], (Sint16)(STACK_TOP + ROW_HEIGHT * i),
                      (Uint16)(32 * width[player]), ROW_HEIGHT};
        SDL_Rect pushed = r;
        my_blit(images[base + (frame / 3 + i) % 3], nullptr, screen, &r);
        reserve_rects(1);
        addrect(pushed);
    }
}
