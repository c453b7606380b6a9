// Lettered pictures: title and its menu, options screen, game prompts, name entry, paint.
#include <cairo.h>
#include <cmath>
#include <cstring>
#include "images.h"
#include "frame/asset_paths.h"

static const Paint BLACK = {0, 0, 0};
static const Paint RIM = {0.06, 0.04, 0.10};
static const Paint GOLD_TOP = {1.00, 0.96, 0.50};
static const Paint GOLD_LOW = {1.00, 0.52, 0.05};
static const Paint DIM_TOP = {0.42, 0.44, 0.60};
static const Paint DIM_LOW = {0.26, 0.27, 0.40};
static const Paint AQUA_TOP = {0.70, 0.95, 1.00};
static const Paint AQUA_LOW = {0.15, 0.55, 0.95};
// Lit menu items sit on a blue plate; dim ones are grey letters on black.
static const Paint PLATE = {0.16, 0.38, 0.88};
static const Paint PLATE_EDGE = {0.45, 0.70, 1.00};
static const Paint RED_TOP = {1.00, 0.60, 0.45};
static const Paint RED_LOW = {0.85, 0.10, 0.10};

// Text centred in a canvas of w x h on bg, letters of the given scale.
static cairo_t *label(int w, int h, Paint bg, const char *text, int scale, Paint top, Paint low,
                      int outline)
{
    cairo_t *cr = canvas(w, h, bg);
    int tw = font_width(text, scale, 1);
    font_text(cr, text, (w - tw) / 2, (h - 7 * scale) / 2, scale, 1, top, low, RIM, outline);
    return cr;
}

// Text flush left in a canvas (option labels on the left edge of the screen).
static cairo_t *left_label(int w, int h, const char *text, int scale, Paint top, Paint low)
{
    cairo_t *cr = canvas(w, h, BLACK);
    font_text(cr, text, 12, (h - 7 * scale) / 2, scale, 1, top, low, RIM, 0);
    return cr;
}

// Title menu item on black, the lit state on a glowing plate wide enough that the
// longest item keeps a margin inside the plate's border.
enum { MENU_W = 352 };
static cairo_t *menu_item(const char *text, bool lit)
{
    cairo_t *cr = canvas(MENU_W, 40, BLACK);
    // The plate fills rows 2-37 (the menu's frame passes over rows 0-1 and
    // 38-39); a rim of 1 keeps the lettering, rows 5-34, 3 px inside it.
    if (lit) {
        box(cr, 4, 2, MENU_W - 8, 36, PLATE_EDGE);
        box(cr, 6, 4, MENU_W - 12, 32, PLATE);
    }
    int tw = font_width(text, 4, 1);
    if (lit)
        font_text(cr, text, (MENU_W - tw) / 2, 6, 4, 1, GOLD_TOP, GOLD_LOW, RIM, 1);
    else
        font_text(cr, text, (MENU_W - tw) / 2, 6, 4, 1, DIM_TOP, DIM_LOW, RIM, 0);
    return cr;
}

// The options screen's pictures are 10 px wider than what they show, black on
// the right, so the right-hand column keeps a margin from the screen's edge.
enum { OPTION_W = 192, OPTION_MARGIN = 10 };

// Option value (NORMAL, ZEN, HARD): opaque so values replace one another.
static cairo_t *option_value(const char *text, bool lit)
{
    cairo_t *cr = canvas(OPTION_W + OPTION_MARGIN, 56, BLACK);
    if (lit) {
        box(cr, 2, 6, 188, 44, PLATE_EDGE);
        box(cr, 4, 8, 184, 40, PLATE);
    } else {
        box(cr, 2, 6, 188, 44, {0.12, 0.13, 0.22});
    }
    int tw = font_width(text, 4, 1);
    font_text(cr, text, (192 - tw) / 2, 14, 4, 1, lit ? GOLD_TOP : DIM_TOP, lit ? GOLD_LOW : DIM_LOW,
              RIM, lit ? 2 : 0);
    return cr;
}

// Column heading, centred over the values below it.
static cairo_t *option_heading(const char *text)
{
    cairo_t *cr = canvas(OPTION_W + OPTION_MARGIN, 40, BLACK);
    font_text(cr, text, (OPTION_W - font_width(text, 3, 1)) / 2, (40 - 21) / 2, 3, 1, RED_TOP, RED_LOW, RIM, 0);
    return cr;
}

// Volume meter slot level 0-4 (0 to 100 percent): a bar 21 x 56 rising with the level.
static cairo_t *meter_slot(int step, bool lit)
{
    cairo_t *cr = canvas(21, 56, BLACK);
    int bar = 12 + step * 10;
    static const Paint lit_colours[5] = {
        {0.20, 0.85, 0.30}, {0.55, 0.90, 0.20}, {0.95, 0.90, 0.15}, {1.00, 0.60, 0.10}, {1.00, 0.25, 0.15}};
    Paint c = lit ? lit_colours[step] : mix(lit_colours[step], DIM_LOW, 0.75);
    box(cr, 2, 54 - bar, 17, bar, lit ? RIM : DIM_LOW);
    box(cr, 3, 55 - bar, 15, bar - 2, c);
    return cr;
}

// Paint texture: speckles of colour, one pixel in ten a transparent hole, so the
// strokes read as sprayed and still solid.
static cairo_t *spray(Paint p, unsigned seed)
{
    cairo_t *cr = canvas(64, 64, TRANSPARENT);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            unsigned v = pixel_rng_next(&seed);
            if (v % 100 < 90) {
                double t = ((v >> 8) % 100) / 100.0 * 0.25;
                box(cr, x, y, 1, 1, mix(p, BLACK, t));
            }
        }
    return cr;
}

static cairo_t *title_picture()
{
    cairo_t *cr = canvas(640, 200, BLACK);
    // A scatter of little sparks in the night sky behind the name.
    unsigned seed = 0x7171e5u;
    for (int k = 0; k < 40; k++) {
        int x = (int)(pixel_rng_next(&seed) % 636), y = (int)(pixel_rng_next(&seed) % 196);
        Paint c = k % 3 == 0 ? GOLD_TOP : k % 3 == 1 ? AQUA_TOP : DIM_TOP;
        box(cr, x, y, 2, 2, mix(c, BLACK, 0.35));
    }
    const char *name = "FIZZWICK";
    int tw = font_width(name, 11, 1);
    // A deep red shadow under the name, then the name itself.
    font_text(cr, name, (640 - tw) / 2 + 5, 24, 11, 1, {0.55, 0.08, 0.10}, {0.35, 0.04, 0.08}, RIM, 0);
    font_text(cr, name, (640 - tw) / 2, 18, 11, 1, GOLD_TOP, RED_LOW, RIM, 3);
    // A lit bomb on the left, a sloshing bucket on the right, the motto between.
    stamp_image(cr, IMG_BOMB3, 20, 104, 3);
    stamp_image(cr, IMG_BUCKET3, 484, 132, 2);
    stamp_image(cr, IMG_DROP_LEFT_UP, 492, 114, 2);
    stamp_image(cr, IMG_DROP_UP, 540, 104, 2);
    stamp_image(cr, IMG_DROP_RIGHT_UP, 590, 112, 2);
    const char *sub = "CATCH THE BOMBS!";
    int sw = font_width(sub, 3, 1);
    font_text(cr, sub, (640 - sw) / 2, 150, 3, 1, AQUA_TOP, AQUA_LOW, RIM, 0);
    return cr;
}

static cairo_t *letters()
{
    // 36 cells of 40 x 48: digits then A-Z, light letters on transparent ground.
    cairo_t *cr = canvas(36 * 40, 48, TRANSPARENT);
    const char *cells = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int k = 0; k < 36; k++) {
        char s[2] = {cells[k], 0};
        font_text(cr, s, k * 40 + 5, 3, 6, 0, GOLD_TOP, GOLD_LOW, RIM, 2);
    }
    return cr;
}

static cairo_t *highscore_title()
{
    cairo_t *cr = canvas(640, 190, BLACK);
    const char *a = "NEW HIGH SCORE!";
    font_text(cr, a, (640 - font_width(a, 6, 1)) / 2, 40, 6, 1, GOLD_TOP, RED_LOW, RIM, 3);
    const char *b = "ENTER YOUR NAME";
    font_text(cr, b, (640 - font_width(b, 3, 1)) / 2, 130, 3, 1, AQUA_TOP, AQUA_LOW, RIM, 0);
    // The bomber, thrilled on one side and astonished on the other.
    stamp_image(cr, IMG_BOMBER_HAPPY, 110, 110, 1);
    stamp_image(cr, IMG_BOMBER_AMAZED, 498, 110, 1);
    return cr;
}

// In-game prompt on a transparent ground, outlined so no pale edge meets the backdrop.
static cairo_t *prompt(int w, int h, const char *text, int scale, Paint top, Paint low)
{
    return label(w, h, TRANSPARENT, text, scale, top, low, 2);
}

// Centre-screen notice: the text on a navy plate with a light rim and clipped corners,
// so it reads over bricks and sky alike.
static cairo_t *notice(int w, int h, const char *text, int scale, Paint top, Paint low)
{
    cairo_t *cr = canvas(w, h, TRANSPARENT);
    for (int y = 0; y < h; y++) {
        int edge = y < 3 ? 3 - y : y > h - 4 ? y - (h - 4) : 0;
        box(cr, edge, y, w - 2 * edge, 1, RIM);
        if (y >= 2 && y < h - 2) {
            int inner = y < 4 ? 4 - y : y > h - 5 ? y - (h - 5) : 0;
            box(cr, 2 + inner, y, w - 4 - 2 * inner, 1, {0.45, 0.70, 1.00});
        }
        if (y >= 4 && y < h - 4)
            box(cr, 4, y, w - 8, 1, {0.10, 0.12, 0.28});
    }
    int tw = font_width(text, scale, 1);
    font_text(cr, text, (w - tw) / 2, (h - 7 * scale) / 2, scale, 1, top, low, RIM, 2);
    return cr;
}

cairo_t *draw_text_image(int index)
{
    switch (index) {
    case IMG_LOADING: {
        cairo_t *cr = canvas(320, 48, BLACK);
        stamp_image(cr, IMG_BOMB1, 24, 8, 1);
        font_text(cr, "LOADING", 76, 10, 4, 1, AQUA_TOP, AQUA_LOW, RIM, 0);
        return cr;
    }
    case IMG_BAR: {
        cairo_t *cr = canvas(8, 12, BLACK);
        box(cr, 0, 1, 8, 10, AQUA_LOW);
        box(cr, 0, 2, 8, 3, AQUA_TOP);
        return cr;
    }
    case IMG_TITLE: return title_picture();
    case IMG_TITLE_ONE_PLAYER: return menu_item("ONE PLAYER", true);
    case IMG_TITLE_ONE_PLAYER_OFF: return menu_item("ONE PLAYER", false);
    case IMG_TITLE_TWO_PLAYERS: return menu_item("TWO PLAYERS", true);
    case IMG_TITLE_TWO_PLAYERS_OFF: return menu_item("TWO PLAYERS", false);
    case IMG_TITLE_TWO_PLAYER_VS: return menu_item("TWO PLAYER VS", true);
    case IMG_TITLE_TWO_PLAYER_VS_OFF: return menu_item("TWO PLAYER VS", false);
    case IMG_TITLE_OPTIONS: return menu_item("OPTIONS", true);
    case IMG_TITLE_OPTIONS_OFF: return menu_item("OPTIONS", false);
    case IMG_TITLE_HIGHSCORE: return menu_item("HIGH SCORE", true);
    case IMG_TITLE_HIGHSCORE_OFF: return menu_item("HIGH SCORE", false);
    case IMG_TITLE_EXIT: return menu_item("EXIT", true);
    case IMG_TITLE_EXIT_OFF: return menu_item("EXIT", false);
    case IMG_OPTIONS_TITLE: {
        // Lettered like the game's name on the title screen, shadow and all.
        cairo_t *cr = canvas(400, 80, BLACK);
        int x = (400 - font_width("OPTIONS", 8, 1)) / 2;
        font_text(cr, "OPTIONS", x + 4, 16, 8, 1, {0.55, 0.08, 0.10}, {0.35, 0.04, 0.08}, RIM, 0);
        font_text(cr, "OPTIONS", x, 12, 8, 1, GOLD_TOP, RED_LOW, RIM, 3);
        return cr;
    }
    case IMG_OPT_DETAIL: return left_label(216, 56, "DETAIL", 3, AQUA_TOP, AQUA_LOW);
    case IMG_OPT_DIFFICULTY: return left_label(216, 56, "DIFFICULTY", 3, AQUA_TOP, AQUA_LOW);
    case IMG_OPT_VOLUME: return left_label(216, 56, "VOLUME", 3, AQUA_TOP, AQUA_LOW);
    case IMG_OPT_PLAYER_ONE: return option_heading("PLAYER ONE");
    case IMG_OPT_PLAYER_TWO: return option_heading("PLAYER TWO");
    case IMG_OPT_EFFECTS: return option_heading("EFFECTS");
    case IMG_OPT_MUSIC: return option_heading("MUSIC");
    case IMG_OPT_NORMAL: return option_value("NORMAL", true);
    case IMG_OPT_NORMAL_OFF: return option_value("NORMAL", false);
    case IMG_OPT_ZEN: return option_value("ZEN", true);
    case IMG_OPT_ZEN_OFF: return option_value("ZEN", false);
    case IMG_OPT_HARD: return option_value("HARD", true);
    case IMG_OPT_HARD_OFF: return option_value("HARD", false);
    case IMG_OPT_0PERCENT: case IMG_OPT_25PERCENT: case IMG_OPT_50PERCENT:
    case IMG_OPT_75PERCENT: case IMG_OPT_100PERCENT:
        return meter_slot((index - IMG_OPT_0PERCENT) / 2, true);
    case IMG_OPT_0PERCENT_OFF: case IMG_OPT_25PERCENT_OFF: case IMG_OPT_50PERCENT_OFF:
    case IMG_OPT_75PERCENT_OFF: case IMG_OPT_100PERCENT_OFF:
        return meter_slot((index - IMG_OPT_0PERCENT_OFF) / 2, false);
    case IMG_OPT_OK: {
        cairo_t *cr = canvas(128, 48, BLACK);
        box(cr, 4, 4, 120, 40, PLATE_EDGE);   // lit like every other item: one highlight
        box(cr, 6, 6, 116, 36, PLATE);
        font_text(cr, "OK", (128 - font_width("OK", 4, 1)) / 2, 10, 4, 1, GOLD_TOP, GOLD_LOW, RIM, 2);
        return cr;
    }
    case IMG_OPT_OK_OFF: {
        cairo_t *cr = canvas(128, 48, BLACK);
        box(cr, 4, 4, 120, 40, {0.12, 0.13, 0.22});
        font_text(cr, "OK", (128 - font_width("OK", 4, 1)) / 2, 10, 4, 1, DIM_TOP, DIM_LOW, RIM, 0);
        return cr;
    }
    case IMG_GAME_HIGHSCORE: return prompt(190, 32, "HIGH SCORE", 3, GOLD_TOP, GOLD_LOW);
    case IMG_PAUSED: return notice(340, 88, "PAUSED", 8, AQUA_TOP, AQUA_LOW);
    case IMG_GAME_OVER: return notice(440, 84, "GAME OVER", 7, GOLD_TOP, RED_LOW);
    case IMG_PRESS_FIRE: return prompt(260, 32, "PRESS FIRE", 3, GOLD_TOP, GOLD_LOW);
    case IMG_PRESS_ESCAPE: return prompt(300, 32, "PRESS ESCAPE", 3, GOLD_TOP, GOLD_LOW);
    // Deep paints: the wall is mid-bright (relative luminance about 0.31), so
    // each must be far darker to read on it as text does (4.5:1 or more, a
    // relative luminance of 0.03 or less), each keeping its hue.
    case IMG_SPRAY_CYAN: return spray({0.00, 0.19, 0.236}, 0xc1a0c1a0u);
    case IMG_SPRAY_BLACK: return spray({0.05, 0.05, 0.08}, 0xb1acb1acu);
    case IMG_SPRAY_BLUE: return spray({0.066, 0.099, 0.475}, 0xb10eb10eu);
    case IMG_HIGHSCORE_TITLE: return highscore_title();
    case IMG_LETTERS: return letters();
    default: return nullptr;
    }
}
