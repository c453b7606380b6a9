// Spray-paint lettering: each letter drawn stroke by stroke, dot by dot, in real
// time, with a hiss while it sprays and paint drips running down the fresh strokes.
#include "highscore/spray.h"
#include <SDL.h>
#include <cstring>
#include <cstdlib>
#include "frame/dice.h"
#include "frame/buttons.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "frame/screens.h"
#include "frame/settings.h"
#include "sound/sound.h"

// The stroke font: glyphs 0-9 are the digits, 10-35 the letters A-Z.
// Strokes (x1,y1, x2,y2) in font units, y downwards; a stroke with x1 = -1 ends the glyph.
const int graffiti[GRAFFITI_GLYPHS][GRAFFITI_STROKES][4] = {
    /*  0 0 */ {{2,0, 0,4}, {0,4, 2,8}, {2,8, 4,4}, {4,4, 2,0}, {4,0, 0,8}},
    /*  1 1 */ {{0,1, 2,0}, {2,0, 2,8}, {-1,-1, -1,-1}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /*  2 2 */ {{1,1, 2,0}, {2,0, 3,0}, {3,0, 4,3}, {4,3, 0,8}, {0,8, 4,8}},
    /*  3 3 */ {{0,0, 4,2}, {4,2, 1,4}, {1,4, 4,6}, {4,6, 0,8}, {-1,-1, -1,-1}},
    /*  4 4 */ {{1,0, 0,4}, {0,4, 4,4}, {4,0, 2,8}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /*  5 5 */ {{4,0, 0,0}, {0,0, 0,5}, {0,5, 3,4}, {3,4, 4,6}, {4,6, 0,8}},
    /*  6 6 */ {{4,0, 0,6}, {0,6, 2,8}, {2,8, 4,6}, {4,6, 2,4}, {-1,-1, -1,-1}},
    /*  7 7 */ {{0,1, 4,0}, {4,0, 1,8}, {1,4, 4,3}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /*  8 8 */ {{0,1, 4,0}, {4,0, 0,5}, {0,5, 2,8}, {2,8, 4,5}, {4,5, 0,1}},
    /*  9 9 */ {{4,0, 1,1}, {1,1, 0,4}, {0,4, 2,3}, {2,3, 4,0}, {4,0, 3,8}},
    /* 10 A */ {{0,8, 2,0}, {2,0, 4,8}, {0,7, 4,4}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 11 B */ {{0,8, 0,0}, {0,0, 4,2}, {4,2, 0,4}, {0,4, 4,6}, {4,6, 0,8}},
    /* 12 C */ {{4,0, 0,4}, {0,4, 4,8}, {-1,-1, -1,-1}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 13 D */ {{0,0, 0,8}, {0,8, 4,4}, {4,4, 0,0}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 14 E */ {{4,0, 0,2}, {0,2, 3,4}, {3,4, 0,6}, {0,6, 4,8}, {-1,-1, -1,-1}},
    /* 15 F */ {{4,0, 0,1}, {0,1, 1,8}, {0,4, 4,3}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 16 G */ {{4,0, 0,4}, {0,4, 4,8}, {4,8, 4,4}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 17 H */ {{1,0, 0,8}, {4,0, 4,8}, {0,4, 5,3}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 18 I */ {{3,0, 2,8}, {-1,-1, -1,-1}, {-1,-1, -1,-1}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 19 J */ {{4,0, 4,6}, {4,6, 2,8}, {2,8, 0,5}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 20 K */ {{0,0, 0,8}, {3,0, 0,4}, {0,4, 4,8}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 21 L */ {{0,0, 0,8}, {0,8, 4,7}, {-1,-1, -1,-1}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 22 M */ {{0,8, 1,0}, {1,0, 2,4}, {2,4, 4,0}, {4,0, 4,8}, {-1,-1, -1,-1}},
    /* 23 N */ {{0,8, 0,0}, {0,0, 4,8}, {4,8, 4,1}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 24 O */ {{2,0, 0,4}, {0,4, 2,8}, {2,8, 4,4}, {4,4, 2,0}, {-1,-1, -1,-1}},
    /* 25 P */ {{0,8, 0,0}, {0,0, 4,2}, {4,2, 0,4}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 26 Q */ {{2,0, 0,4}, {0,4, 2,8}, {2,8, 4,4}, {4,4, 2,0}, {2,4, 4,8}},
    /* 27 R */ {{0,8, 0,0}, {0,0, 4,2}, {4,2, 0,4}, {0,4, 4,8}, {-1,-1, -1,-1}},
    /* 28 S */ {{4,0, 0,3}, {0,2, 4,5}, {4,5, 0,8}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 29 T */ {{0,0, 4,0}, {2,0, 1,8}, {-1,-1, -1,-1}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 30 U */ {{0,0, 0,8}, {0,8, 4,7}, {4,7, 4,0}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 31 V */ {{0,0, 2,8}, {2,8, 4,0}, {-1,-1, -1,-1}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 32 W */ {{0,0, 1,8}, {1,8, 2,5}, {2,5, 3,8}, {3,8, 4,0}, {-1,-1, -1,-1}},
    /* 33 X */ {{0,0, 4,8}, {4,0, 0,8}, {-1,-1, -1,-1}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 34 Y */ {{0,0, 2,4}, {4,0, 0,8}, {-1,-1, -1,-1}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
    /* 35 Z */ {{0,0, 4,0}, {4,0, 0,8}, {0,8, 4,8}, {-1,-1, -1,-1}, {-1,-1, -1,-1}},
};

// The lettering's pace: how often the can's shake is looked at, the pause after
// each letter and after the whole text, and after every third dot unless hurried.
enum { SHAKE_STEP_MS = 100, LETTER_MS = 30, AFTER_TEXT_MS = 100, DOT_MS = 10 };

SprayDrip spraydrips[MAX_SPRAYDRIPS];
int spray_count;
int quick_spray;

void reset_lettering()
{
    spray_count = 0;
}

// Glyph index of a byte, or -1 when the font has none (its cell stays empty).
static int glyph_of(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return 10 + (c - 'A');
    return -1;
}

int spraytext(const char *text, int y, int image, int scale)
{
    int last_pressed = -1;  // none yet during this call
    ScreenInput in = screen_input(click_confirms, 0);

    // Shake the can first; the lettering waits until that sound has played out
    // (or its length has passed, where the audio takes no sound).
    if (!quick_spray) {
        playsound(SND_CAN_SHAKE, CHANNEL_SPRAY);
        wait_for_channel(CHANNEL_SPRAY, SHAKE_STEP_MS);
    }

    int n = (int)strlen(text);
    int cx = (SCREEN_W - n * 6 * scale) / 2;
    for (int i = 0; i < n; i++) {
        int g = glyph_of((unsigned char)text[i]);
        for (int s = 0; g >= 0 && s < GRAFFITI_STROKES && graffiti[g][s][0] != -1; s++) {
            const int *k = graffiti[g][s];
            int j = dice_rand() % 6;  // the whole stroke sags by the same few pixels
            sprayline(cx + k[0] * scale, y + k[1] * scale + j,
                      cx + k[2] * scale, y + k[3] * scale + j, image);
        }
        cx += 6 * scale;
        screen_wait(LETTER_MS);

        while (read_input(&in)) {
            if (in.kind == INPUT_PRESS) {
                if (in.button == BUTTON_TO_EXIT)
                    return SPRAY_LEAVE;
                quick_spray = 1;  // any press hurries the lettering, a click too
                last_pressed = in.button;
            } else if (in.kind == INPUT_RELEASE) {
                if (in.button == BUTTON_QUIT)
                    return SPRAY_QUIT;
                if (in.button == BUTTON_CONFIRM)
                    quick_spray = 1;
                else if (last_pressed == BUTTON_VOLUME_DOWN)
                    volume_step(-1);
                else if (last_pressed == BUTTON_VOLUME_UP)
                    volume_step(+1);
            } else if (in.kind == INPUT_QUIT) {
                return SPRAY_QUIT;  // a closed window or a SIGTERM quits, as the stick press does
            }
        }
    }

    screen_wait(AFTER_TEXT_MS);
    halt_channel(CHANNEL_SPRAY);
    return SPRAY_DONE;
}

void sprayline(int x1, int y1, int x2, int y2, int image)
{
    // The hiss is not looped: restart it at a stroke whenever it has run out.
    if (!quick_spray && !channel_playing(CHANNEL_SPRAY))
        playsound(SND_SPRAY, CHANNEL_SPRAY);

    if (x1 == x2) {
        int top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
        for (int py = top; py <= bottom; py++)
            spraydot(x1, py, image);
        return;
    }
    if (y1 == y2) {
        int left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
        for (int px = left; px <= right; px++)
            spraydot(px, y1, image);
        return;
    }

    // Bresenham's walk along the major axis; a tie takes x as the major one.
    int ax = abs(x2 - x1), ay = abs(y2 - y1);
    int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
    int major_y = ay > ax;
    int d = major_y ? ay : ax, m = major_y ? ax : ay;
    int px = x1, py = y1;
    int e = 2 * m - d;
    for (int step = 0; step < d; step++) {
        spraydot(px, py, image);
        while (e >= 0) {
            if (major_y)
                px += sx;
            else
                py += sy;
            e -= 2 * d;
        }
        if (major_y)
            py += sy;
        else
            px += sx;
        e += 2 * m;
    }
    spraydot(x2, y2, image);
}

// Copies a random size x size patch of the paint to (px, py) and shows it at once;
// the source x is drawn before the source y.
static void stamp_patch(int image, int px, int py, int size)
{
    SDL_Surface *paint = images[image];
    int sx = dice_rand() % (paint->w - size);
    int sy = dice_rand() % (paint->h - size);
    SDL_Rect src = make_rect(sx, sy, size, size);
    SDL_Rect dst = make_rect(px, py, size, size);
    my_blit(paint, &src, screen, &dst);
    my_updaterect(screen, px, py, size, size);
}

void spraydot(int dx, int dy, int image)
{
    // The target's x and y are drawn before the source's.
    int tx = dx + dice_rand() % 3;
    int ty = dy + dice_rand() % 4;
    stamp_patch(image, tx, ty, 4);  // every dot shows the moment it is made

    spray_count++;
    if (spray_count % 3 == 0 && !quick_spray)
        screen_wait(DOT_MS);

    if (dice_rand() % 10 == 0)
        add_spraydrip(tx, ty, image);
    handle_spraydrips();
}

void add_spraydrip(int dx, int dy, int image)
{
    SprayDrip *drip = &spraydrips[dice_rand() % MAX_SPRAYDRIPS];  // a running drip is replaced
    drip->alive = 1;
    drip->life = 5 + dice_rand() % 10;
    drip->image = image;
    drip->x = dx;
    drip->y = dy;
}

void handle_spraydrips()
{
    for (int i = 0; i < MAX_SPRAYDRIPS; i++) {
        SprayDrip *drip = &spraydrips[i];
        if (drip->alive != 1)
            continue;
        drip->y++;
        drip->life--;
        if (drip->life <= 0)
            drip->alive = 0;  // this last step is still painted
        stamp_patch(drip->image, drip->x, drip->y, 2);
    }
}
