// The bomber and levels: waves, the bomber's walk and cadence, level rise and fall.
#include "game/bomber.h"

#include "frame/buttons.h"
#include "frame/assets.h"
#include "frame/dice.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "sound/sound.h"
#include "game/bombs.h"
#include "game/score.h"
#include "game/state.h"

// Runs the waves and the bomber that drops them, on state shared through bomber, wave,
// players[player] and frame. start_wave loads wave.bombs_left and sets bomber.go; outside versus
// mode move_bomber walks while both hold, and drop_bombs spends the count in either mode. end_wave
// clears go once the count is 0 and no bomb is in flight. addbomb leaves no_active_bombs alone, so
// count_active_bombs has to run between drop_bombs and end_wave, or a wave could end with its last
// bomb still falling. Within a frame each erase comes before its draw.
int bomber_left_left_down;
int bomber_left_down;
int bomber_right_right_down;
int bomber_right_down;

const int bombs_per_level[LEVEL_COUNT] = {
    // level 1   2   3   4   5   6    7    8
            10, 20, 30, 40, 50, 75, 100, 150,
};

// The held bomb sits in the lower half of the bomber's rectangle.
enum { HELD_BOMB_Y = BOMBER_Y + BOMBER_H - BOMB_SIZE, BOMBER_LEFTMOST = FIELD_LEFT,
       BOMBER_RIGHTMOST = FIELD_RIGHT - BOMBER_W };
static_assert(HELD_BOMB_Y == 99 && BOMBER_RIGHTMOST == 576, "bomber places");

void reset_bomber()
{
    bomber.x = BOMBER_RIGHTMOST;
    bomber.xm = 0;
    bomber.xm_time = 0;
    bomber.go = 0;
    bomber.happy = 1;
    wave.bombs_left = 0;
    wave.drop_bomb = 0;
    // Equal to x, so erase_bomber restores nothing until the bomber has moved.
    bomber.drawn_x = BOMBER_RIGHTMOST;
    release_bomber_controls();
}

void release_bomber_controls()
{
    bomber_left_left_down = 0;
    bomber_left_down = 0;
    bomber_right_right_down = 0;
    bomber_right_down = 0;
}

int bomber_button(int button, int pressed)
{
    if (vs_mode != 1)
        return 0;
    switch (button) {
    case BUTTON_BOMBER_LEFT_FAST:
    case BUTTON_L:
        bomber_left_left_down = pressed;
        return 1;
    case BUTTON_BOMBER_LEFT_SLOW:
    case BUTTON_A:
        bomber_left_down = pressed;
        return 1;
    case BUTTON_BOMBER_RIGHT_SLOW:
    case BUTTON_X:
        bomber_right_down = pressed;
        return 1;
    case BUTTON_BOMBER_RIGHT_FAST:
    case BUTTON_Y:
        bomber_right_right_down = pressed;
        return 1;
    }
    return 0;
}

void start_wave(int fired)
{
    if (!fired || (players[0].num_buckets == 0 && players[1].num_buckets == 0) || bomber.go != 0 || no_active_bombs != 1)
        return;
    wave.bombs_left = bombs_per_level[players[player].level - 1];
    wave.drop_bomb = 0;
    // Set by lower_level and used up here, so one miss shortens one wave; the division rounds
    // down, 75 to 37.
    if (players[player].half_level == 1)
        wave.bombs_left /= 2;
    players[player].half_level = 0;
    bomber.go = 1;
    // drop_bombs takes its beat from frame, so the cadence counts from the wave's start.
    frame = 0;
    bomber.happy = 0;
    SDL_Rect r = bottom_centred_rect(IMG_PRESS_FIRE);
    reserve_rects(1);
    erase(r);
    addrect(r);
}

static void steer_bomber()
{
    // The fast control wins over the slow one on the same side. Left is applied and clamped before
    // right, so with both fast controls held the bomber stays put in mid-field but leaves the left
    // wall by 32.
    if (bomber_left_left_down == 1)
        bomber.x -= 32;
    else if (bomber_left_down == 1)
        bomber.x -= 16;
    if (bomber.x < BOMBER_LEFTMOST)
        bomber.x = BOMBER_LEFTMOST;
    if (bomber_right_right_down == 1)
        bomber.x += 32;
    else if (bomber_right_down == 1)
        bomber.x += 16;
    if (bomber.x > BOMBER_RIGHTMOST)
        bomber.x = BOMBER_RIGHTMOST;
}

void move_bomber()
{
    if (vs_mode == 1) {
        steer_bomber();
        return;
    }
    if (bomber.go != 1 || wave.bombs_left <= 0)
        return;
    int lv = players[player].level;
    bomber.x += bomber.xm;
    if (bomber.x < BOMBER_LEFTMOST) {
        bomber.x = BOMBER_LEFTMOST;
        // Running out the time makes the code below pick a new speed in this same call, instead of
        // pushing on at the wall.
        bomber.xm_time = 0;
    } else if (bomber.x > BOMBER_RIGHTMOST) {
        bomber.x = BOMBER_RIGHTMOST;
        bomber.xm_time = 0;
    }
    bomber.xm_time -= 1;
    if (bomber.xm_time <= 0) {
        // For rolls of 0 or more the factor is -4 to 3, so level 3 gives -24 to 18 in steps of 6;
        // 0 is rolled again so that the bomber keeps moving.
        do
            bomber.xm = ((dice_rand() % 8) - 4) * 2 * lv;
        while (bomber.xm == 0);
        // The speed holds for 5 to 10 * lv + 4 calls, 5 to 14 at level 1, unless a wall cuts it
        // short.
        bomber.xm_time = (dice_rand() % (10 * lv)) + 5;
    }
}

void drop_bombs()
{
    if (bomber.go != 1 || wave.bombs_left <= 0)
        return;
    int lv = players[player].level;
    // The level must stay below 10, or the divisor reaches 0.
    if (frame % (10 - lv) != 0)
        return;
    // Odd levels drop on every second beat, starting with the first: level 1 every 18 frames,
    // level 3 every 14. Even levels use each beat: level 2 every 8 frames, level 8 every 2.
    if (lv % 2 == 1)
        wave.drop_bomb = 1 - wave.drop_bomb;
    else
        wave.drop_bomb = 1;
    if (wave.drop_bomb == 1) {
        addbomb(bomber.x);
        wave.bombs_left -= 1;  // counts even when the pool had no room
    }
}

void end_wave()
{
    if (bomber.go != 1 || wave.bombs_left != 0 || no_active_bombs != 1)
        return;
    bomber.go = 0;
    players[player].level += 1;
    if (players[player].level > LEVEL_COUNT) {
        players[player].level = LEVEL_COUNT;
        // Clearing the top level again stays silent and shows no announcement.
        if (players[player].past_level_8 == 0) {
            players[player].past_level_8 = 1;
            playsound(SND_LEVEL8, CHANNEL_EVENTS);
        }
    } else {
        flying_size = 1;
    }
}

// The bomber's erase in this frame's dirty list, for its redraw to join.
static int bomber_erased = -1;

void erase_bomber()
{
    if (bomber.x == bomber.drawn_x)
        return;
    SDL_Rect r = make_rect(bomber.drawn_x, BOMBER_Y, BOMBER_W, BOMBER_H);
    reserve_rects(1);
    erase(r);
    bomber_erased = addrect_marked(r);
    bomber.drawn_x = bomber.x;
}

int bomber_face(int happy)
{
    if (players[player].score >= 10000 && vs_mode != 1)
        return IMG_BOMBER_AMAZED;
    return happy == 1 ? IMG_BOMBER_HAPPY : IMG_BOMBER_SAD;
}

SDL_Rect show_bomber(int face)
{
    SDL_Rect r = make_rect(bomber.x, BOMBER_Y, BOMBER_W, BOMBER_H);
    SDL_Rect drawn = r;
    my_blit(images[face], nullptr, screen, &drawn);
    return r;
}

void draw_bomber()
{
    SDL_Rect r = show_bomber(bomber_face(bomber.happy));
    reserve_rects(1);
    addrect_near(r, bomber_erased);
    // happy is 1 from reset_bomber until the first start_wave, so no bomb is held before the first
    // wave.
    if (bomber.happy == 0 && bomber.go == 0) {
        // The next wave's first bomb, inside the bomber's rectangle.
        SDL_Rect held = make_rect(bomber.x, HELD_BOMB_Y, BOMB_SIZE, BOMB_SIZE);
        my_blit(images[IMG_BOMB0], nullptr, screen, &held);
    }
}

void erase_flying_number()
{
    if (flying_size == 0 || game_over != 0)
        return;
    reserve_rects(1);
    erase_flying_numbers(flying_size);
    // Steps after erasing, since the erase needs the size last drawn. Growth runs from 1 to 20 and
    // then resets to 0; after a miss it shrinks from 20 to 0, which ends it.
    flying_size += players[player].half_level == 1 ? -1 : 1;
    if (flying_size > 20)
        flying_size = 0;
}

void draw_flying_number()
{
    if (flying_size == 0 || game_over != 0)
        return;
    int r = dice_rand() % 128 + 128;
    int g = dice_rand() % 128 + 128;
    int b = dice_rand() % 128 + 128;
    reserve_rects(7);
    draw_flying_numbers(players[player].level - 1, flying_size, r, g, b);
}

void lower_level()
{
    // A miss at level 5 gives level 4 and a wave of 40 / 2 = 20; at level 1 nothing changes, not
    // even the wave's length.
    if (players[player].level > 1) {
        players[player].level -= 1;
        players[player].half_level = 1;
        flying_size = 20;
    }
}
