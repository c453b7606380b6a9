// Pixel comparisons for the score, explosion, pause and name-entry tests: what a
// region of the screen should hold, worked out from the images themselves.
#pragma once
#include <SDL.h>
#include <cstdlib>
#include <string>

#include "harness.h"

#include "frame/display.h"

// Holds a surface locked for reading. The images carry RLE colour keys, whose
// lock decodes the whole surface, so lock once per comparison, not per pixel.
struct Locked {
    SDL_Surface *s;
    explicit Locked(SDL_Surface *surface) : s(surface) { SDL_LockSurface(s); }
    ~Locked() { SDL_UnlockSurface(s); }
    Uint32 at(int px, int py) const
    {
        return ((const Uint16 *)((const Uint8 *)s->pixels + py * s->pitch))[px];
    }
};

inline bool is_keyed(SDL_Surface *img, Uint32 v)
{
    return (img->flags & SDL_SRCCOLORKEY) && v == img->format->colorkey;
}

// Screen pixels inside (rx, ry, rw, rh) that differ from the plain backdrop (zen 1).
inline int off_backdrop(int rx, int ry, int rw, int rh)
{
    Locked shown(screen), backdrop(zen_background);
    int bad = 0;
    for (int py = ry; py < ry + rh; py++)
        for (int px = rx; px < rx + rw; px++)
            bad += shown.at(px, py) != backdrop.at(px, py);
    return bad;
}

// Screen pixels that differ from the (sx, sy, w, h) part of img drawn at (dx, dy).
// With over_backdrop, keyed pixels must show the plain backdrop; otherwise they
// must show the colour under (or are not checked when under is ~0u).
inline int off_image(SDL_Surface *img, int sx, int sy, int w, int h, int dx, int dy,
                     bool over_backdrop, Uint32 under = ~0u)
{
    Locked source(img), shown(screen), backdrop(zen_background);
    int bad = 0;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            Uint32 want = source.at(sx + i, sy + j);
            if (is_keyed(img, want)) {
                if (over_backdrop)
                    want = backdrop.at(dx + i, dy + j);
                else if (under != ~0u)
                    want = under;
                else
                    continue;
            }
            bad += shown.at(dx + i, dy + j) != want;
        }
    return bad;
}

// The whole of img drawn at (dx, dy) over the plain backdrop.
inline int off_sprite(int image, int dx, int dy)
{
    SDL_Surface *img = images[image];
    return off_image(img, 0, 0, img->w, img->h, dx, dy, true);
}

inline bool same_rect(const SDL_Rect &r, int rx, int ry, int rw, int rh)
{
    return r.x == rx && r.y == ry && r.w == rw && r.h == rh;
}

// Saves the screen for looking at, only when FIZZWICK_TEST_SHOTS names a folder
// (save_png puts it there), so ordinary runs spend no time converting pictures.
inline void look(const char *name)
{
    const char *dir = getenv("FIZZWICK_TEST_SHOTS");
    if (dir != nullptr && *dir != '\0')
        save_png(name);
}
