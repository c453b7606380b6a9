// Review pictures: a contact sheet of every image and mock-ups of the main screens,
// composed from the files in root/data at the positions the game draws them.
#include <cairo.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "assetgen.h"
#include "files.h"
#include "frame/asset_paths.h"
#include "frame/layout.h"
#include "images.h"

// Everything drawn here comes from this array, which holds one surface per image id. write_review
// fills it, and the drawing and measuring helpers index it without a null test, so no picture may
// be started until every slot has loaded. Each picture then takes the same path: screen_canvas
// makes a surface with its context, the helpers paint on it from back to front, and finish writes
// the PNG and releases both. The 0 or 1 from each finish is summed into write_review's result.
// Many ids are computed by adding to a first id, so these pictures depend on the order of the
// image list.
static cairo_surface_t *pictures[IMG_COUNT];

// Loads a PNG and turns its white pixels transparent, as the game's colour key does.
static cairo_surface_t *load_keyed(const std::string &file)
{
    // Cairo reports a failed read through the status of the surface it returns, not by a null
    // pointer. The error surface still has to be destroyed.
    cairo_surface_t *src = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(src);
        return nullptr;
    }
    int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    // The copy forces 32 bits per pixel with alpha, whatever format the PNG loaded as; the pixel
    // loop below relies on that layout.
    cairo_surface_t *out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t *cr = cairo_create(out);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(src);
    // Drawing must be finished before the pixels are touched directly, and
    // cairo_surface_mark_dirty afterwards tells cairo that they changed.
    cairo_surface_flush(out);
    unsigned char *data = cairo_image_surface_get_data(out);
    int stride = cairo_image_surface_get_stride(out);
    for (int y = 0; y < h; y++) {
        // The stride is in bytes and may exceed w * 4, so the row is found on the byte pointer
        // before the cast.
        unsigned *row = (unsigned *)(data + y * stride);
        // Only opaque pure white matches: 0xfffefefe stays visible. Zero is fully transparent in
        // cairo's premultiplied format.
        for (int x = 0; x < w; x++)
            if (row[x] == 0xffffffffu)
                row[x] = 0;
    }
    cairo_surface_mark_dirty(out);
    return out;
}

static int iw(int i) { return cairo_image_surface_get_width(pictures[i]); }
static int ih(int i) { return cairo_image_surface_get_height(pictures[i]); }

static void put(cairo_t *cr, int i, int x, int y)
{
    cairo_set_source_surface(cr, pictures[i], x, y);
    cairo_paint(cr);
}

// Copies the source rectangle (sx, sy, w, h) of image i to (x, y).
static void put_part(cairo_t *cr, int i, int sx, int sy, int w, int h, int x, int y)
{
    // A clip can only shrink within one saved state. Without the save and restore, the next part
    // would be cut to its overlap with this one.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // The whole image is shifted so that its column sx falls on x: with x = 100 and sx = 10 its
    // left edge lies at 90, and the clip hides the rest.
    cairo_set_source_surface(cr, pictures[i], x - sx, y - sy);
    cairo_paint(cr);
    cairo_restore(cr);
}

static void fill(cairo_t *cr, int x, int y, int w, int h, double r, double g, double b)
{
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// Takes over cr, which must not be used afterwards, and returns 1 if the file could not be
// written, else 0.
static int finish(cairo_t *cr, const std::string &dir, const char *name)
{
    std::string file = dir + "/" + name;
    int bad = cairo_surface_write_to_png(cairo_get_target(cr), file.c_str()) != CAIRO_STATUS_SUCCESS;
    if (bad)
        fprintf(stderr, "assetgen: cannot write %s\n", file.c_str());
    // The surface has two references, one from its creation in screen_canvas and one held by the
    // context. This drops the first while the context can still name its target; cairo_destroy
    // drops the second.
    cairo_surface_destroy(cairo_get_target(cr));
    cairo_destroy(cr);
    return bad;
}

static cairo_t *screen_canvas(int w, int h)
{
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t *cr = cairo_create(s);
    fill(cr, 0, 0, w, h, 0, 0, 0);
    return cr;
}

// Works in two passes, because the sheet's height is known only once every image has a place.
static int contact_sheet(const std::string &dir)
{
    // Shelves of images left to right, wrapping at 1460 px.
    const int sheet_w = 1460, pad = 6;
    int x = pad, y = pad, shelf = 0;
    int pos[IMG_COUNT][2];
    for (int i = 0; i < IMG_COUNT; i++) {
        int w = iw(i), h = ih(i);
        // With images 640 wide, x runs 6, 652, 1298; a third would need 1944, so it wraps. If the
        // shelf was 480 high, the next one starts at y = 6 + 480 + 6 = 492.
        if (x + w + pad > sheet_w) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        pos[i][0] = x;
        pos[i][1] = y;
        x += w + pad;
        if (h > shelf)
            shelf = h;
    }
    // The last shelf never wrapped, so its height is not yet in y and is added here.
    cairo_t *cr = screen_canvas(sheet_w, y + shelf + pad);
    fill(cr, 0, 0, sheet_w, y + shelf + pad, 0.5, 0.5, 0.5);
    for (int i = 0; i < IMG_COUNT; i++)
        put(cr, i, pos[i][0], pos[i][1]);
    return finish(cr, dir, "contact-sheet.png");
}

static int mock_title(const std::string &dir)
{
    cairo_t *cr = screen_canvas(SCREEN_W, SCREEN_H);
    put(cr, IMG_TITLE, 0, 0);
    int total = 0, widest = 0;
    for (int k = 0; k < 6; k++) {
        total += ih(IMG_TITLE_ONE_PLAYER + 2 * k);
        if (iw(IMG_TITLE_ONE_PLAYER + 2 * k) > widest)
            widest = iw(IMG_TITLE_ONE_PLAYER + 2 * k);
    }
    // The menu box is centred on the screen's width, not its height, as the game has it.
    int y = (SCREEN_W - total) / 2 + 2;
    for (int k = 0; k < 6; k++) {
        int on = IMG_TITLE_ONE_PLAYER + 2 * k;
        // The entries' images come in consecutive pairs. The second entry shows the first of its
        // pair and the others show the second, while centring and spacing use the first one's
        // size.
        put(cr, k == 1 ? on : on + 1, (SCREEN_W - iw(on)) / 2, y);
        y += ih(on);
    }
    return finish(cr, dir, "mock-title.png");
}

static void meter(cairo_t *cr, int column, int volume, bool lit)
{
    int w = iw(IMG_OPT_0PERCENT);
    // The right column leaves room for nine cells, so volume 8, which draws cells 0 to 8, ends
    // exactly at the screen's edge.
    int x0 = column == 0 ? OPTIONS_LEFT_X : SCREEN_W - 9 * w;
    // Two neighbouring cells share an image: cells 0 and 1 use id 30, 2 and 3 use 32, up to 38 for
    // cell 8. A lit meter uses the id one lower, 29 to 37.
    for (int i = 0; i <= volume; i++)
        put(cr, 30 + 2 * (i / 2) - (lit ? 1 : 0), x0 + i * w, OPTIONS_VOLUME_Y);
}

static int mock_options(const std::string &dir)
{
    cairo_t *cr = screen_canvas(SCREEN_W, SCREEN_H);
    const int left = OPTIONS_LEFT_X;
    auto right = [](int i) { return SCREEN_W - iw(i); };
    put(cr, IMG_OPTIONS_TITLE, (SCREEN_W - iw(IMG_OPTIONS_TITLE)) / 2, 0);
    put(cr, IMG_OPT_DETAIL, 0, OPTIONS_DETAIL_Y);
    put(cr, IMG_OPT_NORMAL_OFF, right(IMG_OPT_NORMAL_OFF), OPTIONS_DETAIL_Y);
    // Subtracting the image's own height rests its bottom edge on the row below; the effects and
    // music labels are placed the same way.
    put(cr, IMG_OPT_PLAYER_ONE, left, OPTIONS_DIFFICULTY_Y - ih(IMG_OPT_PLAYER_ONE));
    put(cr, IMG_OPT_PLAYER_TWO, right(IMG_OPT_PLAYER_TWO), OPTIONS_DIFFICULTY_Y - ih(IMG_OPT_PLAYER_TWO));
    put(cr, IMG_OPT_DIFFICULTY, 0, OPTIONS_DIFFICULTY_Y);
    put(cr, IMG_OPT_HARD, left, OPTIONS_DIFFICULTY_Y);
    put(cr, IMG_OPT_NORMAL_OFF, right(IMG_OPT_NORMAL_OFF), OPTIONS_DIFFICULTY_Y);
    put(cr, IMG_OPT_EFFECTS, left, OPTIONS_VOLUME_Y - ih(IMG_OPT_EFFECTS));
    put(cr, IMG_OPT_MUSIC, right(IMG_OPT_MUSIC), OPTIONS_VOLUME_Y - ih(IMG_OPT_MUSIC));
    put(cr, IMG_OPT_VOLUME, 0, OPTIONS_VOLUME_Y);
    meter(cr, 0, 5, false);
    meter(cr, 1, 8, true);
    put(cr, IMG_OPT_OK_OFF, (SCREEN_W - iw(IMG_OPT_OK)) / 2, SCREEN_H - ih(IMG_OPT_OK));
    return finish(cr, dir, "mock-options.png");
}

static void score_field(cairo_t *cr, int value, int player)
{
    // The value must not be negative, since a minus sign would pick an image three before digit 0.
    // If it has more digits than SCORE_CELLS, only the leading ones are drawn.
    char digits[SCORE_CELLS + 2];
    snprintf(digits, sizeof digits, "%0*d", (int)SCORE_CELLS, value);
    // Each player has ten digit images in a row: a 4 is IMG_NUMBER_0 + 4 for player 0 and + 14 for
    // player 1.
    for (int p = 0; p < SCORE_CELLS; p++)
        put(cr, IMG_NUMBER_0 + (digits[p] - '0') + 10 * player, SCORE_X + SCORE_CELL * p, SCORE_Y);
}

static int mock_game(const std::string &dir, bool red, const char *name)
{
    cairo_t *cr = screen_canvas(SCREEN_W, SCREEN_H);
    put(cr, IMG_BACKGROUND, 0, 0);
    int player = red ? 1 : 0;
    score_field(cr, red ? 10240 : 1234, player);
    put(cr, IMG_GAME_HIGHSCORE, SCORE_X - iw(IMG_GAME_HIGHSCORE), SCORE_Y);
    put(cr, red ? IMG_BOMBER_AMAZED : IMG_BOMBER_SAD, 300, BOMBER_Y);
    if (!red)
        put(cr, IMG_BOMB0, 300, BOMBER_Y + BOMBER_H - BOMB_SIZE);   // held in the bomber's hands
    else
        put(cr, IMG_BOMBER_HAPPY, 120, BOMBER_Y);
    static const int falling[][2] = {{260, 170}, {330, 240}, {200, 300}, {420, 140}};
    for (int k = 0; k < 4; k++)
        put(cr, IMG_BOMB0 + k, falling[k][0], falling[k][1]);
    int bx = red ? 380 : 180;
    int bucket = red ? IMG_SMALL_BUCKET1_RED : IMG_BUCKET1;
    for (int i = 0; i < 3; i++)
        put(cr, bucket + (i % 3), bx, STACK_TOP + ROW_HEIGHT * i);
    // A splash: drops thrown from the top bucket's rim.
    static const int splash[8][3] = {{IMG_DROP_UP, 0, -26}, {IMG_DROP_RIGHT_UP, 18, -18},
        {IMG_DROP_RIGHT, 26, -4}, {IMG_DROP_RIGHT_DOWN, 20, 8}, {IMG_DROP_DOWN, 2, 12},
        {IMG_DROP_LEFT_DOWN, -18, 8}, {IMG_DROP_LEFT, -26, -4}, {IMG_DROP_LEFT_UP, -18, -18}};
    // Offsets are taken from a point 28 right of the stack's left edge and 12 above its top. With
    // bx = 180, IMG_DROP_RIGHT lands at x = 180 + 28 + 26 = 234, y = STACK_TOP - 16.
    for (const auto &d : splash)
        put(cr, d[0], bx + 28 + d[1], STACK_TOP - 12 + d[2]);
    if (red) {
        // One blast in the air, over a bomb, and one on the ground.
        put(cr, IMG_BOMB2, 460, 300);
        put(cr, IMG_EXPLOSION1, 460, 300);
        put(cr, IMG_EXPLOSION2, 520, GROUND_Y);
        // The messages are painted last so that nothing covers them.
        put(cr, IMG_GAME_OVER, (SCREEN_W - iw(IMG_GAME_OVER)) / 2, (SCREEN_H - ih(IMG_GAME_OVER)) / 2);
        put(cr, IMG_PRESS_ESCAPE, (SCREEN_W - iw(IMG_PRESS_ESCAPE)) / 2, SCREEN_H - ih(IMG_PRESS_ESCAPE));
    } else {
        put(cr, IMG_PRESS_FIRE, (SCREEN_W - iw(IMG_PRESS_FIRE)) / 2, SCREEN_H - ih(IMG_PRESS_FIRE));
    }
    return finish(cr, dir, name);
}

static int mock_paused(const std::string &dir)
{
    cairo_t *cr = screen_canvas(SCREEN_W, SCREEN_H);
    // The plain backdrop's sky band and field, in the colours the game paints.
    fill(cr, 31, 39, 577, 88, 165 / 255.0, 165 / 255.0, 165 / 255.0);
    // The field starts where the sky ends, 39 + 88 = 127, and runs to 440. Outside the two bands
    // the canvas stays black.
    fill(cr, 31, 127, 577, 313, 74 / 255.0, 115 / 255.0, 24 / 255.0);
    score_field(cr, 870, 0);
    put(cr, IMG_BOMBER_HAPPY, 400, BOMBER_Y);
    put(cr, IMG_BOMB2, 380, 260);
    for (int i = 0; i < 2; i++)
        put(cr, IMG_BUCKET2 + i, 300, STACK_TOP + ROW_HEIGHT * i);
    put(cr, IMG_PAUSED, (SCREEN_W - iw(IMG_PAUSED)) / 2, (SCREEN_H - ih(IMG_PAUSED)) / 2);
    return finish(cr, dir, "mock-paused-plain.png");
}

// Sprays text the way the lettering does: 4 x 4 patches of the paint stamped along
// every lit pixel of our pixel font (close enough to judge colour on the wall).
static void spray_text(cairo_t *cr, const char *text, int y, int paint, int scale, unsigned *seed)
{
    int n = (int)strlen(text);
    // A character takes six columns, five of glyph and one of gap, so "10250" at scale 7 is 5 * 42
    // = 210 px wide.
    int cx = (SCREEN_W - n * 6 * scale) / 2;
    int pw = iw(paint), ph = ih(paint);
    // The advance sits in the loop header so that a character without a glyph still leaves its
    // space.
    for (int i = 0; i < n; i++, cx += 6 * scale) {
        const unsigned char *rows = font_glyph(text[i]);
        if (!rows)
            continue;
        for (int r = 0; r < 7; r++)
            for (int c = 0; c < 5; c++) {
                // Bit 4 is the leftmost column: c = 0 tests 0x10 and c = 4 tests 0x01.
                if (!(rows[r] & (0x10 >> c)))
                    continue;
                // Each lit pixel gets scale stamps, each moved by 0 to scale - 1 both ways. A
                // patch is 4 px wide, so it can reach 3 px past the pixel's square, which roughens
                // the edges.
                for (int k = 0; k < scale; k++) {
                    int x = cx + c * scale + (int)(pixel_rng_next(seed) % scale);
                    int yy = y + r * scale + (int)(pixel_rng_next(seed) % scale);
                    // The offsets keep the 4 x 4 patch inside the paint image, which must be more
                    // than 4 px wide and high, or the modulo has no valid divisor.
                    put_part(cr, paint, (int)(pixel_rng_next(seed) % (pw - 4)), (int)(pixel_rng_next(seed) % (ph - 4)),
                             4, 4, x, yy);
                    // About one stamp in ten drips. The loop draws a new limit of 5 to 14 before
                    // every step, so a drip is at least 4 and at most 13 steps long, and longer
                    // ones grow rarer.
                    if (pixel_rng_next(seed) % 10 == 0)
                        for (int d = 1; d < 5 + (int)(pixel_rng_next(seed) % 10); d++)
                            put_part(cr, paint, 2, 2, 2, 2, x, yy + d);
                }
            }
    }
}

static int mock_highscore(const std::string &dir)
{
    cairo_t *cr = screen_canvas(SCREEN_W, SCREEN_H);
    put(cr, IMG_BACKGROUND, 0, 0);
    // One seed runs through all three calls, so changing the first text also changes the spray of
    // the later ones.
    unsigned seed = 12345;
    spray_text(cr, "HIGH SCORE", SPRAY_TITLE_Y, IMG_SPRAY_CYAN, 5, &seed);
    spray_text(cr, "CAPTAIN FUSE", SPRAY_NAME_Y, IMG_SPRAY_BLACK, 7, &seed);
    spray_text(cr, "10250", SPRAY_SCORE_Y, IMG_SPRAY_BLUE, 7, &seed);
    // The bomber risen behind the wall.
    put_part(cr, IMG_BOMBER_AMAZED, 0, 0, BOMBER_W, BOMBER_H, RISE_X, BOMBER_Y);
    return finish(cr, dir, "mock-highscore.png");
}

// Every sprite of 64 px or less, enlarged six times on grey, to judge single pixels.
static int zoom_sheet(const std::string &dir)
{
    const int z = 6, sheet_w = 1460, pad = 8;
    int x = pad, y = pad, shelf = 0;
    int pos[IMG_COUNT][2];
    for (int i = 0; i < IMG_COUNT; i++) {
        // Marks a sprite left out of the sheet; real positions start at pad, so they are never
        // negative.
        pos[i][0] = -1;
        if (iw(i) > 64 || ih(i) > 64)
            continue;
        // The layout works in enlarged pixels: a 64 px sprite takes 384, so three fit on a shelf.
        if (x + iw(i) * z + pad > sheet_w) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        pos[i][0] = x;
        pos[i][1] = y;
        x += iw(i) * z + pad;
        if (ih(i) * z > shelf)
            shelf = ih(i) * z;
    }
    cairo_t *cr = screen_canvas(sheet_w, y + shelf + pad);
    fill(cr, 0, 0, sheet_w, y + shelf + pad, 0.5, 0.5, 0.5);
    for (int i = 0; i < IMG_COUNT; i++) {
        if (pos[i][0] < 0)
            continue;
        cairo_save(cr);
        // The translation must come before the scale, or the position itself would be multiplied
        // by six.
        cairo_translate(cr, pos[i][0], pos[i][1]);
        cairo_scale(cr, z, z);
        cairo_set_source_surface(cr, pictures[i], 0, 0);
        // The filter belongs to the source pattern, so it has to be set after
        // cairo_set_source_surface, which installs a new one. Nearest keeps each pixel a sharp
        // square instead of blending it.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    return finish(cr, dir, "zoom-sprites.png");
}

static int mock_nameentry(const std::string &dir)
{
    cairo_t *cr = screen_canvas(SCREEN_W, SCREEN_H);
    put(cr, IMG_HIGHSCORE_TITLE, 0, 0);
    const char *name = "CAPTAIN FUSEA";
    int n = (int)strlen(name), W = iw(IMG_LETTERS), c = W / 36;
    for (int i = 0; i < n; i++) {
        if (name[i] == ' ')
            continue;
        // The strip holds 36 glyphs, digits before letters: '0' is 0, 'A' is 10, 'Z' is 35. Only
        // digits, capitals and spaces may appear in the name.
        int k = name[i] >= 'A' ? 10 + name[i] - 'A' : name[i] - '0';
        // Multiplying before dividing keeps rounding from adding up: for a strip 650 wide, glyph
        // 35 starts at 631, where 35 * 18 would give 630.
        put_part(cr, IMG_LETTERS, k * W / 36, 0, c, ih(IMG_LETTERS), (SCREEN_W - n * c) / 2 + i * W / 36, NAME_Y);
    }
    return finish(cr, dir, "mock-nameentry.png");
}

static int mock_loading(const std::string &dir)
{
    cairo_t *cr = screen_canvas(SCREEN_W, SCREEN_H);
    int w = iw(IMG_LOADING), h = ih(IMG_LOADING);
    put(cr, IMG_LOADING, (SCREEN_W - w) / 2, (SCREEN_H - h) / 2);
    // Draws the bar at each of the first 70 loading steps, directly below the picture. At the full
    // count of images and sounds it would touch the right edge.
    for (int s = 1; s <= 70; s++)
        put(cr, IMG_BAR, (SCREEN_W - iw(IMG_BAR)) * s / (IMG_COUNT + SND_COUNT), (SCREEN_H - h) / 2 + h);
    return finish(cr, dir, "mock-loading.png");
}

// Returns 0 when every picture was written, else the number of unreadable images or, if all
// loaded, of unwritten pictures.
int write_review(const std::string &root, const std::string &dir)
{
    make_parent_dirs(dir + "/");
    int failed = 0;
    // Goes on after a failure so that one run names every unreadable image.
    for (int i = 0; i < IMG_COUNT; i++) {
        pictures[i] = load_keyed(root + "/" + image_names[i]);
        if (!pictures[i]) {
            fprintf(stderr, "assetgen: review cannot read %s\n", image_names[i]);
            failed++;
        }
    }
    // A single missing image stops all drawing, since the helpers would pass its null surface to
    // cairo.
    if (!failed)
        failed = contact_sheet(dir) + mock_title(dir) + mock_options(dir) +
                 mock_game(dir, false, "mock-game.png") + mock_game(dir, true, "mock-game-over.png") +
                 mock_paused(dir) + mock_highscore(dir) + zoom_sheet(dir) + mock_nameentry(dir) + mock_loading(dir);
    // Runs after failures too, so slots that never loaded are skipped.
    for (int i = 0; i < IMG_COUNT; i++)
        if (pictures[i])
            cairo_surface_destroy(pictures[i]);
    return failed;
}
