// Comparing the screen with what should be on it, worked out from the images themselves.
#include "harness_internal.h"
#include "frame/assets.h"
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
        // The pitch counts bytes, so the row offset is added to a byte pointer before the cast to
        // 16-bit pixels. Only 16-bit surfaces can be read this way, and the coordinates are not
        // checked.
        return ((const Uint16 *)((const Uint8 *)s->pixels + py * s->pitch))[px];
    }
};

bool is_keyed(SDL_Surface *img, Uint32 v)
{
    // The flag must be set as well: without it, a pixel that happens to equal the stored key is an
    // ordinary colour.
    return (img->flags & SDL_SRCCOLORKEY) && v == img->format->colorkey;
}

}  // namespace

int off_surface(SDL_Surface *src, int sx, int sy, int w, int h, int dx, int dy, Uint32 keyed)
{
    // Raw pixel values are compared, so the three surfaces must share one pixel format.
    // off_backdrop() passes zen_background as src and so locks it twice, which works because SDL
    // counts locks.
    Locked source(src), shown(screen), backdrop(zen_background);
    int bad = 0;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            Uint32 want = source.at(sx + i, sy + j);
            if (keyed != KEYED_COMPARED && is_keyed(src, want)) {
                if (keyed == KEYED_SKIPPED)
                    continue;
                // A value of keyed that is none of the KEYED_ constants is itself the pixel
                // expected there, such as the one from screen_black().
                want = keyed == KEYED_PLAIN_BACKDROP ? backdrop.at(dx + i, dy + j) : keyed;
            }
            // Each differing pixel adds one, so a result of 0 means that the whole area matches.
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

std::set<Uint16> image_colours(SDL_Surface *img)
{
    std::set<Uint16> colours;
    Locked locked(img);
    for (int py = 0; py < img->h; py++)
        for (int px = 0; px < img->w; px++)
            if (locked.at(px, py) != img->format->colorkey)
                colours.insert((Uint16)locked.at(px, py));
    return colours;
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

Uint32 surface_pixel_raw(SDL_Surface *surface, int px, int py)
{
    const SDL_PixelFormat *f = surface->format;
    // The step is in bytes per pixel, since this reader also takes the 24 and 32-bit formats that
    // Locked cannot.
    const Uint8 *at = (const Uint8 *)surface->pixels + py * surface->pitch + px * f->BytesPerPixel;
    Uint32 v = 0;
    if (f->BytesPerPixel == 2) {
        v = *(const Uint16 *)at;
    } else if (f->BytesPerPixel == 4) {
        v = *(const Uint32 *)at;
    } else {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        // A 3-byte pixel has no integer type to load it with; the bytes 11 22 33 (hex) give
        // 0x332211 here and 0x112233 in the other branch.
        v = at[0] | at[1] << 8 | at[2] << 16;
#else
        v = at[0] << 16 | at[1] << 8 | at[2];
#endif
    }
    // Alpha and unused bits are dropped, so that two values differ only when their colours do.
    return v & (f->Rmask | f->Gmask | f->Bmask);
}

std::vector<Uint32> sdl_conversion_table(const SDL_PixelFormat *format)
{
    std::vector<Uint32> table(65536);
    SDL_Surface *all = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface *to = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, format->BitsPerPixel, format->Rmask,
                                           format->Gmask, format->Bmask, format->Amask);
    if (all == nullptr || to == nullptr)
        return {};
    // Every 16-bit value appears once, and its place tells which it is: the pixel at (5, 2) holds
    // 2 * 256 + 5 = 517, and its converted form is read back from there into table[517].
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            ((Uint16 *)((Uint8 *)all->pixels + y * all->pitch))[x] = (Uint16)(y * 256 + x);
    SDL_BlitSurface(all, nullptr, to, nullptr);
    for (int i = 0; i < 65536; i++)
        table[(size_t)i] = surface_pixel_raw(to, i % 256, i / 256);
    SDL_FreeSurface(all);
    SDL_FreeSurface(to);
    return table;
}
