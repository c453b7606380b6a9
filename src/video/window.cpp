// The window: its scale, its video mode, and every pushed rectangle of the game's
// picture into it through the copy table.
#include "video/window.h"
#include "video/copy.h"
#include "frame/display.h"
#include "frame/layout.h"
#include "frame/platform.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

static_assert((int)MAX_SCALE == (int)COPY_MAX_SCALE, "the copy table serves every scale of the window");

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
    else if (runs_on_sdl2() && getenv("SDL12COMPAT_WINDOW_SCALING") != nullptr)
        // SDL 1.2 on SDL2 scales the window itself when its player asked it to;
        // 2x on top of that would not fit.
        window_scale = 1;
    else
        window_scale = fitting_scale(desktop_w, desktop_h);
    return window_scale;
}

// One rectangle of screen, already inside the picture, into the window.
static void scale_rect(const SDL_Rect &r)
{
    const int s = display_scale;
    const int bytes = window_surface->format->BytesPerPixel;
    const Uint8 *in = (const Uint8 *)screen->pixels + r.y * screen->pitch + r.x * 2;
    Uint8 *out = (Uint8 *)window_surface->pixels + (picture_y + r.y * s) * window_surface->pitch +
                 (picture_x + r.x * s) * bytes;
    copy_rect(in, screen->pitch, r.w, r.h, out, window_surface->pitch);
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
    if (runs_on_sdl2())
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

// FIZZWICK_FULLSCREEN=sdl (the handheld port): SDL 1.2 on SDL2 shows a full screen
// of the picture's own size itself, fitted to the panel by its own scaling.
static bool sdl_fits_full_screen()
{
    const char *value = getenv("FIZZWICK_FULLSCREEN");
    return value != nullptr && strcmp(value, "sdl") == 0 && runs_on_sdl2();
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
    if (scales_own_window() && !offers_game_mode() && !sdl_fits_full_screen() && desktop_w >= SCREEN_W &&
        desktop_h >= SCREEN_H) {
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
    if (window != nullptr && !shows_picture_format(window) && !set_copy_format(window->format))
        window = SDL_SetVideoMode(w, h, 16, flags);
    if (window != nullptr && window->format->BytesPerPixel == 2)
        set_copy_format(window->format);
    if (window == nullptr) {
        // The old window is gone; the picture waits in a surface of our own.
        screen = picture;
        window_surface = nullptr;
        return 0;
    }
    window_surface = window;
    display_scale = scale;
    set_copy_scale(scale);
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
