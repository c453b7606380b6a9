// What reached the display: SDL_UpdateRect and SDL_UpdateRects are wrapped at link
// time, and each pushed rectangle is copied from the pushed surface into a shadow
// surface. The dummy video driver shows nothing, so the shadow is what a real
// display would show: a pixel drawn but never pushed does not reach it.
#include "harness_internal.h"

static SDL_Surface *shadow;
static int pushes;

static void copy_pushed(SDL_Surface *from, Sint32 x, Sint32 y, Sint32 w, Sint32 h)
{
    if (!shadow || shadow->w != from->w || shadow->h != from->h ||
        shadow->format->BitsPerPixel != from->format->BitsPerPixel) {
        if (shadow)
            SDL_FreeSurface(shadow);
        shadow = SDL_CreateRGBSurface(SDL_SWSURFACE, from->w, from->h, from->format->BitsPerPixel,
                                      from->format->Rmask, from->format->Gmask,
                                      from->format->Bmask, from->format->Amask);
        SDL_FillRect(shadow, nullptr, 0);
    }
    if (x == 0 && y == 0 && w == 0 && h == 0) {  // SDL's "the whole surface"
        w = from->w;
        h = from->h;
    }
    if (x < 0) { w += x; x = 0; }
    if (y < 0) { h += y; y = 0; }
    if (x + w > from->w) w = from->w - x;
    if (y + h > from->h) h = from->h - y;
    if (w <= 0 || h <= 0)
        return;
    int bpp = from->format->BytesPerPixel;
    SDL_LockSurface(from);
    for (int row = 0; row < h; row++)
        memcpy((Uint8 *)shadow->pixels + (y + row) * shadow->pitch + x * bpp,
               (Uint8 *)from->pixels + (y + row) * from->pitch + x * bpp, (size_t)w * bpp);
    SDL_UnlockSurface(from);
}

extern "C" {
void __real_SDL_UpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
void __real_SDL_UpdateRects(SDL_Surface *surface, int numrects, SDL_Rect *rects);

void __wrap_SDL_UpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    pushes++;
    copy_pushed(surface, x, y, (Sint32)w, (Sint32)h);
    __real_SDL_UpdateRect(surface, x, y, w, h);
}

void __wrap_SDL_UpdateRects(SDL_Surface *surface, int numrects, SDL_Rect *rects)
{
    pushes++;
    for (int i = 0; i < numrects; i++)
        copy_pushed(surface, rects[i].x, rects[i].y, rects[i].w, rects[i].h);
    __real_SDL_UpdateRects(surface, numrects, rects);
}
}

SDL_Surface *harness_display()
{
    return shadow;
}

int harness_push_count()
{
    return pushes;
}

void display_reset()
{
    pushes = 0;
    if (shadow)
        SDL_FillRect(shadow, nullptr, 0);
}
