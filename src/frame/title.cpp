// The title menu: six items, a highlight, the volume buttons and the title tune.
#include "frame/title.h"
#include "frame/buttons.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "frame/screens.h"
#include "frame/settings.h"
#include "sound/sound.h"

// On image of each item; its off image is the next index.
static const int title_option_images[TITLE_ITEMS] = {
    /* 0 one player  */ IMG_TITLE_ONE_PLAYER,
    /* 1 two players */ IMG_TITLE_TWO_PLAYERS,
    /* 2 versus      */ IMG_TITLE_TWO_PLAYER_VS,
    /* 3 options     */ IMG_TITLE_OPTIONS,
    /* 4 high score  */ IMG_TITLE_HIGHSCORE,
    /* 5 exit        */ IMG_TITLE_EXIT,
};

SDL_Rect option_box;

// Last button marker for the quit event; real buttons are 0..255.
enum { NO_BUTTON = -1, QUIT_MARKER = -2 };

// The pointer lights an item, a left click activates it.
static const int title_mouse[] = {
    /* MOUSE_NONE       */ MOUSE_IGNORED,
    /* MOUSE_MOVED      */ MOUSE_IS_POINTER,
    /* MOUSE_LEFT       */ MOUSE_IS_POINTER,
    /* MOUSE_RIGHT      */ MOUSE_IGNORED,
    /* MOUSE_WHEEL_UP   */ MOUSE_IGNORED,
    /* MOUSE_WHEEL_DOWN */ MOUSE_IGNORED,
};
static_assert(mouse_rows(title_mouse) == MOUSE_ACTIONS, "title_mouse: one row per mouse action");

static void draw_item(int item, int y, int lit)
{
    SDL_Surface *image = images[title_option_images[item] + (lit ? 0 : 1)];
    SDL_Rect dest;
    dest.x = (SCREEN_W - images[title_option_images[item]]->w) / 2;
    dest.y = y;
    dest.w = image->w;
    dest.h = image->h;
    my_blit(image, nullptr, screen, &dest);
}

// The item whose picture lies under the pointer (px, py), or -1.
static int item_at(const int item_y[], int px, int py)
{
    for (int item = 0; item < TITLE_ITEMS; item++) {
        SDL_Surface *on = images[title_option_images[item]];
        int left = (SCREEN_W - on->w) / 2;
        if (px >= left && px < left + on->w && py >= item_y[item] && py < item_y[item] + on->h)
            return item;
    }
    return -1;
}

// The item whose row of the menu's box holds a finger at (px, py), or -1: the
// rows meet, so a tap anywhere in an item's band is that item's.
static int finger_item_at(const int item_y[], int px, int py)
{
    if (px < option_box.x || px >= option_box.x + option_box.w)
        return -1;
    for (int item = 0; item < TITLE_ITEMS; item++)
        if (py >= item_y[item] && py < item_y[item] + images[title_option_images[item]]->h)
            return item;
    return -1;
}

// A finger has no hover, so its drag lights nothing; its tap confirms the item
// under it, or where the items are smaller than a finger lights it first and
// confirms it once it is lit (as the keys select, then confirm).
static int finger_tap(const int item_y[], int px, int py, int *selected)
{
    int item = finger_item_at(item_y, px, py);
    if (item < 0)
        return 0;
    int confirm = item == *selected || !taps_light_first(images[title_option_images[item]]->h);
    *selected = item;
    return confirm;
}

int title()
{
    int item_y[TITLE_ITEMS];
    int selected = 0;
    int shown = -1;
    int last_button = NO_BUTTON;

    SDL_Rect dest = {0, 0, 0, 0};
    my_blit(images[IMG_TITLE], nullptr, screen, &dest);
    SDL_Rect below;
    below.x = 0;
    below.y = images[IMG_TITLE]->h;
    below.w = SCREEN_W;
    below.h = SCREEN_H - images[IMG_TITLE]->h;
    my_fillrect(screen, &below, SDL_MapRGB(screen->format, 0, 0, 0));
    int y = option_box.y + 2;
    for (int item = 0; item < TITLE_ITEMS; item++) {
        item_y[item] = y;
        draw_item(item, y, 0);
        y += images[title_option_images[item]]->h;
    }
    my_updaterect(screen, 0, 0, SCREEN_W, SCREEN_H);

    ScreenInput in = screen_input(title_mouse, 0);
    for (;;) {
        while (read_input(&in)) {
            if (in.kind == INPUT_PRESS) {
                last_button = in.button;
                switch (in.button) {
                case BUTTON_UP:
                    if (selected > 0) selected--;
                    break;
                case BUTTON_DOWN:
                    if (selected < TITLE_EXIT) selected++;
                    break;
                case BUTTON_TO_EXIT:
                    selected = TITLE_EXIT;
                    break;
                case BUTTON_VOLUME_UP:
                    volume_step(+1);
                    break;
                case BUTTON_VOLUME_DOWN:
                    volume_step(-1);
                    break;
                }
            } else if (in.kind == INPUT_QUIT) {
                selected = TITLE_EXIT;
                last_button = QUIT_MARKER;
            } else if (in.kind == INPUT_POINTER && in.finger) {
                if (in.pointer == MOUSE_LEFT && finger_tap(item_y, in.x, in.y, &selected))
                    last_button = BUTTON_CONFIRM;
            } else if (in.kind == INPUT_POINTER) {
                // The pointer lights the item under it; a left click there confirms it.
                int item = item_at(item_y, in.x, in.y);
                if (item >= 0)
                    selected = item;
                if (item >= 0 && in.pointer == MOUSE_LEFT)
                    last_button = BUTTON_CONFIRM;
            }
        }

        if (selected != shown) {
            if (shown != -1)
                draw_item(shown, item_y[shown], 0);
            draw_item(selected, item_y[selected], 1);
            my_updaterect(screen, option_box.x, option_box.y, option_box.w, option_box.h);
            if (shown != -1)
                playsound(SND_SELECT, -1);
            shown = selected;
        }

        // Runs every pass, so the tune starts over when it ends and after a game.
        keep_tune_playing(title_music);

        screen_wait(SCREEN_PASS_MS);

        if (last_button == BUTTON_CONFIRM || last_button == QUIT_MARKER) {
            playsound(SND_CONFIRM, -1);
            return selected;
        }
    }
}
