// Start-up: SDL, joystick, audio, video mode, icon, and every asset behind the loading bar.
#include "frame/setup.h"
#include "frame/assets.h"
#include "frame/dice.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "frame/platform.h"
#include "frame/settings.h"
#include "frame/title.h"
#include "sound/sound.h"
#include "video/window.h"
#include <SDL_image.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

// Images and sounds together: the loading bar's full run.
enum { LOADING_STEPS = IMG_COUNT + SND_COUNT };
static_assert(LOADING_STEPS == 119, "the loading bar divides its run by 119");

// The plain backdrop, filled in this order: black frame, grey band, green field.
struct ZenFill {
    Sint16 x, y;
    Uint16 w, h;
    Uint8 r, g, b;
};
static const ZenFill zen_fills[] = {
    /*  x    y    w    h      R    G    B  */
    {   0,   0, SCREEN_W, SCREEN_H,     0,   0,   0 },  // black
    {  31,  39, 577,  88,   165, 165, 165 },  // grey
    {  31, 127, 577, 313,    74, 115,  24 },  // green
};

// The on images of the six title items, in menu order.
static const int title_on_images[6] = {
    IMG_TITLE_ONE_PLAYER, IMG_TITLE_TWO_PLAYERS, IMG_TITLE_TWO_PLAYER_VS,
    IMG_TITLE_OPTIONS, IMG_TITLE_HIGHSCORE, IMG_TITLE_EXIT,
};

static void sdl_message(const char *text)
{
    fprintf(stderr, "%s\nThe Simple DirectMedia error that occured was:\n%s\n\n", text, SDL_GetError());
}

static void file_failure(const char *text, const char *path)
{
    fprintf(stderr, "%s\n%s\nThe Simple DirectMedia error that occured was:\n%s\n\n",
            text, path, SDL_GetError());
    exit(1);
}

// No tune of ours comes near this; a larger file is refused before it is read.
enum { TUNE_SIZE_LIMIT = 16 << 20 };

// Opens a data file for reading, without waiting on a FIFO and only when it is a
// plain file of at most limit bytes (0: any size). Null otherwise, with the reason
// as SDL's error text, where the start-up messages print it.
static FILE *open_data_file(const char *path, long limit)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        SDL_SetError("%s", strerror(errno));
        return nullptr;
    }
    struct stat st;
    const char *refused = nullptr;
    if (fstat(fd, &st) != 0)
        refused = strerror(errno);
    else if (!S_ISREG(st.st_mode))
        refused = "is not a regular file";
    else if (limit > 0 && st.st_size > limit)
        refused = "is larger than 16 MiB";
    FILE *file = nullptr;
    if (refused == nullptr) {
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0)
            fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        file = fdopen(fd, "rb");
        if (file == nullptr)
            refused = strerror(errno);
    }
    if (file == nullptr) {
        SDL_SetError("%s", refused);
        close(fd);
    }
    return file;
}

// 1 when path is a plain file that the loaders may open by its name; else 0 with
// the reason as SDL's error text.
static int data_file_ok(const char *path)
{
    FILE *file = open_data_file(path, 0);
    if (file == nullptr)
        return 0;
    fclose(file);
    return 1;
}

// Step 0 shows the loading picture centred; steps 1..118 add a copy of the bar below it.
static void loading_step(int step)
{
    SDL_Surface *loading = images[IMG_LOADING];
    SDL_Rect dest;
    if (step == 0) {
        dest.x = (SCREEN_W - loading->w) / 2;
        dest.y = (SCREEN_H - loading->h) / 2;
        dest.w = loading->w;
        dest.h = loading->h;
        my_blit(loading, nullptr, screen, &dest);
        my_updaterect(screen, (SCREEN_W - loading->w) / 2, (SCREEN_H - loading->h) / 2, loading->w, loading->h);
        return;
    }
    SDL_Surface *bar = images[IMG_BAR];
    Sint32 bx = (SCREEN_W - bar->w) * step / LOADING_STEPS;
    Sint32 by = (SCREEN_H - loading->h) / 2 + loading->h;
    dest.x = bx;
    dest.y = by;
    dest.w = bar->w;
    dest.h = bar->h;
    my_blit(bar, nullptr, screen, &dest);
    my_updaterect(screen, bx, by, bar->w, bar->h);
}

// The sizes the drawing relies on: at most these where the game draws a picture
// at a fixed size (or the letter strip by its cells), at most the screen's
// 640 x 480 where it places a picture by its size; the spray textures larger
// than the largest patch taken from them.
struct ImageLimit {
    int first, last;  // image indices
    int w, h;         // at most
};
static const ImageLimit image_limits[] = {
    /* first              last                    w    h  */
    { IMG_BACKGROUND,     IMG_BACKGROUND,        SCREEN_W, SCREEN_H },
    { IMG_BUCKET1,        IMG_BUCKET3_RED,        64,  32 },
    { IMG_SMALL_BUCKET1,  IMG_SMALL_BUCKET3_RED,  32,  32 },
    { IMG_BOMB0,          IMG_EXPLOSION2,         32,  32 },
    { IMG_BOMBER_SAD,     IMG_BOMBER_AMAZED,      32,  64 },
    { IMG_DROP_UP,        IMG_DROP_LEFT_UP,        8,   8 },
    { IMG_NUMBER_0,       IMG_NUMBER_9_RED,       32,  32 },
    // 36 cells, a name of 14 of them across the screen
    { IMG_LETTERS,        IMG_LETTERS,        36 * (SCREEN_W / 14), SCREEN_H },
};
enum { SPRAY_PATCH_MOST = 4 };  // the dots' patches; the drips take 2 x 2

// Why image i of w x h pixels cannot be used (SDL's error text for the message), or null.
static const char *image_size_refused(int i, long w, long h)
{
    static char reason[128];
    int most_w = SCREEN_W, most_h = SCREEN_H;
    for (const ImageLimit &limit : image_limits) {
        if (i >= limit.first && i <= limit.last) {
            most_w = limit.w;
            most_h = limit.h;
        }
    }
    if (w > most_w || h > most_h) {
        snprintf(reason, sizeof reason, "is %ldx%ld pixels, larger than the %dx%d it is drawn at", w, h,
                 most_w, most_h);
        return reason;
    }
    if (i >= IMG_SPRAY_CYAN && i <= IMG_SPRAY_BLUE && (w <= SPRAY_PATCH_MOST || h <= SPRAY_PATCH_MOST)) {
        snprintf(reason, sizeof reason, "is %ldx%ld pixels, not larger than the spray's %dx%d patches", w, h,
                 SPRAY_PATCH_MOST, SPRAY_PATCH_MOST);
        return reason;
    }
    return nullptr;
}

// The size a PNG's header gives, before anything is decoded (a picture of
// 20000 x 20000 would be refused only once SDL failed to make room for it);
// 0 when path is no PNG whose header can be read.
static int png_header_size(const char *path, long *w, long *h)
{
    FILE *file = open_data_file(path, 0);
    if (file == nullptr)
        return 0;
    unsigned char head[24];
    size_t got = fread(head, 1, sizeof head, file);
    fclose(file);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got < sizeof head || memcmp(head, signature, 8) != 0 || memcmp(head + 12, "IHDR", 4) != 0)
        return 0;
    *w = (long)head[16] << 24 | (long)head[17] << 16 | (long)head[18] << 8 | head[19];
    *h = (long)head[20] << 24 | (long)head[21] << 16 | (long)head[22] << 8 | head[23];
    return 1;
}

static void image_failure(const char *path, const char *reason)
{
    SDL_SetError("%s", reason);
    file_failure("\nError: I couldn't load a graphics file:", path);
}

static void load_image(int i)
{
    long w, h;
    const char *refused;
    if (data_file_ok(image_names[i]) && png_header_size(image_names[i], &w, &h) &&
        (refused = image_size_refused(i, w, h)) != nullptr)
        image_failure(image_names[i], refused);
    SDL_Surface *loaded = data_file_ok(image_names[i]) ? IMG_Load(image_names[i]) : nullptr;
    if (loaded == nullptr)
        file_failure("\nError: I couldn't load a graphics file:", image_names[i]);
    if ((refused = image_size_refused(i, loaded->w, loaded->h)) != nullptr)
        image_failure(image_names[i], refused);
    images[i] = display_format(loaded);
    if (images[i] == nullptr)
        file_failure("\nError: I couldn't convert a file to the display format:", image_names[i]);
    if (i == IMG_BACKGROUND) {
        // erase copies from this one: a keyed, run-length-encoded source makes SDL
        // walk the encoded rows from the top on every blit, and skips white pixels.
        // Copied before the key is set, in the display format already: a plain copy.
        background_copy = SDL_ConvertSurface(images[i], images[i]->format, SDL_SWSURFACE);
        if (background_copy == nullptr)
            file_failure("\nError: I couldn't convert a file to the display format:", image_names[i]);
    }
    if (set_white_colour_key(images[i]) == -1)
        file_failure("\nError: I could not set the color key for the file:", image_names[i]);
    SDL_FreeSurface(loaded);
}

static void build_zen_background()
{
    SDL_Surface *plain = SDL_CreateRGBSurface(0, SCREEN_W, SCREEN_H, 16, 0, 0, 0, 0);
    if (plain == nullptr)
        file_failure("\nError: I couldn't make a surface:", "the plain background");
    for (const ZenFill &fill : zen_fills) {
        SDL_Rect rect = {fill.x, fill.y, fill.w, fill.h};
        my_fillrect(plain, &rect, SDL_MapRGB(plain->format, fill.r, fill.g, fill.b));
    }
    zen_background = display_format(plain);
    SDL_FreeSurface(plain);
    if (zen_background == nullptr)
        file_failure("\nError: I couldn't convert a surface to the display format:", "the plain background");
}

static void compute_option_box()
{
    int most = 0;
    int total = 0;
    for (int item : title_on_images) {
        most = widest(most, images[item]->w);
        total += images[item]->h;
    }
    option_box.w = most + 4;
    option_box.h = total;
    option_box.x = (SCREEN_W - option_box.w) / 2;
    // From the width, not the height: the box's centre sits at y 320, below the title picture.
    option_box.y = (SCREEN_W - option_box.h) / 2;
}

// The modules, each read whole: the mixer's module loader reads a file a few
// bytes at a time, which costs a library call per read from a file and next to
// nothing from memory. Kept for the whole run, as the mixer may read a tune's
// source for as long as the tune exists.
enum { MUSIC_COUNT = 2 + GAME_MUSIC_COUNT };
static Uint8 *module_bytes[MUSIC_COUNT];
static SDL_RWops *module_sources[MUSIC_COUNT];
static int modules_read = 0;

// The same outcomes as the mixer loading the file, message for message, from memory;
// a file that cannot be opened, or is no plain file of a tune's size, says why.
static Mix_Music *load_module_from_memory(const char *path)
{
    // Read with stdio: in the browser build SDL_RWops are handles that cannot be read from.
    FILE *file = open_data_file(path, TUNE_SIZE_LIMIT);
    if (file == nullptr)
        return nullptr;
    long size = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    fseek(file, 0, SEEK_SET);
    if (size < 0)
        size = 0;
    Uint8 *bytes = (Uint8 *)malloc((size_t)size + 1);
    if (bytes == nullptr) {
        fclose(file);
        SDL_SetError("Out of memory");
        return nullptr;
    }
    // A short read hands the mixer what there is, as reading the file would.
    size_t got = size > 0 ? fread(bytes, 1, (size_t)size, file) : 0;
    fclose(file);
    // Nothing read: SDL 1.2 on SDL2 refuses a memory source of no bytes with a text
    // of its own, so the mixer's own loader says what it says of the file.
    if (got == 0) {
        free(bytes);
        return load_tune_file(path);
    }
    SDL_RWops *source = SDL_RWFromConstMem(bytes, (int)got);
    Mix_Music *music = source != nullptr ? load_tune(source) : nullptr;
    if (modules_read < MUSIC_COUNT) {
        module_bytes[modules_read] = bytes;
        module_sources[modules_read] = source;
        modules_read++;
    }
    return music;
}

static Mix_Music *load_music(const char *path)
{
    Mix_Music *music = load_module_from_memory(path);
    if (music == nullptr)
        file_failure("\nError: I could not load the music file:", path);
    return music;
}

void seticon()
{
    // A missing icon, or one larger than a picture may be, only leaves the window with SDL's own.
    long w, h;
    if (png_header_size(icon_name, &w, &h) && (w > SCREEN_W || h > SCREEN_H))
        return;
    SDL_Surface *icon = data_file_ok(icon_name) ? IMG_Load(icon_name) : nullptr;
    if (icon == nullptr)
        return;
    if (icon->w > SCREEN_W || icon->h > SCREEN_H) {
        SDL_FreeSurface(icon);
        return;
    }
    size_t size = (size_t)((icon->w + 7) / 8) * icon->h;
    Uint8 *mask = (Uint8 *)malloc(size);
    if (mask != nullptr) {
        memset(mask, 0xFF, size);
        SDL_WM_SetIcon(icon, mask);
        free(mask);
    }
    SDL_FreeSurface(icon);
}

// glibc loads the unwinder (libgcc_s) the first time a thread ends by
// pthread_exit, as SDL's audio thread does when the audio is closed, and aborts
// when it cannot: done once here, before the images take the memory, so that
// closing the audio at the end never needs memory it may not get.
#ifndef __EMSCRIPTEN__
static void *end_at_once(void *)
{
    pthread_exit(nullptr);
}
#endif

// 1 once a thread has ended so; 0 where none could be started (no memory for
// its stack): then no thread of SDL's may be started either, and sound stays off.
static int load_thread_exit()
{
#ifndef __EMSCRIPTEN__
    pthread_attr_t small;
    pthread_attr_init(&small);
    pthread_attr_setstacksize(&small, 64 << 10);
    pthread_t thread;
    int started = pthread_create(&thread, &small, end_at_once, nullptr) == 0;
    pthread_attr_destroy(&small);
    if (!started)
        return 0;
    pthread_join(thread, nullptr);
#endif
    return 1;
}

void setup()
{
    // First, while the memory is there: before SDL and the images take it.
    if (use_sound == 1 && !load_thread_exit()) {
        fputs("\nWarning: I could not initialize audio!\nThe Simple DirectMedia error that occured was:\n"
              "Out of memory\n\n", stderr);
        use_sound = 0;
    }
    if (start_video() < 0) {
        sdl_message("\nError: I could not initialize video!");
        exit(1);
    }
    SDL_JoystickOpen(0);
    SDL_ShowCursor(SDL_ENABLE);

    open_audio();

    // The desktop's size is only known before the first mode is set.
    int scale = choose_scale();
    if (use_fullscreen == 1 && !set_video_mode(1, scale)) {
        sdl_message("\nWarning: I could not set up fullscreen video for 640x480 mode.");
        use_fullscreen = 0;
    }
    // A window too large for SDL falls back to the picture's own size.
    if (use_fullscreen == 0 && !set_video_mode(0, scale) && (scale == 1 || !set_video_mode(0, 1))) {
        sdl_message("\nError: I could not set up video for 640x480 mode.");
        exit(1);
    }
    SDL_WM_SetCaption("Fizzwick", "Fizzwick");
    install_controls();
    seticon();

    for (int i = 0; i < IMG_COUNT; i++) {
        load_image(i);
        loading_step(i);
    }
    build_zen_background();
    compute_option_box();

    if (sound_on()) {
        for (int j = 0; j < SND_COUNT; j++) {
            sounds[j] = data_file_ok(sound_names[j]) ? load_sound(sound_names[j]) : nullptr;
            if (sounds[j] == nullptr)
                file_failure("\nError: I could not load the sound file:", sound_names[j]);
            loading_step(IMG_COUNT + j);
        }
        title_music = load_music(title_music_name);
        highscore_music = load_music(highscore_music_name);
        for (int k = 0; k < GAME_MUSIC_COUNT; k++)
            game_musics[k] = load_music(game_music_names[k]);
    }

    dice_seed(fresh_seed());
}
