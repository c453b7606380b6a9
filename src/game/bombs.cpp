// Bombs and water drops: the pools, the fall, the catch and the splash.
#include "game/bombs.h"

#include "frame/assets.h"
#include "frame/dice.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "frame/settings.h"
#include "sound/sound.h"
#include "game/buckets.h"
#include "game/score.h"
#include "game/state.h"
#include "highscore/scorefile.h"

Bomb bombs[MAX_BOMBS];
Drop drops[MAX_DROPS];
int no_active_bombs;
int explode_the_bombs;

// Drops end on the floor below the stack or at the wall's edges, a drop's width in.
enum { BOMB_START_Y = 96, DROP_FLOOR = 440, DROP_LEFT = FIELD_LEFT, DROP_RIGHT = FIELD_RIGHT - 8 };

void addbomb(int bx)
{
    for (int i = 0; i < MAX_BOMBS; i++) {
        if (bombs[i].alive == 0) {
            bombs[i].alive = 1;
            bombs[i].x = bx;
            bombs[i].y = BOMB_START_Y;
            return;
        }
    }
    // Pool full: the bomb is lost, the wave just has one fewer.
}

void adddrop(int dx, int dy, int xm)
{
    for (int i = 0; i < MAX_DROPS; i++) {
        if (drops[i].alive == 0) {
            Drop *d = &drops[i];
            d->alive = 1;
            d->x = dx;
            d->y = dy;
            d->xm = xm;
            d->ym = -2 - (dice_rand() % 6);
            d->life = (dice_rand() % 15) + 30;
            return;
        }
    }
    // Pool full: no drop, and no random numbers drawn.
}

void addsplash(int sx, int sy)
{
    for (int i = 0; i < 8; i++) {
        int c = (dice_rand() % 32) - 16;
        adddrop(sx + c, sy, c / 6);
    }
}

void reset_bombs()
{
    clear_bombs();
    clear_drops();
}

void clear_bombs()
{
    for (int i = 0; i < MAX_BOMBS; i++)
        bombs[i].alive = 0;
    no_active_bombs = 1;
    explode_the_bombs = 0;
}

void clear_drops()
{
    for (int i = 0; i < MAX_DROPS; i++)
        drops[i].alive = 0;
}

void count_active_bombs()
{
    no_active_bombs = 1;
    for (int i = 0; i < MAX_BOMBS; i++)
        if (bombs[i].alive)
            no_active_bombs = 0;
}

// Where each slot's erase of this frame went in the dirty list, for its redraw to join.
static int bomb_erased[MAX_BOMBS];
static int drop_erased[MAX_DROPS];

void erase_bombs_and_drops()
{
    for (int i = 0; i < MAX_BOMBS; i++) {
        if (bombs[i].alive) {
            SDL_Rect r = {(Sint16)bombs[i].x, (Sint16)bombs[i].y, 32, 32};
            reserve_rects(1);
            erase(r);
            bomb_erased[i] = addrect_marked(r);
        }
    }
    for (int i = 0; i < MAX_DROPS; i++) {
        if (drops[i].alive) {
            SDL_Rect r = {(Sint16)drops[i].x, (Sint16)drops[i].y, 8, 8};
            reserve_rects(1);
            erase(r);
            drop_erased[i] = addrect_marked(r);
        }
    }
}

static void catch_bomb(Bomb *b)
{
    int lv = players[player].level;
    b->alive = 0;
    // The splash leaves from the top of the bucket row the bomb fell into.
    addsplash(b->x + 16, STACK_TOP + ROW_HEIGHT * ((b->y - CATCH_TOP) / ROW_HEIGHT));
    playsound_at(SND_SPLASH1 + lv - 1, CHANNEL_SPLASH, b->x);
    players[player].score += lv;
    // Drawn before the best score is raised, so the marker shows this catch beat it.
    reserve_rects(2);
    drawscore(players[player].score, player);
    if (vs_mode == 1) {
        players[player].have_highscore = 0;
    } else if (players[player].score > highscore) {
        highscore = players[player].score;
        if (players[player].have_highscore == 0) {
            players[player].have_highscore = 1;
            playsound(SND_HIGHSCORE, CHANNEL_EVENTS);
        }
    } else {
        players[player].have_highscore = 0;
    }
    if (players[player].score >= players[player].one_up_score) {
        if (players[player].num_buckets < 3)
            players[player].num_buckets += 1;
        playsound(SND_ONEUP, CHANNEL_EVENTS);
        players[player].one_up_score += 1000;
    }
}

void fall_bombs()
{
    int lv = players[player].level;
    int sx = players[player].x;
    for (int i = 0; i < MAX_BOMBS; i++) {
        Bomb *b = &bombs[i];
        if (!b->alive)
            continue;
        b->y += 2 * lv + 2;
        if (b->y >= GROUND_Y)
            explode_the_bombs = 1;  // stays in its slot for the explosion
        if (b->y >= CATCH_TOP && b->y <= CATCH_TOP + ROW_HEIGHT * players[player].num_buckets &&
            b->x >= sx - BOMB_SIZE && b->x <= sx + stack_width())
            catch_bomb(b);
    }
}

void move_drops()
{
    for (int i = 0; i < MAX_DROPS; i++) {
        Drop *d = &drops[i];
        if (!d->alive)
            continue;
        d->x += d->xm;
        d->y += d->ym;
        d->ym += 1;
        d->life -= 1;
        if (d->y >= DROP_FLOOR || d->life <= 0 || d->x < DROP_LEFT || d->x >= DROP_RIGHT)
            d->alive = 0;
    }
}

void draw_bombs()
{
    for (int i = 0; i < MAX_BOMBS; i++) {
        if (!bombs[i].alive)
            continue;
        int img = IMG_BOMB0;
        if ((frame + i) % 2 != 0)
            img = IMG_BOMB1 + dice_rand() % 3;
        SDL_Rect r = {(Sint16)bombs[i].x, (Sint16)bombs[i].y, 32, 32};
        SDL_Rect pushed = r;
        my_blit(images[img], nullptr, screen, &r);
        reserve_rects(1);
        addrect_near(pushed, bomb_erased[i]);
    }
}

// Drop image by horizontal speed (right, straight, left) and rising or falling.
static const int drop_images[3][2] = {
    //                 ym < 0 (rising)     ym >= 0 (falling)
    /* xm >= 2     */ {IMG_DROP_RIGHT_UP, IMG_DROP_RIGHT_DOWN},
    /* -1..1       */ {IMG_DROP_UP,       IMG_DROP_DOWN},
    /* xm <= -2    */ {IMG_DROP_LEFT_UP,  IMG_DROP_LEFT_DOWN},
};

void draw_drops()
{
    for (int i = 0; i < MAX_DROPS; i++) {
        Drop *d = &drops[i];
        if (!d->alive)
            continue;
        int side = d->xm >= 2 ? 0 : (d->xm <= -2 ? 2 : 1);
        SDL_Rect r = {(Sint16)d->x, (Sint16)d->y, 8, 8};
        SDL_Rect pushed = r;
        my_blit(images[drop_images[side][d->ym < 0 ? 0 : 1]], nullptr, screen, &r);
        reserve_rects(1);
        addrect_near(pushed, drop_erased[i]);
    }
}

void fuse_sound()
{
    if (no_active_bombs == 0) {
        if (frame % 5 == 0 || !channel_playing(CHANNEL_FUSE))
            playsound(SND_FUSE, CHANNEL_FUSE);
    } else if (channel_playing(CHANNEL_FUSE)) {
        halt_channel(CHANNEL_FUSE);
    }
}
