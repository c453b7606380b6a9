// Drawing wrappers, the dirty-rectangle list and backdrop restore.
#include "frame/draw.h"
#include <cstring>
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/layout.h"
#include "frame/settings.h"
#include "video/window.h"

SDL_Rect rects[MAX_RECTS];
int num_rects = 0;
int dirty_refusals = 0;
int rects_pushed;
long pixels_pushed;

void my_blit(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect)
{
    SDL_BlitSurface(src, srcrect, dst, dstrect);
}

void my_updaterect(SDL_Surface *surface, Sint32 rx, Sint32 ry, Uint32 rw, Uint32 rh)
{
    // SDL_UpdateRect's own reading: a zero size means the whole surface, and a
    // rectangle reaching past the right or bottom edge is not pushed at all.
    if (rw == 0) rw = surface->w;
    if (rh == 0) rh = surface->h;
    if ((int)(rx + rw) > surface->w || (int)(ry + rh) > surface->h)
        return;
    SDL_Rect rect = make_rect(rx, ry, rw, rh);
    my_updaterects(1, &rect);
}

void my_fillrect(SDL_Surface *surface, SDL_Rect *rect, Uint32 colour)
{
    SDL_FillRect(surface, rect, colour);
}

void addrect(SDL_Rect rect)
{
    // Full list: the rectangle is dropped. Callers stay within the limit, so at
    // worst one frame leaves a stale patch on screen instead of corrupting memory.
    if (num_rects < 0 || num_rects >= MAX_RECTS) {
        dirty_refusals++;
        return;
    }
    rects[num_rects] = rect;
    num_rects++;
}

// A mark is the entry's index with the list's generation above it; the generation
// moves on whenever the list is emptied, so a mark from an earlier frame never
// folds into whatever holds its place now.
enum { MARK_SHIFT = 10, MARK_ENTRY = (1 << MARK_SHIFT) - 1, MARK_GENERATIONS = 1 << 20 };
static_assert((int)MAX_RECTS <= (int)MARK_ENTRY, "a mark holds an entry of the list");
static int generation = 1;

static void list_emptied()
{
    num_rects = 0;
    generation = generation + 1 < MARK_GENERATIONS ? generation + 1 : 1;
}

int addrect_marked(SDL_Rect rect)
{
    int before = num_rects;
    addrect(rect);
    return num_rects > before ? (generation << MARK_SHIFT) | before : -1;
}

int fold_rect(SDL_Rect rect, int mark)
{
    int entry = mark & MARK_ENTRY;
    if (mark < 0 || (mark >> MARK_SHIFT) != generation || entry >= num_rects)
        return 0;
    SDL_Rect &into = rects[entry];
    int left = into.x < rect.x ? into.x : rect.x;
    int top = into.y < rect.y ? into.y : rect.y;
    int right = into.x + into.w > rect.x + rect.w ? into.x + into.w : rect.x + rect.w;
    int bottom = into.y + into.h > rect.y + rect.h ? into.y + into.h : rect.y + rect.h;
    if ((right - left) * (bottom - top) > into.w * into.h + rect.w * rect.h)
        return 0;
    into.x = (Sint16)left;
    into.y = (Sint16)top;
    into.w = (Uint16)(right - left);
    into.h = (Uint16)(bottom - top);
    return 1;
}

void addrect_near(SDL_Rect rect, int mark)
{
    if (!fold_rect(rect, mark))
        addrect(rect);
}

void push_rects()
{
    my_updaterects(num_rects, rects);
    rects_pushed += num_rects;
    for (int i = 0; i < num_rects; i++)
        pixels_pushed += (long)rects[i].w * rects[i].h;
}

void reserve_rects(int n)
{
    if (num_rects + n <= MAX_RECTS)
        return;
    push_rects();
    list_emptied();
}

void clear_rects()
{
    list_emptied();
}

void begin_dirty_frame()
{
    list_emptied();
    rects_pushed = 0;
    pixels_pushed = 0;
}

// Where the backdrop is a plain surface of the screen's own size and pixels (as
// start-up makes both), its rows are copied as they are: SDL's copy moves a
// byte an instruction, memcpy whole vectors. 0 when SDL must blit (always in the
// browser, whose surfaces are canvases that only SDL's own calls draw).
static int copy_backdrop_rows(SDL_Surface *from, SDL_Rect rect)
{
#ifdef __EMSCRIPTEN__
    (void)from;
    (void)rect;
    return 0;
#else
    const SDL_PixelFormat *a = from->format, *b = screen->format;
    if (from->w != screen->w || from->h != screen->h || a->BytesPerPixel != b->BytesPerPixel ||
        a->Rmask != b->Rmask || a->Gmask != b->Gmask || a->Bmask != b->Bmask ||
        (from->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCEL)) || SDL_MUSTLOCK(from) ||
        SDL_MUSTLOCK(screen))
        return 0;
    const SDL_Rect &clip = screen->clip_rect;
    int left = rect.x > clip.x ? rect.x : clip.x;
    int top = rect.y > clip.y ? rect.y : clip.y;
    int right = rect.x + rect.w < clip.x + clip.w ? rect.x + rect.w : clip.x + clip.w;
    int bottom = rect.y + rect.h < clip.y + clip.h ? rect.y + rect.h : clip.y + clip.h;
    int bytes = (right - left) * b->BytesPerPixel;
    for (int y = top; y < bottom && bytes > 0; y++)
        memcpy((Uint8 *)screen->pixels + y * screen->pitch + left * b->BytesPerPixel,
               (const Uint8 *)from->pixels + y * from->pitch + left * a->BytesPerPixel, (size_t)bytes);
    return 1;
#endif
}

void erase(SDL_Rect rect)
{
    // The same rectangle is source and destination: the backdrop lines up with the display.
    SDL_Surface *from = zen == 0 ? background_copy : zen_background;
    if (!copy_backdrop_rows(from, rect))
        my_blit(from, &rect, screen, &rect);
}

int widest(int a, int b)
{
    return a > b ? a : b;
}

SDL_Rect make_rect(int rx, int ry, int rw, int rh)
{
    SDL_Rect r;
    r.x = (Sint16)rx;
    r.y = (Sint16)ry;
    r.w = (Uint16)rw;
    r.h = (Uint16)rh;
    return r;
}

SDL_Rect centred_rect(int img)
{
    SDL_Surface *s = images[img];
    return make_rect((SCREEN_W - s->w) / 2, (SCREEN_H - s->h) / 2, s->w, s->h);
}

SDL_Rect bottom_centred_rect(int img)
{
    SDL_Surface *s = images[img];
    return make_rect((SCREEN_W - s->w) / 2, SCREEN_H - s->h, s->w, s->h);
}
