// The missed-bomb explosion: every bomb in the air blows up in turn, lowest
// first, the screen flashes white, and the scene comes back one bucket shorter.
// Draws straight to the display and reads no input while it runs.
#include "game/explosion.h"

#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/setup.h"
#include "game/bomber.h"
#include "game/bombs.h"
#include "game/buckets.h"
#include "game/game.h"
#include "game/score.h"

enum {
    BOMBER_Y = 67,
    STACK_Y = 352,
    EXPLOSION_FRAMES = 4,
    EXPLOSION_FRAME_MS = 30,
    FLASH_MS = 50,
    DRAIN_STEP_MS = 30,
};


static void push(const SDL_Rect &r)
{
    my_updaterect(screen, r.x, r.y, r.w, r.h);
}

// Slot of the live bomb nearest the ground, the lower slot on a tie; -1 when none.
static int lowest_bomb()
{
    int chosen = -1;
    int deepest = 0;
    for (int i = 0; i < MAX_BOMBS; i++) {
        if (bombs[i].alive == 1 && bombs[i].y > deepest) {
            chosen = i;
            deepest = bombs[i].y;
        }
    }
    return chosen;
}

static void draw_bomber(int show)
{
    SDL_Rect r = make_rect(bomber_x, BOMBER_Y, 32, 64);
    my_blit(images[bomber_face(1)], NULL, screen, &r);
    if (show)
        push(r);
}

// Draws the top count buckets of the current player's stack, frozen at this frame.
static void draw_buckets(int count, int show)
{
    int base = bucket_image(width[player], player);
    for (int i = 0; i < count; i++) {
        int image = base + (frame / 3 + i) % 3;
        SDL_Rect r = make_rect(x[player], STACK_Y + 32 * i, 32 * width[player], 32);
        my_blit(images[image], NULL, screen, &r);
        if (show)
            push(r);
    }
}

static void explode_one(Bomb *b)
{
    b->alive = 0;

    playsound(SND_EXPLOSION, 1);
    int p = b->x * 255 / screen->w;
    if (p < 0) p = 0;
    if (p > 255) p = 255;
    Mix_SetPanning(1, (Uint8)(255 - p), (Uint8)p);

    for (int k = 0; k < EXPLOSION_FRAMES; k++) {
        SDL_Rect r = make_rect(b->x, b->y, 32, 32);
        my_blit(images[k % 2 == 0 ? IMG_EXPLOSION1 : IMG_EXPLOSION2], NULL, screen, &r);
        push(r);
        SDL_Delay(EXPLOSION_FRAME_MS);
    }

    SDL_Rect cell = make_rect(b->x, b->y, 32, 32);
    erase(cell);
    push(cell);

    draw_bomber(1);
    draw_buckets(num_buckets[player], 1);
}

void explodebombs()
{
    // 1-7: the bombs in the air, one by one.
    for (int i = lowest_bomb(); i >= 0; i = lowest_bomb())
        explode_one(&bombs[i]);

    // 8-9: the big blast and the white flash.
    Mix_SetPanning(1, 255, 255);
    playsound(SND_BIGEXPLOSION, 1);
    SDL_Rect whole = make_rect(0, 0, 640, 480);
    SDL_Rect fill = whole;
    my_fillrect(screen, &fill, SDL_MapRGB(screen->format, 255, 255, 255));
    push(whole);
    SDL_Delay(FLASH_MS);

    // 10-14: the scene again, without the bottom bucket.
    erase(whole);
    draw_bomber(0);
    draw_buckets(num_buckets[player] - 1, 0);
    drawscore(score[player], player);
    push(whole);

    // 15: let the big explosion ring out before play goes on.
    if (use_sound == 1) {
        do
            SDL_Delay(DRAIN_STEP_MS);
        while (Mix_Playing(1));
    }
}
