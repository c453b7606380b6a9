// The options screen: backdrop, each player's difficulty and the two volumes,
// changed in their globals at once. Nothing is written to disk here.
#include "options/optionscreen.h"
#include <SDL.h>
#include "frame/buttons.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "frame/screens.h"
#include "frame/settings.h"
#include "sound/sound.h"

// Option items, in the order in which the selection moves through them.
enum {
    ITEM_DETAIL,     // zen, right column, y 84
    ITEM_PLAYER1,    // width[0], left column, y 198
    ITEM_PLAYER2,    // width[1], right column, y 198
    ITEM_EFFECTS,    // effects_volume, left meter, y 312; only with sound on
    ITEM_MUSIC,      // music_volume, right meter, y 312; only with sound on
    ITEM_OK,         // centred, bottom edge at y 480
    NO_ITEM = -1
};

enum { METER_SLOTS = 9 };

// The pointer and the wheel are read by pointer_input; a right click does nothing.
static const int options_mouse[] = {
    /* MOUSE_NONE       */ MOUSE_IGNORED,
    /* MOUSE_MOVED      */ MOUSE_IS_POINTER,
    /* MOUSE_LEFT       */ MOUSE_IS_POINTER,
    /* MOUSE_RIGHT      */ MOUSE_IGNORED,
    /* MOUSE_WHEEL_UP   */ MOUSE_IS_POINTER,
    /* MOUSE_WHEEL_DOWN */ MOUSE_IS_POINTER,
};
static_assert(mouse_rows(options_mouse) == MOUSE_ACTIONS, "options_mouse: one row per mouse action");

// The image of each volume meter slot: lit and dim.
static const int meter_lit[METER_SLOTS] = {
    IMG_OPT_0PERCENT, IMG_OPT_0PERCENT,     // slots 0, 1
    IMG_OPT_25PERCENT, IMG_OPT_25PERCENT,   // slots 2, 3
    IMG_OPT_50PERCENT, IMG_OPT_50PERCENT,   // slots 4, 5
    IMG_OPT_75PERCENT, IMG_OPT_75PERCENT,   // slots 6, 7
    IMG_OPT_100PERCENT,                     // slot 8
};
static const int meter_dim[METER_SLOTS] = {
    IMG_OPT_0PERCENT_OFF, IMG_OPT_0PERCENT_OFF,
    IMG_OPT_25PERCENT_OFF, IMG_OPT_25PERCENT_OFF,
    IMG_OPT_50PERCENT_OFF, IMG_OPT_50PERCENT_OFF,
    IMG_OPT_75PERCENT_OFF, IMG_OPT_75PERCENT_OFF,
    IMG_OPT_100PERCENT_OFF,
};

static int column_x(int column, int w)
{
    return column == 0 ? OPTIONS_LEFT_X : SCREEN_W - w;
}

void show_option_img(int column, int y, int img)
{
    SDL_Surface *s = images[img];
    int left = column_x(column, s->w);
    SDL_Rect dst = {(Sint16)left, (Sint16)y, 0, 0};
    my_blit(s, NULL, screen, &dst);
    my_updaterect(screen, left, y, s->w, s->h);
}

// The volume meter's nine slots in that column.
static SDL_Rect meter_area(int column)
{
    int w = images[IMG_OPT_0PERCENT]->w, h = images[IMG_OPT_0PERCENT]->h;
    return make_rect(column_x(column, METER_SLOTS * w), OPTIONS_VOLUME_Y, METER_SLOTS * w, h);
}

void show_option_meter(int column, int volume, int lit)
{
    SDL_Rect area = meter_area(column);
    int w = images[IMG_OPT_0PERCENT]->w;
    SDL_Rect fill = area;
    my_fillrect(screen, &fill, SDL_MapRGB(screen->format, 0, 0, 0));
    for (int i = 0; i <= volume && i < METER_SLOTS; i++) {
        SDL_Rect dst = {(Sint16)(area.x + i * w), OPTIONS_VOLUME_Y, 0, 0};
        my_blit(images[lit ? meter_lit[i] : meter_dim[i]], NULL, screen, &dst);
    }
    my_updaterect(screen, area.x, area.y, area.w, area.h);
}

// Draws a fixed image at (left, top) without pushing it; the opening pushes the whole screen.
static void place(int img, int left, int top)
{
    SDL_Rect dst = {(Sint16)left, (Sint16)top, 0, 0};
    my_blit(images[img], NULL, screen, &dst);
}

static int difficulty_image(int bucket_width, int lit)
{
    if (bucket_width == 1)
        return lit ? IMG_OPT_HARD : IMG_OPT_HARD_OFF;
    return lit ? IMG_OPT_NORMAL : IMG_OPT_NORMAL_OFF;
}

// Draws one option item with its current value, lit or dim, and pushes it.
static void draw_item(int item, int lit)
{
    switch (item) {
    case ITEM_DETAIL:
        if (zen == 1)
            show_option_img(1, OPTIONS_DETAIL_Y, lit ? IMG_OPT_ZEN : IMG_OPT_ZEN_OFF);
        else
            show_option_img(1, OPTIONS_DETAIL_Y, lit ? IMG_OPT_NORMAL : IMG_OPT_NORMAL_OFF);
        break;
    case ITEM_PLAYER1:
        show_option_img(0, OPTIONS_DIFFICULTY_Y, difficulty_image(width[0], lit));
        break;
    case ITEM_PLAYER2:
        show_option_img(1, OPTIONS_DIFFICULTY_Y, difficulty_image(width[1], lit));
        break;
    case ITEM_EFFECTS:
        show_option_meter(0, effects_volume, lit);
        break;
    case ITEM_MUSIC:
        show_option_meter(1, music_volume, lit);
        break;
    case ITEM_OK: {
        // Lit and dim share the lit image's rectangle.
        int w = images[IMG_OPT_OK]->w, h = images[IMG_OPT_OK]->h;
        place(lit ? IMG_OPT_OK : IMG_OPT_OK_OFF, (SCREEN_W - w) / 2, SCREEN_H - h);
        my_updaterect(screen, (SCREEN_W - w) / 2, SCREEN_H - h, w, h);
        my_updaterect(screen, 0, 0, SCREEN_W, SCREEN_H);
        break;
    }
    }
}

// Where an item is on the screen, for the pointer: its value's picture, its meter, OK.
static SDL_Rect item_area(int item)
{
    int img = IMG_OPT_OK, column = 0, y = 0;
    switch (item) {
    case ITEM_DETAIL: img = zen == 1 ? IMG_OPT_ZEN : IMG_OPT_NORMAL; column = 1; y = OPTIONS_DETAIL_Y; break;
    case ITEM_PLAYER1: img = difficulty_image(width[0], 1); y = OPTIONS_DIFFICULTY_Y; break;
    case ITEM_PLAYER2: img = difficulty_image(width[1], 1); column = 1; y = OPTIONS_DIFFICULTY_Y; break;
    case ITEM_EFFECTS: return meter_area(0);
    case ITEM_MUSIC: return meter_area(1);
    default: {
        SDL_Surface *ok = images[IMG_OPT_OK];
        return make_rect((SCREEN_W - ok->w) / 2, SCREEN_H - ok->h, ok->w, ok->h);
    }
    }
    return make_rect(column_x(column, images[img]->w), y, images[img]->w, images[img]->h);
}

// The item under the pointer (px, py), or NO_ITEM.
static int item_at(int px, int py)
{
    for (int item = ITEM_DETAIL; item <= ITEM_OK; item++) {
        if (!sound_on() && (item == ITEM_EFFECTS || item == ITEM_MUSIC))
            continue;
        SDL_Rect r = item_area(item);
        if (px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h)
            return item;
    }
    return NO_ITEM;
}

static void draw_screen()
{
    my_fillrect(screen, NULL, SDL_MapRGB(screen->format, 0, 0, 0));

    SDL_Surface *t = images[IMG_OPTIONS_TITLE];
    place(IMG_OPTIONS_TITLE, (SCREEN_W - t->w) / 2, 0);
    place(IMG_OPT_DETAIL, 0, OPTIONS_DETAIL_Y);
    draw_item(ITEM_DETAIL, 1);

    SDL_Surface *one = images[IMG_OPT_PLAYER_ONE], *two = images[IMG_OPT_PLAYER_TWO];
    place(IMG_OPT_PLAYER_ONE, OPTIONS_LEFT_X, OPTIONS_DIFFICULTY_Y - one->h);
    place(IMG_OPT_PLAYER_TWO, SCREEN_W - two->w, OPTIONS_DIFFICULTY_Y - two->h);
    place(IMG_OPT_DIFFICULTY, 0, OPTIONS_DIFFICULTY_Y);
    draw_item(ITEM_PLAYER1, 0);
    draw_item(ITEM_PLAYER2, 0);

    if (sound_on()) {
        SDL_Surface *fx = images[IMG_OPT_EFFECTS], *mus = images[IMG_OPT_MUSIC];
        place(IMG_OPT_EFFECTS, OPTIONS_LEFT_X, OPTIONS_VOLUME_Y - fx->h);
        place(IMG_OPT_MUSIC, SCREEN_W - mus->w, OPTIONS_VOLUME_Y - mus->h);
        place(IMG_OPT_VOLUME, 0, OPTIONS_VOLUME_Y);
        draw_item(ITEM_EFFECTS, 0);
        draw_item(ITEM_MUSIC, 0);
    }

    SDL_Surface *ok = images[IMG_OPT_OK];
    place(IMG_OPT_OK_OFF, (SCREEN_W - ok->w) / 2, SCREEN_H - ok->h);
    my_updaterect(screen, 0, 0, SCREEN_W, SCREEN_H);
}

// Left, right and B on the selected item: change its value, or leave on OK.
static void change_item(int item, int button, int *done)
{
    if (item == ITEM_DETAIL)
        zen = 1 - zen;
    else if (item == ITEM_PLAYER1)
        width[0] = 3 - width[0];
    else if (item == ITEM_PLAYER2)
        width[1] = 3 - width[1];
    else if (item == ITEM_OK)
        *done = 1;

    if (!sound_on())
        return;
    int delta = button == BUTTON_LEFT ? -1 : button == BUTTON_RIGHT ? +1 : 0;
    if (item == ITEM_EFFECTS) {
        effects_volume = clamp_volume(effects_volume + delta);
        apply_effects_volume();
    } else if (item == ITEM_MUSIC) {
        music_volume = clamp_volume(music_volume + delta);
        apply_music_volume();
    }
}

// What a left click on item at px means: on a volume meter a step down on its
// left half and up on its right (B changes no volume, and a finger has no
// wheel), elsewhere B.
static int click_button(int item, int px)
{
    if (item != ITEM_EFFECTS && item != ITEM_MUSIC)
        return BUTTON_CONFIRM;
    SDL_Rect meter = item_area(item);
    return px < meter.x + meter.w / 2 ? BUTTON_LEFT : BUTTON_RIGHT;
}

// The pointer lights the item under it and a left click acts on it (as B, or
// on a meter as Left or Right); the wheel steps the lit value as Right and Left do.
static void pointer_input(int action, int px, int py, int *selection, int *done, int *redraw)
{
    int item = action == MOUSE_MOVED || action == MOUSE_LEFT ? item_at(px, py) : NO_ITEM;
    if (item != NO_ITEM)
        *selection = item;
    if (item != NO_ITEM && action == MOUSE_LEFT) {
        change_item(*selection, click_button(item, px), done);
        *redraw = 1;
    } else if ((action == MOUSE_WHEEL_UP || action == MOUSE_WHEEL_DOWN) && *selection != ITEM_OK) {
        change_item(*selection, action == MOUSE_WHEEL_UP ? BUTTON_RIGHT : BUTTON_LEFT, done);
        *redraw = 1;
    }
}

// The item whose hit area holds a finger at (px, py), or NO_ITEM: each item's
// area grown to a finger's reach (beyond the drawn picture where it is smaller).
static int finger_item_at(int px, int py)
{
    for (int item = ITEM_DETAIL; item <= ITEM_OK; item++) {
        if (!use_sound && (item == ITEM_EFFECTS || item == ITEM_MUSIC))
            continue;
        SDL_Rect r = finger_area(item_area(item));
        if (px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h)
            return item;
    }
    return NO_ITEM;
}

// The least side of the screen's items (OK is the lowest, the values and meters
// are taller): under a finger's reach, a tap lights an item before it acts.
static int least_item_side()
{
    SDL_Surface *ok = images[IMG_OPT_OK];
    return ok->h < ok->w ? ok->h : ok->w;
}

// A finger's tap acts on the item under it as a click does, or where the items
// are smaller than a finger first lights an item that is not lit; a finger's
// drag lights nothing.
static void finger_input(int action, int px, int py, int *selection, int *done, int *redraw)
{
    int item = action == MOUSE_LEFT ? finger_item_at(px, py) : NO_ITEM;
    if (item == NO_ITEM)
        return;
    int lit_first = item != *selection && taps_light_first(least_item_side());
    *selection = item;
    if (lit_first)
        return;
    SDL_Rect r = item_area(item);
    // Beside a meter, the nearer end's half.
    int x = px < r.x ? r.x : px >= r.x + r.w ? r.x + r.w - 1 : px;
    change_item(item, click_button(item, x), done);
    *redraw = 1;
}

int optionscreen()
{
    draw_screen();
    int selection = ITEM_DETAIL, drawn = ITEM_DETAIL;  // item 0 starts lit, silently
    int redraw = 0;  // a value changed: draw the selected item again, with the sound
    int done = 0, result = SCREEN_BACK;
    // A release of R quits only when its press came before this screen opened
    // (held from the title menu); a quick tap here just goes back.
    int back_pressed_here = 0;

    ScreenInput in = screen_input(options_mouse, 0);
    while (1) {
        while (read_input(&in)) {
            if (in.kind == INPUT_PRESS) {
                switch (in.button) {
                case BUTTON_BACK:
                    selection = ITEM_OK;
                    done = 1;
                    back_pressed_here = 1;
                    break;
                case BUTTON_UP:
                    if (selection > ITEM_DETAIL)
                        selection--;
                    if (!sound_on() && (selection == ITEM_EFFECTS || selection == ITEM_MUSIC))
                        selection = ITEM_PLAYER2;
                    break;
                case BUTTON_DOWN:
                    if (selection < ITEM_OK)
                        selection++;
                    if (!sound_on() && (selection == ITEM_EFFECTS || selection == ITEM_MUSIC))
                        selection = ITEM_OK;
                    break;
                case BUTTON_LEFT: case BUTTON_RIGHT: case BUTTON_CONFIRM:
                    change_item(selection, in.button, &done);
                    redraw = 1;
                    break;
                default:
                    break;
                }
            } else if (in.kind == INPUT_RELEASE && in.button == BUTTON_BACK) {
                done = 1;
                if (!back_pressed_here)
                    result = SCREEN_QUIT;
            } else if (in.kind == INPUT_QUIT) {
                // A closed window or a SIGTERM must not be lost on this screen.
                done = 1;
                result = SCREEN_QUIT;
            } else if (in.kind == INPUT_POINTER && in.finger) {
                finger_input(in.pointer, in.x, in.y, &selection, &done, &redraw);
            } else if (in.kind == INPUT_POINTER) {
                pointer_input(in.pointer, in.x, in.y, &selection, &done, &redraw);
            }
        }

        if (selection != drawn || redraw) {
            if (drawn != selection)
                draw_item(drawn, 0);
            draw_item(selection, 1);
            playsound(SND_SELECT, -1);
            drawn = selection;
            redraw = 0;
        }

        keep_tune_playing(title_music);

        screen_wait(SCREEN_PASS_MS);
        if (done)
            return result;
    }
}
