// Comparing the screen with what should be on it, worked out from the images themselves.
#include "harness_internal.h"
#include "frame/display.h"

namespace {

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

bool is_keyed(SDL_Surface *img, Uint32 v)
{
    return (img->flags & SDL_SRCCOLORKEY) && v == img->format->colorkey;
}

}  // namespace

int off_surface(SDL_Surface *src, int sx, int sy, int w, int h, int dx, int dy, Uint32 keyed)
{
    Locked source(src), shown(screen), backdrop(zen_background);
    int bad = 0;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            Uint32 want = source.at(sx + i, sy + j);
            if (keyed != KEYED_COMPARED && is_keyed(src, want)) {
                if (keyed == KEYED_SKIPPED)
                    continue;
                want = keyed == KEYED_PLAIN_BACKDROP ? backdrop.at(dx + i, dy + j) : keyed;
            }
            bad += shown.at(dx + i, dy + j) != want;
        }
    return bad;
}

int off_drawn(int img, int dx, int dy, Uint32 keyed)
{
    SDL_Surface *s = images[img];
    return off_surface(s, 0, 0, s->w, s->h, dx, dy, keyed);
}

int off_backdrop(int left, int top, int w, int h)
{
    return off_surface(zen_background, left, top, w, h, left, top, KEYED_COMPARED);
}

int off_picture_backdrop(int left, int top, int w, int h)
{
    return off_surface(images[IMG_BACKGROUND], left, top, w, h, left, top, KEYED_COMPARED);
}

int off_sprite(int img, int dx, int dy)
{
    return off_drawn(img, dx, dy, KEYED_PLAIN_BACKDROP);
}

Uint32 screen_black()
{
    return SDL_MapRGB(screen->format, 0, 0, 0);
}

bool same_rect(const SDL_Rect &r, int rx, int ry, int rw, int rh)
{
    return r.x == rx && r.y == ry && r.w == rw && r.h == rh;
}

void look(const char *name)
{
    const char *dir = getenv("FIZZWICK_TEST_SHOTS");
    if (dir != nullptr && *dir != '\0')
        save_png(name);
}
