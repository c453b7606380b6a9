// The missed-bomb explosion: every bomb in the air blows up in turn, lowest
// first, the screen flashes white, and the scene comes back one bucket shorter.
// Draws straight to the display and reads no input while it runs.
#include "game/explosion.h"

#include "frame/assets.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "frame/platform.h"
#include "frame/settings.h"
#include "sound/sound.h"
#include "game/bomber.h"
#include "game/bombs.h"
#include "game/buckets.h"
#include "game/score.h"
#include "game/state.h"

enum {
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

// The cheering bomber and the top count rows of the stack, frozen at this frame;
// pushed at once when show is set, else left for the whole-screen push.
static void draw_scene(int count, int show)
{
    SDL_Rect r = show_bomber(bomber_face(1));
    if (show)
        push(r);
    for (int i = 0; i < count; i++) {
        SDL_Rect row = show_bucket_row(i);
        if (show)
            push(row);
    }
}

static void explode_one(Bomb *b)
{
    b->alive = 0;

    playsound_at(SND_EXPLOSION, CHANNEL_SPLASH, b->x);

    for (int k = 0; k < EXPLOSION_FRAMES; k++) {
        SDL_Rect r = make_rect(b->x, b->y, BOMB_SIZE, BOMB_SIZE);
        my_blit(images[k % 2 == 0 ? IMG_EXPLOSION1 : IMG_EXPLOSION2], NULL, screen, &r);
        push(r);
        screen_wait(EXPLOSION_FRAME_MS);
    }

    SDL_Rect cell = make_rect(b->x, b->y, BOMB_SIZE, BOMB_SIZE);
    erase(cell);
    push(cell);

    // A blast may have reached the bomber or the stack: show them whole again.
    draw_scene(players[player].num_buckets, 1);
}

void explodebombs()
{
    // Every bomb in the air goes off on its own, the lowest first.
    for (int i = lowest_bomb(); i >= 0; i = lowest_bomb())
        explode_one(&bombs[i]);

    // Then the big blast, centred, and the screen flashes white.
    centre_channel(CHANNEL_SPLASH);
    playsound(SND_BIGEXPLOSION, CHANNEL_SPLASH);
    SDL_Rect whole = make_rect(0, 0, SCREEN_W, SCREEN_H);
    SDL_Rect fill = whole;
    my_fillrect(screen, &fill, SDL_MapRGB(screen->format, 255, 255, 255));
    push(whole);
    screen_wait(FLASH_MS);

    // The scene comes back from the backdrop up, already without the lost bucket,
    // and reaches the screen in one push.
    erase(whole);
    draw_scene(players[player].num_buckets - 1, 0);
    drawscore(players[player].score, player);
    push(whole);

    // The big explosion rings out before play goes on (for no longer than its length).
    wait_for_channel(CHANNEL_SPLASH, DRAIN_STEP_MS);
}
