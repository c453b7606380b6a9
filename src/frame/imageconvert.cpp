// Start-up's conversion of the PNGs' 24-bit pixels into the picture's 16-bit
// format, widened for AVX2 where the copy table's path (video/copy.h) is AVX2.
#include "frame/imageconvert.h"
#include "video/copy.h"
#if defined(__SSE2__) && defined(__GNUC__)
#define HAVE_AVX2_PATH 1
#endif

// Which byte of a 24-bit pixel holds the channel of mask (8 bits at a byte's place).
static int byte_of(Uint32 mask)
{
    int shift = mask == 0xFF ? 0 : mask == 0xFF00 ? 8 : mask == 0xFF0000 ? 16 : -1;
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    return shift < 0 ? -1 : shift / 8;
#else
    return shift < 0 ? -1 : 2 - shift / 8;
#endif
}

int takes_rgb24(const SDL_Surface *surface, const SDL_PixelFormat *to)
{
    const SDL_PixelFormat *from = surface->format;
    return from->BytesPerPixel == 3 && from->palette == nullptr && byte_of(from->Rmask) >= 0 &&
           byte_of(from->Gmask) >= 0 && byte_of(from->Bmask) >= 0 &&
           (surface->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) == 0 && to->BytesPerPixel == 2 &&
           to->palette == nullptr;
}

// A row of red-first 24-bit pixels into 5-6-5: the loop the compiler widens
// itself, for AVX2 where the processor has it.
static void row_rgb24(const Uint8 *in, Uint16 *out, int w)
{
    for (int x = 0; x < w; x++, in += 3)
        out[x] = (Uint16)((in[0] & 0xF8) << 8 | (in[1] & 0xFC) << 3 | in[2] >> 3);
}

#ifdef HAVE_AVX2_PATH
#if defined(__clang__)
#define WIDENED_LOOP __attribute__((target("avx2")))  // clang widens loops at -O2 anyway
#else
#define WIDENED_LOOP __attribute__((target("avx2"), optimize("tree-vectorize")))
#endif
WIDENED_LOOP static void row_rgb24_avx2(const Uint8 *in, Uint16 *out, int w)
{
    for (int x = 0; x < w; x++, in += 3)
        out[x] = (Uint16)((in[0] & 0xF8) << 8 | (in[1] & 0xFC) << 3 | in[2] >> 3);
}
#endif

SDL_Surface *convert_rgb24(SDL_Surface *surface, const SDL_PixelFormat *to)
{
    if (!takes_rgb24(surface, to))
        return nullptr;
    SDL_Surface *made =
        SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, 16, to->Rmask, to->Gmask, to->Bmask, to->Amask);
    if (made == nullptr)
        return nullptr;
    const SDL_PixelFormat *from = surface->format;
    const int r = byte_of(from->Rmask), g = byte_of(from->Gmask), b = byte_of(from->Bmask);
    const int r_loss = to->Rloss, g_loss = to->Gloss, b_loss = to->Bloss;
    const int r_shift = to->Rshift, g_shift = to->Gshift, b_shift = to->Bshift;
    const bool plain = r == 0 && g == 1 && b == 2 && to->Rmask == 0xF800 && to->Gmask == 0x07E0 && to->Bmask == 0x001F;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; y++) {
        const Uint8 *in = (const Uint8 *)surface->pixels + y * surface->pitch;
        Uint16 *out = (Uint16 *)((Uint8 *)made->pixels + y * made->pitch);
        const int w = surface->w;
        if (plain) {
            // The usual case, red first into 5-6-5, with its shifts in the code.
#ifdef HAVE_AVX2_PATH
            if (copy_path() == PATH_AVX2) {
                row_rgb24_avx2(in, out, w);
                continue;
            }
#endif
            row_rgb24(in, out, w);
            continue;
        }
        for (int x = 0; x < w; x++, in += 3)
            out[x] = (Uint16)((in[r] >> r_loss) << r_shift | (in[g] >> g_loss) << g_shift | (in[b] >> b_loss) << b_shift);
    }
    SDL_UnlockSurface(surface);
    return made;
}
