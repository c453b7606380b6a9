// Pictures of the game screen: backdrop, buckets, bombs, bomber, drops, digits, icon.
#include <cairo.h>
#include <cmath>
#include "images.h"
#include "frame/asset_paths.h"
#include "frame/layout.h"

// The palette of the game screen.
static const Paint OUTLINE = {0.08, 0.06, 0.12};
static const Paint FRAME = {0.10, 0.11, 0.22};
static const Paint FRAME_EDGE = {0.22, 0.24, 0.42};
static const Paint SKY_TOP = {0.38, 0.66, 0.95};
static const Paint SKY_LOW = {0.72, 0.88, 0.98};
static const Paint BRICK = {0.85, 0.50, 0.32};
static const Paint BRICK_DARK = {0.78, 0.43, 0.27};
static const Paint MORTAR = {0.58, 0.33, 0.24};
static const Paint WATER = {0.20, 0.82, 0.92};
static const Paint WATER_LIGHT = {0.72, 0.97, 0.98};
static const Paint STEEL = {0.74, 0.77, 0.84};
static const Paint BOMB = {0.16, 0.16, 0.22};
static const Paint BOMB_SHINE = {0.50, 0.52, 0.62};
static const Paint FUSE = {0.72, 0.60, 0.40};
static const Paint FLAME_Y = {1.00, 0.92, 0.20};
static const Paint FLAME_O = {1.00, 0.55, 0.05};
static const Paint FLAME_R = {0.90, 0.15, 0.05};
static const Paint SKIN = {0.98, 0.78, 0.60};
static const Paint PAVEMENT = {0.33, 0.30, 0.33};
static const Paint PAVEMENT_JOINT = {0.16, 0.14, 0.17};
static const Paint CHEEK = {0.95, 0.55, 0.50};

// Blue buckets for player one, red for player two.
struct BucketPaint { Paint body, light, dark; };
static const BucketPaint BUCKET_BLUE = {{0.20, 0.45, 0.90}, {0.45, 0.70, 1.00}, {0.10, 0.22, 0.55}};
static const BucketPaint BUCKET_RED = {{0.88, 0.18, 0.16}, {1.00, 0.50, 0.40}, {0.52, 0.07, 0.08}};

static void polygon(cairo_t *cr, const double *xy, int n, Paint fill, Paint rim, double rim_w)
{
    cairo_move_to(cr, xy[0], xy[1]);
    for (int i = 1; i < n; i++)
        cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
    cairo_close_path(cr);
    ink(cr, fill);
    if (rim_w > 0) {
        cairo_fill_preserve(cr);
        ink(cr, rim);
        cairo_set_line_width(cr, rim_w);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

static void disc(cairo_t *cr, double cx, double cy, double r, Paint p)
{
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    ink(cr, p);
    cairo_fill(cr);
}

static cairo_t *background()
{
    cairo_t *cr = canvas(640, 480, FRAME);
    // Frame: a lighter inner edge so the playfield reads as a window onto the street.
    box(cr, 28, 36, 583, 415, FRAME_EDGE);   // down to the pavement's foot, row 447, and 3 px below
    // Sky strip rows 39-126, a ramp from deep to pale blue.
    for (int y = 39; y < 127; y++)
        box(cr, 31, y, 577, 1, mix(SKY_TOP, SKY_LOW, (y - 39) / 87.0));
    // A few soft clouds, drawn in pale blue-grey, never white.
    unsigned seed = 0x5eed1234u;
    for (int c = 0; c < 6; c++) {
        int cx = 60 + c * 95 + (int)(pixel_rng_next(&seed) % 40);
        int cy = 58 + (int)(pixel_rng_next(&seed) % 30);
        for (int k = 0; k < 4; k++)
            disc(cr, cx + k * 9 - 14, cy + ((k & 1) ? -4 : 0), 8 + (k & 1) * 3,
                 mix(SKY_LOW, SNOW, 0.5));
    }
    // Wall rows 127-439: bricks 32 x 16 in running bond.
    box(cr, 31, 127, 577, 313, MORTAR);
    for (int row = 0; row * 16 < 313; row++) {
        int y = 127 + row * 16;
        int shift = (row & 1) ? -16 : 0;
        for (int bx = 31 + shift; bx < 608; bx += 32) {
            int x0 = bx < 31 ? 31 : bx + 1;
            int x1 = bx + 31 > 608 ? 608 : bx + 31;
            int h = y + 15 > 440 ? 440 - y - 1 : 14;
            if (x1 <= x0 || h <= 0)
                continue;
            unsigned shade = pixel_rng_next(&seed) % 3;
            Paint b = shade == 0 ? BRICK : shade == 1 ? BRICK_DARK : mix(BRICK, FLAME_O, 0.15);
            box(cr, x0, y + 1, x1 - x0, h, b);
            box(cr, x0, y + 1, x1 - x0, 1, mix(b, SKIN, 0.35));
        }
    }
    // Wall cap: a stone coping along the top, where the bomber walks.
    box(cr, 31, 127, 577, 5, {0.55, 0.52, 0.55});
    box(cr, 31, 127, 577, 1, {0.75, 0.72, 0.74});
    box(cr, 31, 131, 577, 1, {0.30, 0.26, 0.30});
    // The pavement at the wall's foot (rows 440-447), where the lowest bucket and
    // ground explosions stand: kerb stones with a lit top edge, darker than the
    // bricks so it still reads as the frame's edge.
    const int ground = STACK_TOP + STACK_AREA_H;   // the foot of the bucket stack, 448
    box(cr, 31, 440, 577, ground - 440, PAVEMENT);
    box(cr, 31, 440, 577, 1, mix(PAVEMENT, SKIN, 0.35));
    box(cr, 31, ground - 1, 577, 1, OUTLINE);
    for (int x = 31 + 40; x < 608; x += 48)
        box(cr, x, 441, 1, ground - 442, PAVEMENT_JOINT);
    // Score field: a dark panel in the top frame behind the six digit cells.
    box(cr, SCORE_X - 2, SCORE_Y - 1, SCORE_CELLS * SCORE_CELL + 4, SCORE_CELL + 3, FRAME_EDGE);
    box(cr, SCORE_X, SCORE_Y, SCORE_CELLS * SCORE_CELL, SCORE_CELL, {0.04, 0.05, 0.10});
    return cr;
}

// Bucket w wide (64 or 32) with its water leaning by slosh (-1 left, 0 level, 1 right).
static cairo_t *bucket(int w, int slosh, const BucketPaint &p)
{
    cairo_t *cr = canvas(w, 32, TRANSPARENT);
    int in = w / 16;        // taper of each side from rim to base
    // Body: outline, then the pail in three vertical shades.
    double outer[] = {2.0, 9, w - 2.0, 9, w - 2.0 - in, 32, 2.0 + in, 32};
    polygon(cr, outer, 4, OUTLINE, OUTLINE, 0);
    double inner[] = {3.0, 9, w - 3.0, 9, w - 3.0 - in, 30, 3.0 + in, 30};
    polygon(cr, inner, 4, p.body, OUTLINE, 0);
    // Shading and hoops stay inside the body.
    cairo_save(cr);
    cairo_move_to(cr, inner[0], inner[1]);
    for (int k = 1; k < 4; k++)
        cairo_line_to(cr, inner[2 * k], inner[2 * k + 1]);
    cairo_close_path(cr);
    cairo_clip(cr);
    box(cr, 0, 9, 4 + w / 8, 23, p.light);
    box(cr, w - 4 - w / 10, 9, w / 10 + 4, 23, p.dark);
    // Hoops.
    box(cr, 0, 15, w, 2, p.dark);
    box(cr, 0, 24, w, 2, p.dark);
    box(cr, 0, 15, w, 1, OUTLINE);
    box(cr, 0, 24, w, 1, OUTLINE);
    cairo_restore(cr);
    // Handle resting down the front, riveted below the rim.
    cairo_move_to(cr, 5 + in / 2, 11);
    cairo_curve_to(cr, 8, 22, w - 8, 22, w - 5 - in / 2, 11);
    ink(cr, OUTLINE);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    ink(cr, {0.78, 0.78, 0.82});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    box(cr, 3 + in / 2, 10, 3, 3, OUTLINE);
    box(cr, w - 6 - in / 2, 10, 3, 3, OUTLINE);
    // Rim: the back edge (row 6), the water inside (row 7), the front lip (rows 8-10).
    box(cr, 0, 6, w, 5, OUTLINE);
    box(cr, 1, 7, w - 2, 1, WATER);
    box(cr, 1, 9, w - 2, 1, STEEL);
    // Water: a swell rising over the back edge on the leaning side, outlined on top.
    int half = w / 2;
    int crest = half + slosh * (w / 4);
    for (int x = 2; x < w - 2; x++) {
        double dist = fabs(x - crest) / (double)half;
        int top = 6 - (int)lround((slosh ? 5.0 : 1.0) * (1.0 - dist) * (1.0 - dist));
        if (top > 6)
            top = 6;
        box(cr, x, top, 1, 8 - top, WATER);
        box(cr, x, top, 1, 1, (x + slosh * 2) % 6 < 2 ? WATER_LIGHT : mix(WATER, WATER_LIGHT, 0.4));
        if (top < 6)
            box(cr, x, top - 1, 1, 1, OUTLINE);
    }
    // Flung droplets above the swell when the water leans.
    if (slosh) {
        int dx = crest + slosh * (w / 6 + 2);
        // Kept clear of the sides, so the drop is never cut by the sprite's edge.
        dx = dx < 3 ? 3 : dx > w - 5 ? w - 5 : dx;
        box(cr, dx - 1, 0, 4, 4, OUTLINE);
        box(cr, dx, 1, 2, 2, WATER);
        box(cr, dx, 1, 1, 1, WATER_LIGHT);
    }
    return cr;
}

// Bomb with its fuse spark in one of four states (0 a glow, 1-3 flickering flames).
static cairo_t *bomb(int spark)
{
    cairo_t *cr = canvas(32, 32, TRANSPARENT);
    disc(cr, 15, 19, 11, OUTLINE);
    disc(cr, 15, 19, 10, BOMB);
    disc(cr, 11, 15, 3, BOMB_SHINE);
    box(cr, 10, 13, 2, 2, {0.80, 0.82, 0.90});
    box(cr, 12, 6, 8, 4, OUTLINE);
    box(cr, 13, 7, 6, 2, {0.45, 0.45, 0.50});
    // Fuse: a curl from the cap up to the right.
    cairo_move_to(cr, 16, 6);
    cairo_curve_to(cr, 17, 3, 21, 6, 24, 5);
    ink(cr, OUTLINE);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    ink(cr, FUSE);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The flame stays clear of the cell's outer ring, as every sprite here does.
    static const double flames[4][3] = {{2, 0, 0}, {2.5, -1, 0.5}, {2, 1, 0}, {2.5, 0, 0.5}};
    double r = flames[spark][0];
    double cx = 25 + flames[spark][1], cy = 6 + flames[spark][2];
    disc(cr, cx, cy, r + 1, FLAME_R);
    disc(cr, cx, cy, r, FLAME_O);
    disc(cr, cx, cy, r * 0.5, FLAME_Y);
    // Flying sparks, placed differently in every lit frame so the fuse crackles.
    static const int sparks[4][3][2] = {{{0, 0}, {0, 0}, {0, 0}},
                                        {{20, 3}, {29, 8}, {27, 2}},
                                        {{21, 5}, {29, 3}, {23, 2}},
                                        {{20, 4}, {29, 7}, {28, 2}}};
    for (int k = 0; spark && k < 3; k++)
        box(cr, sparks[spark][k][0], sparks[spark][k][1], 1, 1, k == 1 ? FLAME_O : FLAME_Y);
    return cr;
}

// The bomb's outline in every fuse state, grown by a pixel: what a blast drawn
// over the bomb must cover so that none of it shows through.
static void bomb_cover(bool cover[32][32])
{
    bool opaque[32][32] = {};
    for (int spark = 0; spark < 4; spark++) {
        cairo_t *b = draw_game_image(IMG_BOMB0 + spark);
        cairo_surface_t *s = cairo_get_target(b);
        cairo_surface_flush(s);
        const unsigned char *data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                if ((*(const unsigned *)(data + y * stride + 4 * x) & 0xffffff) != 0xffffff)
                    opaque[y][x] = true;
        cairo_destroy(b);
    }
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            cover[y][x] = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < 32 && ny < 32 && opaque[ny][nx])
                        cover[y][x] = true;
                }
        }
    // The cell's corners stay transparent, like every round sprite's.
    cover[0][0] = cover[0][31] = cover[31][0] = cover[31][31] = false;
}

// A blast centred on the bomb (15, 19): a flare over the bomb and its fuse, rays
// out to a round edge inside the cell, a solid core of radius 11.5 and a
// white-hot heart. The cell's outer row and column stay clear all round, so the
// fireball never reads as cut off by its box. The two frames turn the rays by
// half a step.
static cairo_t *explosion(int phase)
{
    cairo_t *cr = canvas(32, 32, TRANSPARENT);
    const double cx = 15.5, cy = 19.5;   // the centre of pixel (15, 19)
    Paint outer = phase ? FLAME_O : FLAME_R;
    bool cover[32][32];
    bomb_cover(cover);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if (cover[y][x])
                box(cr, x, y, 1, 1, outer);
    // Star: tips on a circle about the cell's middle, but never past the inner
    // square of the cell (pixels 1 to 30); valleys on the core.
    double pts[32];
    for (int k = 0; k < 16; k++) {
        double a = k * M_PI / 8 + (phase ? M_PI / 16 : 0);
        double dx = cos(a), dy = sin(a), rad = 12;
        if (k % 2 == 0) {
            double tx = dx > 0 ? (30 - cx) / dx : dx < 0 ? (1 - cx) / dx : 1e9;
            double ty = dy > 0 ? (30 - cy) / dy : dy < 0 ? (1 - cy) / dy : 1e9;
            rad = fmin(fmin(tx, ty), 16.5);
        }
        pts[2 * k] = cx + rad * dx;
        pts[2 * k + 1] = cy + rad * dy;
    }
    polygon(cr, pts, 16, outer, outer, 0);
    // The fuse flares up too, in a fireball of its own over the spark.
    disc(cr, 24.5, 7, 6, outer);
    disc(cr, 24.5, 7, 3.5, phase ? FLAME_Y : FLAME_O);
    disc(cr, cx, cy, 11.5, phase ? FLAME_Y : FLAME_O);
    disc(cr, cx, cy, 8, phase ? Paint{1.0, 0.98, 0.70} : FLAME_Y);
    disc(cr, cx, cy, 3.5, {1.0, 0.98, 0.70});
    // Clear the outer ring whatever reached it, then rim the whole shape with
    // the dark outline, inside its own edge.
    for (int k = 0; k < 32; k++) {
        box(cr, k, 0, 1, 1, TRANSPARENT);
        box(cr, k, 31, 1, 1, TRANSPARENT);
        box(cr, 0, k, 1, 1, TRANSPARENT);
        box(cr, 31, k, 1, 1, TRANSPARENT);
    }
    cairo_surface_t *s = cairo_get_target(cr);
    cairo_surface_flush(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    bool clear[32][32];
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            clear[y][x] = (*(const unsigned *)(data + y * stride + 4 * x) & 0xffffff) == 0xffffff;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            bool edge = !clear[y][x] && (x == 0 || y == 0 || x == 31 || y == 31 || clear[y][x - 1] ||
                                         clear[y][x + 1] || clear[y - 1][x] || clear[y + 1][x]);
            if (edge)
                box(cr, x, y, 1, 1, OUTLINE);
        }
    return cr;
}

enum Face { SAD, HAPPY, AMAZED };

static const Paint SHIRT_RED = {0.86, 0.20, 0.22};
static const Paint SHIRT_CREAM = {0.98, 0.90, 0.76};
static const Paint TROUSERS = {0.20, 0.24, 0.48};
static const Paint EYE_WHITE = {0.96, 0.95, 0.90};

// An arm from the shoulder at (x, 33): down by the side, or raised beside the head.
static void arm(cairo_t *cr, int x, bool raised)
{
    if (raised) {
        box(cr, x, 17, 5, 17, OUTLINE);
        box(cr, x + 1, 22, 3, 11, SHIRT_CREAM);
        box(cr, x + 1, 25, 3, 2, SHIRT_RED);
        box(cr, x + 1, 29, 3, 2, SHIRT_RED);
        box(cr, x + 1, 18, 3, 3, SKIN);
    } else {
        box(cr, x, 33, 5, 17, OUTLINE);
        box(cr, x + 1, 34, 3, 12, SHIRT_CREAM);
        box(cr, x + 1, 37, 3, 2, SHIRT_RED);
        box(cr, x + 1, 41, 3, 2, SHIRT_RED);
        box(cr, x + 1, 46, 3, 3, SKIN);
    }
}

// An eye 4 x 4 at (x, y); the pupil sits at (px, py) inside it.
static void eye(cairo_t *cr, int x, int y, int px, int py)
{
    box(cr, x - 1, y - 1, 6, 6, OUTLINE);
    box(cr, x, y, 4, 4, EYE_WHITE);
    box(cr, x + px, y + py, 2, 2, OUTLINE);
}

static cairo_t *bomber(Face face)
{
    cairo_t *cr = canvas(32, 64, TRANSPARENT);
    // Legs and shoes: the soles end on row 60, on the wall top at screen row 127.
    box(cr, 9, 49, 6, 9, OUTLINE);
    box(cr, 17, 49, 6, 9, OUTLINE);
    box(cr, 10, 49, 4, 8, TROUSERS);
    box(cr, 18, 49, 4, 8, TROUSERS);
    box(cr, 6, 56, 9, 5, OUTLINE);
    box(cr, 17, 56, 9, 5, OUTLINE);
    box(cr, 7, 57, 5, 2, {0.40, 0.30, 0.25});
    box(cr, 20, 57, 5, 2, {0.40, 0.30, 0.25});
    // Striped jumper.
    box(cr, 6, 31, 20, 20, OUTLINE);
    for (int y = 32; y < 50; y++)
        box(cr, 7, y, 18, 1, ((y - 32) / 3) & 1 ? SHIRT_RED : SHIRT_CREAM);
    // Arms: thrown up in amazement, else down by the sides.
    arm(cr, 2, face == AMAZED);
    arm(cr, 25, face == AMAZED);
    // Head.
    disc(cr, 16, 20, 11, OUTLINE);
    disc(cr, 16, 20, 10, SKIN);
    // Bowler hat: a dome with a band and a brim.
    disc(cr, 16, 9, 8, OUTLINE);
    box(cr, 4, 9, 24, 4, OUTLINE);
    disc(cr, 16, 9, 7, {0.22, 0.20, 0.26});
    box(cr, 5, 10, 22, 2, {0.22, 0.20, 0.26});
    box(cr, 9, 7, 14, 2, SHIRT_RED);
    box(cr, 12, 3, 3, 2, {0.45, 0.42, 0.50});
    if (face == SAD) {
        // Worried brows, eyes looking down, a frown and a tear.
        box(cr, 8, 14, 2, 1, OUTLINE); box(cr, 10, 13, 3, 1, OUTLINE);
        box(cr, 22, 14, 2, 1, OUTLINE); box(cr, 19, 13, 3, 1, OUTLINE);
        box(cr, 10, 17, 2, 3, OUTLINE);
        box(cr, 20, 17, 2, 3, OUTLINE);
        box(cr, 13, 24, 6, 1, OUTLINE); box(cr, 11, 25, 2, 1, OUTLINE); box(cr, 19, 25, 2, 1, OUTLINE);
        box(cr, 10, 26, 1, 2, OUTLINE); box(cr, 21, 26, 1, 2, OUTLINE);
        box(cr, 8, 22, 2, 3, {0.20, 0.55, 0.95}); box(cr, 8, 22, 1, 1, WATER_LIGHT);
    } else if (face == HAPPY) {
        // Eyes closed in a grin (upturned arcs), rosy cheeks, a wide open smile.
        box(cr, 9, 17, 1, 2, OUTLINE); box(cr, 10, 16, 2, 1, OUTLINE); box(cr, 12, 17, 1, 2, OUTLINE);
        box(cr, 19, 17, 1, 2, OUTLINE); box(cr, 20, 16, 2, 1, OUTLINE); box(cr, 22, 17, 1, 2, OUTLINE);
        box(cr, 6, 21, 3, 2, CHEEK); box(cr, 23, 21, 3, 2, CHEEK);
        box(cr, 10, 22, 12, 1, OUTLINE);
        box(cr, 10, 23, 12, 3, OUTLINE);
        box(cr, 11, 23, 10, 1, EYE_WHITE);
        box(cr, 12, 24, 8, 1, {0.80, 0.20, 0.25});
        box(cr, 12, 26, 8, 1, OUTLINE);
    } else {
        // Brows high, eyes wide, mouth a round O.
        box(cr, 8, 12, 4, 1, OUTLINE); box(cr, 20, 12, 4, 1, OUTLINE);
        eye(cr, 9, 15, 1, 1);
        eye(cr, 19, 15, 1, 1);
        box(cr, 13, 22, 6, 7, OUTLINE); box(cr, 14, 23, 4, 5, {0.55, 0.10, 0.15});
        box(cr, 12, 23, 1, 5, OUTLINE); box(cr, 19, 23, 1, 5, OUTLINE);
    }
    return cr;
}

// Drop falling down, as pixel rows (8 wide): 1 outline, 2 water, 3 light. Straight
// and diagonal drops are the same teardrop, round head first, tail behind.
static const char *const drop_down[8] = {
    "...11...",
    "...11...",
    "..1221..",
    "..1321..",
    ".123221.",
    ".122221.",
    "..1221..",
    "...11...",
};
static const char *const drop_down_right[8] = {
    "........",
    ".11.....",
    ".1211...",
    ".13221..",
    "..12221.",
    "..12221.",
    "...1221.",
    "....111.",
};

// dir 0 up, then clockwise in steps of 45 degrees.
static cairo_t *drop(int dir)
{
    cairo_t *cr = canvas(8, 8, TRANSPARENT);
    const char *const *art = (dir & 1) ? drop_down_right : drop_down;
    // Quarter turns that bring the drawn shape (down or down-right) to dir.
    int turns = (dir & 1) ? ((dir - 3) / 2 + 4) % 4 : ((dir - 4) / 2 + 4) % 4;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int sx = x, sy = y;
            for (int t = 0; t < turns; t++) {
                int nx = sy, ny = 7 - sx;
                sx = nx;
                sy = ny;
            }
            char c = art[sy][sx];
            if (c == '.')
                continue;
            box(cr, x, y, 1, 1, c == '1' ? Paint{0.05, 0.20, 0.50} : c == '2' ? WATER : WATER_LIGHT);
        }
    return cr;
}

static cairo_t *digit(int d, bool red)
{
    cairo_t *cr = canvas(32, 32, TRANSPARENT);
    char s[2] = {(char)('0' + d), 0};
    Paint top = red ? Paint{1.0, 0.55, 0.45} : Paint{1.0, 0.95, 0.45};
    Paint bottom = red ? Paint{0.85, 0.10, 0.10} : Paint{1.0, 0.55, 0.05};
    font_text(cr, s, 6, 2, 4, 0, top, bottom, OUTLINE, 2);
    return cr;
}

cairo_t *draw_icon(int px, bool alpha)
{
    cairo_surface_t *s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, px, px);
    cairo_t *cr = cairo_create(s);
    cairo_surface_destroy(s);
    double k = px / 32.0;
    cairo_scale(cr, k, k);
    if (!alpha) {
        ink(cr, FRAME);
        cairo_paint(cr);
    }
    // A rounded sky tile keeps the dark bomb visible on dark and light panels alike.
    double r = 6;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 32 - r - 0.5, r + 0.5, r, -M_PI / 2, 0);
    cairo_arc(cr, 32 - r - 0.5, 32 - r - 0.5, r, 0, M_PI / 2);
    cairo_arc(cr, r + 0.5, 32 - r - 0.5, r, M_PI / 2, M_PI);
    cairo_arc(cr, r + 0.5, r + 0.5, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_pattern_t *sky = cairo_pattern_create_linear(0, 0, 0, 32);
    cairo_pattern_add_color_stop_rgb(sky, 0, SKY_TOP.r, SKY_TOP.g, SKY_TOP.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, SKY_LOW.r, SKY_LOW.g, SKY_LOW.b);
    cairo_set_source(cr, sky);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    ink(cr, OUTLINE);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // A lit bomb above a bucket of water.
    cairo_arc(cr, 16, 15, 11, 0, 2 * M_PI);
    ink(cr, OUTLINE);
    cairo_fill(cr);
    cairo_arc(cr, 16, 15, 10, 0, 2 * M_PI);
    ink(cr, BOMB);
    cairo_fill(cr);
    cairo_arc(cr, 12, 11, 3, 0, 2 * M_PI);
    ink(cr, BOMB_SHINE);
    cairo_fill(cr);
    cairo_move_to(cr, 20, 6);
    cairo_curve_to(cr, 22, 1, 26, 4, 28, 2);
    ink(cr, FUSE);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, 28, 3, 3, 0, 2 * M_PI);
    ink(cr, FLAME_O);
    cairo_fill(cr);
    cairo_arc(cr, 28, 3, 1.5, 0, 2 * M_PI);
    ink(cr, FLAME_Y);
    cairo_fill(cr);
    double b[] = {5, 22, 27, 22, 24, 31, 8, 31};
    polygon(cr, b, 4, BUCKET_BLUE.body, OUTLINE, 1.5);
    cairo_rectangle(cr, 6, 23, 20, 2);
    ink(cr, WATER);
    cairo_fill(cr);
    return cr;
}

cairo_t *draw_game_image(int index)
{
    switch (index) {
    case IMG_BACKGROUND: return background();
    case IMG_BUCKET1: case IMG_BUCKET2: case IMG_BUCKET3:
        return bucket(64, index - IMG_BUCKET2, BUCKET_BLUE);
    case IMG_BUCKET1_RED: case IMG_BUCKET2_RED: case IMG_BUCKET3_RED:
        return bucket(64, index - IMG_BUCKET2_RED, BUCKET_RED);
    case IMG_SMALL_BUCKET1: case IMG_SMALL_BUCKET2: case IMG_SMALL_BUCKET3:
        return bucket(32, index - IMG_SMALL_BUCKET2, BUCKET_BLUE);
    case IMG_SMALL_BUCKET1_RED: case IMG_SMALL_BUCKET2_RED: case IMG_SMALL_BUCKET3_RED:
        return bucket(32, index - IMG_SMALL_BUCKET2_RED, BUCKET_RED);
    case IMG_BOMB0: case IMG_BOMB1: case IMG_BOMB2: case IMG_BOMB3:
        return bomb(index - IMG_BOMB0);
    case IMG_EXPLOSION1: case IMG_EXPLOSION2:
        return explosion(index - IMG_EXPLOSION1);
    case IMG_BOMBER_SAD: return bomber(SAD);
    case IMG_BOMBER_HAPPY: return bomber(HAPPY);
    case IMG_BOMBER_AMAZED: return bomber(AMAZED);
    default: break;
    }
    if (index >= IMG_DROP_UP && index <= IMG_DROP_LEFT_UP)
        return drop(index - IMG_DROP_UP);
    if (index >= IMG_NUMBER_0 && index <= IMG_NUMBER_9_RED)
        return digit((index - IMG_NUMBER_0) % 10, index >= IMG_NUMBER_0_RED);
    return nullptr;
}
