// Controls and buckets: the direction buttons and the player's stack of buckets.
#include "game/buckets.h"

#include "frame/buttons.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "frame/settings.h"
#include "game/state.h"

int left_down;
int right_down;

// Where the mouse steers the stack: the pointer's x, for one player's stack; -1 for nowhere.
static int steer_x = -1;
static int steer_player;

enum { STACK_STEP = 24 };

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

void reset_buckets()
{
    left_down = 0;
    right_down = 0;
    steer_x = -1;
}

void steer_buckets(int pointer_x)
{
    steer_x = pointer_x;
    steer_player = player;
}

int bucket_button(int button, int pressed)
{
    switch (button) {
    case BUTTON_UP_LEFT:
    case BUTTON_LEFT:
    case BUTTON_DOWN_LEFT:
        left_down = pressed;
        steer_x = -1;  // the stick takes over from the mouse
        return 1;
    case BUTTON_DOWN_RIGHT:
    case BUTTON_RIGHT:
    case BUTTON_UP_RIGHT:
        right_down = pressed;
        steer_x = -1;
        return 1;
    }
    return 0;
}

// -1 or 1 toward the pointer, as the stick would be held; 0 once the stack's
// centre is within half a step of it, which ends the steering.
static int steer_direction()
{
    if (steer_x < 0 || steer_player != player)
        return 0;
    int centre = players[player].x + stack_width() / 2;
    if (steer_x < centre - STACK_STEP / 2)
        return -1;
    if (steer_x > centre + STACK_STEP / 2)
        return 1;
    steer_x = -1;
    return 0;
}

void move_buckets()
{
    int steer = left_down == 0 && right_down == 0 ? steer_direction() : 0;
    if ((left_down == 1 && right_down == 0) || steer < 0) {
        players[player].x -= STACK_STEP;
        if (players[player].x < FIELD_LEFT)
            players[player].x = FIELD_LEFT;
    } else if ((right_down == 1 && left_down == 0) || steer > 0) {
        int rightmost = FIELD_RIGHT - stack_width();
        players[player].x += STACK_STEP;
        if (players[player].x > rightmost)
            players[player].x = rightmost;
    }
}

// The erase area's place in the dirty list this frame: the stack drawn over it joins it.
static int stack_erased = -1;

void erase_buckets()
{
    // Always the full normal-width, three-row area, whatever the stack is now.
    SDL_Rect r = make_rect(players[player].old_x, STACK_TOP, STACK_AREA_W, STACK_AREA_H);
    reserve_rects(1);
    erase(r);
    stack_erased = addrect_marked(r);
    players[player].old_x = players[player].x;
}

SDL_Rect show_bucket_row(int row)
{
    int base = bucket_image(width[player], player);
    SDL_Rect r = make_rect(players[player].x, STACK_TOP + ROW_HEIGHT * row, stack_width(), ROW_HEIGHT);
    SDL_Rect drawn = r;
    my_blit(images[base + (frame / 3 + row) % 3], nullptr, screen, &drawn);
    return r;
}

void draw_buckets()
{
    int n = players[player].num_buckets;
    SDL_Rect rows[3];
    for (int i = 0; i < n; i++)
        rows[i] = show_bucket_row(i);
    // The rows lie one below the other: together one rectangle, which the erase
    // area takes in whole when the stack stood still or moved a little.
    if (n > 0 && fold_rect(make_rect(rows[0].x, rows[0].y, rows[0].w, n * ROW_HEIGHT), stack_erased))
        return;
    for (int i = 0; i < n; i++) {
        reserve_rects(1);
        addrect(rows[i]);
    }
}
