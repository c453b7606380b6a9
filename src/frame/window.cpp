// The window: its scale, its video mode, and the nearest-neighbour copy of every
// pushed rectangle from the game's picture into it.
#include "frame/window.h"
#include "frame/convert.h"
#include "frame/display.h"
#include "frame/layout.h"
#include "frame/platform.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#ifdef __SSE2__
#include <immintrin.h>
#endif

int display_scale = 1;
SDL_Surface *window_surface = nullptr;
int picture_x = 0;
int picture_y = 0;
int window_scale = 1;
long window_pixels_pushed = 0;
int measure_window_pixels = 0;
int window_depth_asked = 0;

// Room a desktop keeps around a window: its frame, title bar and the panels.
enum { FRAME_ROOM_W = 32, FRAME_ROOM_H = 96 };

static int desktop_w = 0;
static int desktop_h = 0;

int scale_setting(const char *value)
{
    if (value == nullptr || value[0] == '\0' || strcasecmp(value, "auto") == 0)
        return 0;
    if (value[0] >= '1' && value[0] <= '0' + MAX_SCALE && value[1] == '\0')
        return value[0] - '0';
    fprintf(stderr, "Warning: FIZZWICK_SCALE must be a whole number from 1 to %d or auto, not \"%.40s\"; using 1.\n",
            MAX_SCALE, value);
    return 1;
}

int largest_scale(int room_w, int room_h)
{
    int scale = MAX_SCALE;
    while (scale > 1 && (SCREEN_W * scale > room_w || SCREEN_H * scale > room_h))
        scale--;
    return scale;
}

int fitting_scale(int desk_w, int desk_h)
{
    if (desk_w <= 0 || desk_h <= 0)
        return 1;
    return largest_scale(desk_w - FRAME_ROOM_W, desk_h - FRAME_ROOM_H);
}

// SDL 1.2 on SDL2 calls itself 1.2.50 or later.
static bool on_sdl2()
{
    return SDL_Linked_Version()->patch >= 50;
}

int choose_scale()
{
    if (!scales_own_window())
        return window_scale = 1;
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    if (info != nullptr) {
        desktop_w = info->current_w;
        desktop_h = info->current_h;
    }
    int asked = scale_setting(getenv("FIZZWICK_SCALE"));
    if (asked > 0)
        window_scale = asked;
    else if (on_sdl2() && getenv("SDL12COMPAT_WINDOW_SCALING") != nullptr)
        // SDL 1.2 on SDL2 scales the window itself when its player asked it to;
        // 2x on top of that would not fit.
        window_scale = 1;
    else
        window_scale = fitting_scale(desktop_w, desktop_h);
    return window_scale;
}

// ---------------------------------------------------------------- the copy

// The copy loops: rows of w game pixels from in (in_pitch bytes apart) become
// blocks of window rows from out (out_pitch apart). At 2x and 3x each block of
// eight game pixels (SSE2, on every x86-64) is widened once and stored straight
// into every window row it covers: a game frame pushes many small rectangles, so
// the cost of a row counts as much as the cost of a pixel.

#ifdef __SSE2__
// Eight game pixels from in into 16 window pixels on each of two rows.
static inline void block_by_2(const Uint16 *in, Uint16 *top, Uint16 *bottom)
{
    __m128i v = _mm_loadu_si128((const __m128i *)in);
    __m128i left = _mm_unpacklo_epi16(v, v);
    __m128i right = _mm_unpackhi_epi16(v, v);
    _mm_storeu_si128((__m128i *)top, left);
    _mm_storeu_si128((__m128i *)(top + 8), right);
    _mm_storeu_si128((__m128i *)bottom, left);
    _mm_storeu_si128((__m128i *)(bottom + 8), right);
}

// Eight game pixels from in into 24 window pixels on each of three rows: pixels
// 0..7 become 0 0 0 1 1 1 2 2 | 2 3 3 3 4 4 4 5 | 5 5 6 6 6 7 7 7, each third
// taking the pairs it needs into its halves, then spreading them.
static inline void block_by_3(const Uint16 *in, Uint16 *first, Uint16 *second, Uint16 *third)
{
    __m128i v = _mm_loadu_si128((const __m128i *)in);
    __m128i a = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 0, 0));  // 0 1 0 1 0 1 2 3
    __m128i b = _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 1, 1));  // 2 3 2 3 4 5 4 5
    __m128i c = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 2));  // 4 5 6 7 6 7 6 7
    a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, _MM_SHUFFLE(1, 0, 0, 0)), _MM_SHUFFLE(2, 2, 1, 1));
    b = _mm_shufflehi_epi16(_mm_shufflelo_epi16(b, _MM_SHUFFLE(1, 1, 1, 0)), _MM_SHUFFLE(1, 0, 0, 0));
    c = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(2, 2, 1, 1)), _MM_SHUFFLE(1, 1, 1, 0));
    _mm_storeu_si128((__m128i *)first, a);
    _mm_storeu_si128((__m128i *)(first + 8), b);
    _mm_storeu_si128((__m128i *)(first + 16), c);
    _mm_storeu_si128((__m128i *)second, a);
    _mm_storeu_si128((__m128i *)(second + 8), b);
    _mm_storeu_si128((__m128i *)(second + 16), c);
    _mm_storeu_si128((__m128i *)third, a);
    _mm_storeu_si128((__m128i *)(third + 8), b);
    _mm_storeu_si128((__m128i *)(third + 16), c);
}
#endif

#if defined(__SSE2__) && defined(__GNUC__)
// Sixteen game pixels into 32 window pixels on each of two rows, with AVX2 where
// the processor has it (checked once): the quarters are put in the order that
// the per-lane unpacks need, 0 2 1 3.
__attribute__((target("avx2"))) static inline void block16_by_2(const Uint16 *in, Uint16 *top, Uint16 *bottom)
{
    __m256i v = _mm256_permute4x64_epi64(_mm256_loadu_si256((const __m256i *)in), _MM_SHUFFLE(3, 1, 2, 0));
    __m256i left = _mm256_unpacklo_epi16(v, v);
    __m256i right = _mm256_unpackhi_epi16(v, v);
    _mm256_storeu_si256((__m256i *)top, left);
    _mm256_storeu_si256((__m256i *)(top + 16), right);
    _mm256_storeu_si256((__m256i *)bottom, left);
    _mm256_storeu_si256((__m256i *)(bottom + 16), right);
}

__attribute__((target("avx2"))) static void copy_by_2_avx2(const Uint8 *in_row, int in_pitch, Uint8 *out_row,
                                                           int out_pitch, int w, int h)
{
    const int last = w - 16;
    for (int row = 0; row < h; row++, in_row += in_pitch, out_row += 2 * out_pitch) {
        const Uint16 *in = (const Uint16 *)in_row;
        Uint16 *top = (Uint16 *)out_row;
        Uint16 *bottom = (Uint16 *)(out_row + out_pitch);
        int i = 0;
        for (; i <= last; i += 16)
            block16_by_2(in + i, top + 2 * i, bottom + 2 * i);
        // The last few pixels as the last sixteen again: the same values twice.
        if (i < w)
            block16_by_2(in + last, top + 2 * last, bottom + 2 * last);
    }
}
#define HAVE_AVX2_PATH 1
#endif

static void copy_by_2(const Uint8 *in_row, int in_pitch, Uint8 *out_row, int out_pitch, int w, int h)
{
#ifdef HAVE_AVX2_PATH
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && w >= 16) {
        copy_by_2_avx2(in_row, in_pitch, out_row, out_pitch, w, h);
        return;
    }
#endif
#ifdef __SSE2__
    if (w >= 8) {
        const int last = w - 8;
        for (int row = 0; row < h; row++, in_row += in_pitch, out_row += 2 * out_pitch) {
            const Uint16 *in = (const Uint16 *)in_row;
            Uint16 *top = (Uint16 *)out_row;
            Uint16 *bottom = (Uint16 *)(out_row + out_pitch);
            int i = 0;
            for (; i <= last; i += 8)
                block_by_2(in + i, top + 2 * i, bottom + 2 * i);
            // The last few pixels as the last eight again: the same values twice.
            if (i < w)
                block_by_2(in + last, top + 2 * last, bottom + 2 * last);
        }
        return;
    }
#endif
    for (int row = 0; row < h; row++, in_row += in_pitch, out_row += 2 * out_pitch) {
        const Uint16 *in = (const Uint16 *)in_row;
        Uint16 *top = (Uint16 *)out_row;
        Uint16 *bottom = (Uint16 *)(out_row + out_pitch);
        for (int i = 0; i < w; i++)
            top[2 * i] = top[2 * i + 1] = bottom[2 * i] = bottom[2 * i + 1] = in[i];
    }
}

static void copy_by_3(const Uint8 *in_row, int in_pitch, Uint8 *out_row, int out_pitch, int w, int h)
{
#ifdef __SSE2__
    if (w >= 8) {
        const int last = w - 8;
        for (int row = 0; row < h; row++, in_row += in_pitch, out_row += 3 * out_pitch) {
            const Uint16 *in = (const Uint16 *)in_row;
            Uint16 *first = (Uint16 *)out_row;
            Uint16 *second = (Uint16 *)(out_row + out_pitch);
            Uint16 *third = (Uint16 *)(out_row + 2 * out_pitch);
            int i = 0;
            for (; i <= last; i += 8)
                block_by_3(in + i, first + 3 * i, second + 3 * i, third + 3 * i);
            if (i < w)
                block_by_3(in + last, first + 3 * last, second + 3 * last, third + 3 * last);
        }
        return;
    }
#endif
    for (int row = 0; row < h; row++, in_row += in_pitch, out_row += 3 * out_pitch) {
        const Uint16 *in = (const Uint16 *)in_row;
        Uint16 *first = (Uint16 *)out_row;
        Uint16 *second = (Uint16 *)(out_row + out_pitch);
        Uint16 *third = (Uint16 *)(out_row + 2 * out_pitch);
        for (int i = 0; i < w; i++)
            first[3 * i] = first[3 * i + 1] = first[3 * i + 2] = second[3 * i] = second[3 * i + 1] =
                second[3 * i + 2] = third[3 * i] = third[3 * i + 1] = third[3 * i + 2] = in[i];
    }
}

// 4x and more: each pixel's copies as four at the start of its block and four at
// its end (they overlap up to 8x), then the first window row of the block copied
// to the rest.
static void copy_by(int s, const Uint8 *in_row, int in_pitch, Uint8 *out_row, int out_pitch, int w, int h)
{
    for (int row = 0; row < h; row++, in_row += in_pitch, out_row += s * out_pitch) {
        const Uint16 *in = (const Uint16 *)in_row;
        Uint16 *out = (Uint16 *)out_row;
        for (int i = 0; i < w; i++, out += s) {
            Uint64 four = in[i] * 0x0001000100010001ull;
            memcpy(out, &four, 8);
            memcpy(out + s - 4, &four, 8);
        }
        for (int k = 1; k < s; k++)
            memcpy(out_row + k * out_pitch, out_row, (size_t)w * s * 2);
    }
}

// One rectangle of screen, already inside the picture, into the window.
static void scale_rect(const SDL_Rect &r)
{
    const int s = display_scale;
    const int bytes = window_surface->format->BytesPerPixel;
    const Uint8 *in = (const Uint8 *)screen->pixels + r.y * screen->pitch + r.x * 2;
    Uint8 *out = (Uint8 *)window_surface->pixels + (picture_y + r.y * s) * window_surface->pitch +
                 (picture_x + r.x * s) * bytes;
    if (bytes != 2) {
        convert_rect(in, screen->pitch, r.w, r.h, s, out, window_surface->pitch);
    } else if (s == 1) {
        // Fullscreen at 1x on a larger mode: plain rows into the middle.
        for (int row = 0; row < r.h; row++)
            memcpy(out + row * window_surface->pitch, in + row * screen->pitch, (size_t)r.w * 2);
    } else if (s == 2) {
        copy_by_2(in, screen->pitch, out, window_surface->pitch, r.w, r.h);
    } else if (s == 3) {
        copy_by_3(in, screen->pitch, out, window_surface->pitch, r.w, r.h);
    } else if (window_surface->format->Rmask == 0xF800 && window_surface->format->Gmask == 0x07E0) {
        convert_rect(in, screen->pitch, r.w, r.h, s, out, window_surface->pitch);
    } else {
        copy_by(s, in, screen->pitch, out, window_surface->pitch, r.w, r.h);
    }
}

// The part of r inside the picture; false when nothing is.
static bool clip_to_picture(const SDL_Rect &r, SDL_Rect *clipped)
{
    int x0 = r.x < 0 ? 0 : r.x;
    int y0 = r.y < 0 ? 0 : r.y;
    int x1 = r.x + r.w > SCREEN_W ? SCREEN_W : r.x + r.w;
    int y1 = r.y + r.h > SCREEN_H ? SCREEN_H : r.y + r.h;
    if (x1 <= x0 || y1 <= y0)
        return false;
    clipped->x = (Sint16)x0;
    clipped->y = (Sint16)y0;
    clipped->w = (Uint16)(x1 - x0);
    clipped->h = (Uint16)(y1 - y0);
    return true;
}

// The area of r inside the picture; the common case, wholly inside, in a few steps.
static inline long area_in_picture(const SDL_Rect &r)
{
    if (r.w <= SCREEN_W && r.h <= SCREEN_H && (unsigned)r.x <= (unsigned)(SCREEN_W - r.w) &&
        (unsigned)r.y <= (unsigned)(SCREEN_H - r.h))
        return (long)r.w * r.h;
    SDL_Rect clipped;
    return clip_to_picture(r, &clipped) ? (long)clipped.w * clipped.h : 0;
}

void my_updaterects(int count, SDL_Rect *list)
{
    if (window_surface == nullptr || count <= 0)
        return;
    if (display_scale == 1 && window_surface == screen) {
        // The game draws straight into the window: nothing to copy.
        if (measure_window_pixels)
            for (int i = 0; i < count; i++)
                window_pixels_pushed += area_in_picture(list[i]);
        SDL_UpdateRects(screen, count, list);
        return;
    }
    SDL_Rect clipped;
    static SDL_Rect scaled[256];
    const int s = display_scale;
    int pending = 0;
    if (SDL_MUSTLOCK(window_surface))
        SDL_LockSurface(window_surface);
    for (int i = 0; i < count; i++) {
        if (!clip_to_picture(list[i], &clipped))
            continue;
        scale_rect(clipped);
        SDL_Rect &out = scaled[pending++];
        out.x = (Sint16)(picture_x + clipped.x * s);
        out.y = (Sint16)(picture_y + clipped.y * s);
        out.w = (Uint16)(clipped.w * s);
        out.h = (Uint16)(clipped.h * s);
        if (measure_window_pixels)
            window_pixels_pushed += (long)out.w * out.h;
        if (pending == (int)(sizeof scaled / sizeof scaled[0])) {
            if (SDL_MUSTLOCK(window_surface))
                SDL_UnlockSurface(window_surface);
            SDL_UpdateRects(window_surface, pending, scaled);
            pending = 0;
            if (SDL_MUSTLOCK(window_surface))
                SDL_LockSurface(window_surface);
        }
    }
    if (SDL_MUSTLOCK(window_surface))
        SDL_UnlockSurface(window_surface);
    if (pending > 0)
        SDL_UpdateRects(window_surface, pending, scaled);
}

// ---------------------------------------------------------------- the mode

// Whether a full screen can switch to the picture's own size (SDL answers -1 for
// "any size"). SDL 1.2 on SDL2 lists sizes it does not switch to: it stretches
// the picture over the desktop by a fraction instead.
static bool offers_game_mode()
{
    if (on_sdl2())
        return false;
    SDL_Rect **modes = SDL_ListModes(nullptr, SDL_FULLSCREEN);
    if (modes == nullptr || modes == (SDL_Rect **)-1)
        return true;
    for (int i = 0; modes[i] != nullptr; i++)
        if (modes[i]->w == SCREEN_W && modes[i]->h == SCREEN_H)
            return true;
    return false;
}

// The picture's format in a window of format: the window's own at 16 bits (so
// that at 1x the game draws straight into it), else 5-6-5.
static void picture_masks(const SDL_PixelFormat *format, Uint32 *r, Uint32 *g, Uint32 *b)
{
    if (format->BytesPerPixel == 2) {
        *r = format->Rmask;
        *g = format->Gmask;
        *b = format->Bmask;
    } else {
        *r = 0xF800;
        *g = 0x07E0;
        *b = 0x001F;
    }
}

static bool picture_fits(const SDL_Surface *picture, const SDL_Surface *window)
{
    Uint32 r, g, b;
    picture_masks(window->format, &r, &g, &b);
    return picture->format->BytesPerPixel == 2 && picture->format->Rmask == r && picture->format->Gmask == g &&
           picture->format->Bmask == b;
}

// Whether the game can draw straight into window at 1x: a 16-bit window, or the
// browser's canvas, whose own format the images already have.
static bool shows_picture_format(const SDL_Surface *window)
{
    return window->format->BytesPerPixel == 2 || !scales_own_window();
}

// The window's depth: the display's own where it has 24 or 32 bits a pixel, so
// that SDL shows our pushes as they are; 16 everywhere else. Asked once, before
// the first mode is set (later SDL reports the window's format instead).
static int window_depth()
{
    static int display_depth = 0;
    if (window_depth_asked != 0)
        return window_depth_asked;
    if (display_depth == 0) {
        display_depth = 16;
        // SDL 1.2 on SDL2 reports 32 bits for its dummy driver, which shows nothing:
        // there, as everywhere off a real screen, the window stays 16-bit.
        char driver[32] = "";
        const int real_screen = SDL_VideoDriverName(driver, sizeof driver) != nullptr && strcmp(driver, "dummy") != 0;
        const SDL_VideoInfo *info = scales_own_window() && real_screen ? SDL_GetVideoInfo() : nullptr;
        if (info != nullptr && info->vfmt != nullptr &&
            (info->vfmt->BitsPerPixel == 24 || info->vfmt->BitsPerPixel == 32))
            display_depth = info->vfmt->BitsPerPixel;
    }
    return display_depth;
}

// The picture to carry into the next mode: our own game surface survives a mode
// change; the video surface does not, so it is copied.
static SDL_Surface *picture_to_carry()
{
    if (screen == nullptr)
        return nullptr;
    if (screen != window_surface)
        return screen;
    return SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
}

// The size of the mode that shows the picture: a window of it at scale, or a full
// screen of the picture's own size (scale 1) or of the desktop's (the largest
// scale that fits).
static void mode_size(int fullscreen, int *scale, int *w, int *h)
{
    if (!fullscreen) {
        *w = SCREEN_W * *scale;
        *h = SCREEN_H * *scale;
        return;
    }
    *scale = 1;
    *w = SCREEN_W;
    *h = SCREEN_H;
    if (scales_own_window() && !offers_game_mode() && desktop_w >= SCREEN_W && desktop_h >= SCREEN_H) {
        *scale = largest_scale(desktop_w, desktop_h);
        *w = desktop_w;
        *h = desktop_h;
    }
}

int switch_in_place(int fullscreen)
{
    int scale = window_scale, w, h;
    mode_size(fullscreen, &scale, &w, &h);
    if (window_surface == nullptr || window_surface != screen || scale != 1 || w != window_surface->w ||
        h != window_surface->h)
        return 0;
    if (!SDL_WM_ToggleFullScreen(window_surface))
        return 0;
    window_pixels_pushed += (long)w * h;
    SDL_UpdateRect(window_surface, 0, 0, 0, 0);
    return 1;
}

int set_video_mode(int fullscreen, int scale)
{
    int w, h;
    mode_size(fullscreen, &scale, &w, &h);
    Uint32 flags = fullscreen ? SDL_FULLSCREEN : SDL_HWSURFACE;

    SDL_Surface *picture = picture_to_carry();
    SDL_Surface *window = SDL_SetVideoMode(w, h, window_depth(), flags);
    if (window != nullptr && !shows_picture_format(window) && !set_convert_format(window->format))
        window = SDL_SetVideoMode(w, h, 16, flags);
    else if (window != nullptr && window->format->BytesPerPixel == 2)
        set_convert_format(window->format);  // for the larger scales' copy
    if (window == nullptr) {
        // The old window is gone; the picture waits in a surface of our own.
        screen = picture;
        window_surface = nullptr;
        return 0;
    }
    window_surface = window;
    display_scale = scale;
    picture_x = (window->w - SCREEN_W * scale) / 2;
    picture_y = (window->h - SCREEN_H * scale) / 2;

    if (scale == 1 && picture_x == 0 && picture_y == 0 && shows_picture_format(window)) {
        screen = window;
    } else if (picture == nullptr || !picture_fits(picture, window)) {
        Uint32 r, g, b;
        picture_masks(window->format, &r, &g, &b);
        screen = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 16, r, g, b, 0);
        if (screen == nullptr) {
            screen = picture;
            window_surface = nullptr;
            return 0;
        }
    } else {
        screen = picture;
    }
    bool carried = picture != nullptr;
    if (carried && picture != screen) {
        SDL_BlitSurface(picture, nullptr, screen, nullptr);
        SDL_FreeSurface(picture);
    }
    if (window != screen) {
        // Black borders, and the whole picture in the middle.
        SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
        SDL_Rect whole = {0, 0, SCREEN_W, SCREEN_H};
        if (SDL_MUSTLOCK(window))
            SDL_LockSurface(window);
        scale_rect(whole);
        if (SDL_MUSTLOCK(window))
            SDL_UnlockSurface(window);
    }
    // A new window shows nothing until it is pushed.
    if (carried || window != screen) {
        window_pixels_pushed += (long)window->w * window->h;
        SDL_UpdateRect(window, 0, 0, 0, 0);
    }
    return 1;
}
