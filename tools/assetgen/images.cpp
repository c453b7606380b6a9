// Writes every picture of the game at the paths of the shared image table.
#include <cairo.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "assetgen.h"
#include "files.h"
#include "images.h"
#include "frame/asset_paths.h"

// Draws the game's pictures with cairo and writes them as PNG files. For each distinct name in the
// image table, write_images() gets a finished drawing from draw_image() and hands it to
// save_png(), which stores and frees it; the icons take the same last step. The drawing starts on
// a context like the one made here, filled with bg and with antialiasing off, so that shapes keep
// hard edges and exact colours. stamp_image() relies on exact colours, as it treats pure white as
// see-through.
cairo_t *canvas(int w, int h, Paint bg)
{
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t *cr = cairo_create(s);
    // The context holds its own reference, so destroying it later frees the surface too.
    cairo_surface_destroy(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    ink(cr, bg);
    cairo_paint(cr);
    return cr;
}

void ink(cairo_t *cr, Paint p)
{
    cairo_set_source_rgb(cr, p.r, p.g, p.b);
}

void box(cairo_t *cr, int x, int y, int w, int h, Paint p)
{
    ink(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

Paint mix(Paint a, Paint b, double t)
{
    // A t of 0 gives a and 1 gives b; values outside that range are not clamped.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

unsigned pixel_rng_next(unsigned *state)
{
    // The state must not start at 0, which these shifts would keep at 0 for ever. A state of 1
    // gives 270369 next, and equal seeds give equal pictures.
    unsigned v = *state;
    v ^= v << 13;
    v ^= v >> 17;
    v ^= v << 5;
    *state = v;
    return v;
}

int save_png(cairo_t *cr, const std::string &root, const std::string &path)
{
    std::string file = root + "/" + path;
    cairo_surface_t *s = cairo_get_target(cr);
    cairo_surface_flush(s);
    int bad = make_parent_dirs(file);
    if (!bad && cairo_surface_write_to_png(s, file.c_str()) != CAIRO_STATUS_SUCCESS)
        bad = 1;
    if (bad)
        fprintf(stderr, "assetgen: cannot write %s\n", file.c_str());
    // The context is used up even when writing failed, so callers must not touch it again.
    cairo_destroy(cr);
    return bad;
}

cairo_t *draw_image(int index)
{
    cairo_t *cr = draw_game_image(index);
    // Null when neither drawer knows the index; otherwise the caller must destroy the context.
    return cr ? cr : draw_text_image(index);
}

void stamp_image(cairo_t *cr, int index, int x, int y, int scale)
{
    cairo_t *src = draw_image(index);
    cairo_surface_t *s = cairo_get_target(src);
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    for (int sy = 0; sy < h; sy++)
        for (int sx = 0; sx < w; sx++) {
            // An RGB24 pixel is a 32-bit word whose top byte is unused, so it is masked off before
            // comparing.
            unsigned px = *(const unsigned *)(data + sy * stride + 4 * sx) & 0xffffff;
            if (px == 0xffffff)
                continue;
            // Each channel is scaled to 0..1: 0x336699 becomes 0.2, 0.4, 0.6.
            box(cr, x + sx * scale, y + sy * scale, scale, scale,
                {(px >> 16) / 255.0, ((px >> 8) & 0xff) / 255.0, (px & 0xff) / 255.0});
        }
    cairo_destroy(src);
}

// Desktop icon sizes installed under packaging/icons/hicolor.
static const int desktop_icon_sizes[] = {32, 48, 64, 128};

int write_images(const std::string &root)
{
    int failed = 0;
    for (int i = 0; i < IMG_COUNT; i++) {
        // Two small-bucket entries share a file with their neighbour; write each file once.
        bool seen = false;
        for (int j = 0; j < i; j++)
            if (strcmp(image_names[j], image_names[i]) == 0)
                seen = true;
        if (seen)
            continue;
        cairo_t *cr = draw_image(i);
        if (!cr) {
            fprintf(stderr, "assetgen: no drawer for image %d\n", i);
            // An entry without a drawer counts as one failed file, and the remaining ones are
            // still written.
            failed++;
            continue;
        }
        failed += save_png(cr, root, image_names[i]);
    }
    failed += save_png(draw_icon(32, false), root, icon_name);
    for (int px : desktop_icon_sizes) {
        char path[96];
        snprintf(path, sizeof path, "packaging/icons/hicolor/%dx%d/apps/fizzwick.png", px, px);
        failed += save_png(draw_icon(px, true), root, path);
    }
    return failed;
}
