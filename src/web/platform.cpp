// The browser side of the platform seams, on emscripten's SDL 1.2. Every screen
// runs its own blocking loop; built with ASYNCIFY, each sleep hands the browser
// its turn to draw, play sound and deliver keys.
#include "frame/platform.h"
#include "frame/dice.h"
#include "input/controls.h"
#include "input/gamepad.h"
#include "frame/optionsfile.h"
#include "frame/pointer.h"
#include "replay/files.h"
#include "replay/watch.h"
#include <emscripten.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Called by the page for every key press and release (never for a repeat):
// returns 1 for a key of the game, which the page then keeps from scrolling.
extern "C" EMSCRIPTEN_KEEPALIVE int web_key(int code, int down)
{
    // emscripten's SDL misses some keys (- and =), so the page hands them here
    // instead, by the codes in the desktop's own key table.
    SDLKey key = page_key(code);
    if (key == SDLK_UNKNOWN)
        return 0;
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    desktop_event_filter(&event);
    return 1;
}

// Hands an event the page made to the input layer, and queues it when the
// layer passes it on.
static void send_event(SDL_Event *event)
{
    if (desktop_event_filter(event))
        SDL_PushEvent(event);
}

// Called by the page for a finger on the canvas, in game pixels (the page maps
// it through the canvas's own rectangle, so scrolling and zoom never move it),
// as the mouse's events marked as a finger's: with FINGER_MOVE the pointer moves
// there; with FINGER_TAP it moves there and the left button is pressed there (a
// tap of the finger that steers); with FINGER_OTHER_TAP only the button is
// pressed there (a second finger's tap, which leaves the steering as it is).
enum { FINGER_MOVE = 0, FINGER_TAP = 1, FINGER_OTHER_TAP = 2 };
extern "C" EMSCRIPTEN_KEEPALIVE void web_pointer(int x, int y, int what)
{
    SDL_Event event;
    if (what != FINGER_OTHER_TAP) {
        memset(&event, 0, sizeof event);
        event.type = SDL_MOUSEMOTION;
        event.motion.which = FINGER_POINTER;
        event.motion.x = x;
        event.motion.y = y;
        send_event(&event);
        // Where the game was told the finger is (the browser test reads it).
        EM_ASM({ Module['pointerSeen'] = ([$0, $1]); }, x, y);
    }
    if (what == FINGER_MOVE)
        return;
    memset(&event, 0, sizeof event);
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.which = FINGER_POINTER;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.x = x;
    event.button.y = y;
    send_event(&event);
}

// Called by the page whenever the picture's size changes: the game pixels that
// the least target a finger hits (44 CSS px) spans.
extern "C" EMSCRIPTEN_KEEPALIVE void web_finger_reach(int game_pixels)
{
    finger_reach = game_pixels;
}

// Called by the page when the tab is hidden or the window loses the focus: the
// same focus loss as a desktop window's, which pauses a running game.
extern "C" EMSCRIPTEN_KEEPALIVE void web_focus_lost()
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_ACTIVEEVENT;
    event.active.gain = 0;
    event.active.state = SDL_APPINPUTFOCUS;
    send_event(&event);
}

// Called by the page, which reads the Gamepad API every frame, for each change
// of a pad's button (its standard-layout number) or of axis 0 or 1 (value
// -32767..32767); the desktop's pad layer turns them into console buttons.
extern "C" EMSCRIPTEN_KEEPALIVE void web_pad_button(int button, int down)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.button = (Uint8)button;
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    send_event(&event);
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_pad_axis(int axis, int value)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.axis = (Uint8)axis;
    event.jaxis.value = (Sint16)value;
    send_event(&event);
}

// The browser test reads the dice the game draws from, and holds them to glibc's
// sequence for a seed.
extern "C" EMSCRIPTEN_KEEPALIVE int web_dice_rand()
{
    return dice_rand();
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_dice_seed(unsigned seed)
{
    dice_seed(seed);
}

static int started = 0;  // the settings have been read and may be written

// Called by the page when it is closed or reloaded: the settings are written, as
// when the window is closed on the desktop.
extern "C" EMSCRIPTEN_KEEPALIVE void web_page_closing()
{
    if (started)
        write_options();
}

void install_controls()
{
    started = 1;
    // The page reads the pads itself; emscripten's SDL would poll them too
    // whenever its joystick flag is set, and every press would arrive twice.
    SDL_JoystickEventState(SDL_IGNORE);
    gamepad_setup_standard();
    // Keys come through web_key, so SDL's own key handling stays off
    // (the page sets doNotCaptureKeyboard) and nothing repeats. The music joins
    // the mixer's audio output, which Mix_OpenAudio has opened by now.
    EM_ASM({
        if (typeof SDL != 'undefined' && SDL.audioContext)
            Module['startMusicOutput'](SDL.audioContext);
    });
}

void watch_display(int)
{
}

unsigned fresh_seed()
{
    // SDL_GetTicks() is nearly the same here on every load, so the time of day
    // makes each load a game of its own.
    return SDL_GetTicks() ^ (unsigned)EM_ASM_INT({ return (Date.now() * 1000 + performance.now() * 1000) >>> 0; });
}

// Every wait ends a pass of a screen's loop, which has read the input queued before
// it: the browser test counts them to know that what it pressed has been handled.
static void count_pass()
{
    EM_ASM({ Module['passes'] = (Module['passes'] || 0) + 1; });
}

static int waits = WAITS_PLAYED;

void set_waits(int how)
{
    waits = how;
}

// The wait of a replay: none (checking one takes no turn of the page's), or the
// watcher's; returns what is left to sleep.
static int replay_wait(int ms)
{
    if (waits == WAITS_SKIPPED)
        return -1;
    int left;
    while ((left = watcher_wait(ms)) < 0)
        emscripten_sleep(WATCH_HELD_STEP_MS);
    return left;
}

void screen_wait(int ms)
{
    if (waits != WAITS_PLAYED && (ms = replay_wait(ms)) < 0)
        return;
    emscripten_sleep((unsigned)ms);
    count_pass();
}

Uint32 sound_length_ms(Mix_Chunk *chunk)
{
    // A chunk of emscripten's mixer is an index into its table of sounds, each
    // decoded by the page's audio (or held by an <audio> element).
    int ms = EM_ASM_INT({
        var info = typeof SDL != 'undefined' && SDL.audios ? SDL.audios[$0] : null;
        var seconds = NaN;
        if (info && info.webAudio && info.webAudio.decodedBuffer)
            seconds = info.webAudio.decodedBuffer.duration;
        else if (info && info.audio)
            seconds = info.audio.duration;
        return isFinite(seconds) ? Math.ceil(seconds * 1000) : 0;
    }, (int)(uintptr_t)chunk);
    return ms > 0 ? (Uint32)ms : 0;
}

void frame_wait(int ms)
{
    if (waits != WAITS_PLAYED && (ms = replay_wait(ms)) < 0)
        return;
    emscripten_sleep(ms > 0 ? (unsigned)ms : 0);
    count_pass();
    // The page may watch the game's pace (the browser test measures it here).
    EM_ASM({
        if (Module['onGameFrame'])
            Module['onGameFrame']();
    });
}

SDL_Surface *display_format(SDL_Surface *surface)
{
    // Every surface here is already the canvas's 32-bit RGBA. The caller frees the
    // surface it converted, so the same one comes back with one more reference.
    surface->refcount++;
    return surface;
}

int set_white_colour_key(SDL_Surface *surface)
{
    // emscripten ignores colour keys; its blits draw canvases, which honour alpha.
    // Transparent is what the desktop's 16-bit display keys out: every colour that
    // 5-6-5 bits round to white, so both show the same pixels.
    if (SDL_LockSurface(surface) != 0)
        return -1;
    Uint8 *pixel = (Uint8 *)surface->pixels;
    int count = surface->w * surface->h;
    for (int i = 0; i < count; i++, pixel += 4) {
        int white = pixel[0] >= 248 && pixel[1] >= 252 && pixel[2] >= 248;
        pixel[3] = white ? 0 : 255;
    }
    SDL_UnlockSurface(surface);
    return 0;
}

void write_screenshot(SDL_Surface *, const char *)
{
    // The page offers the canvas as a PNG download; nothing is written here.
    EM_ASM({
        if (Module['onScreenshot'])
            Module['onScreenshot']();
    });
}

int start_video()
{
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
}

int runs_on_sdl2()
{
    return 0;
}

void sync_files()
{
    // The saves reach the page's storage through saves_written; nothing else is kept.
}

void saves_written()
{
    EM_ASM({
        if (Module['onSavesWritten'])
            Module['onSavesWritten']();
    });
}

void run_ended()
{
    EM_ASM({
        if (Module['onRunEnded'])
            Module['onRunEnded']();
    });
}

int scales_own_window()
{
    // The page fits the 640 x 480 canvas to the browser window itself.
    return 0;
}

int replay_at_start(char *path, int size, int *verify)
{
    *verify = EM_ASM_INT({ return Module['replayVerify'] ? 1 : 0; });
    return EM_ASM_INT({
        var file = Module['replayToPlay'];
        if (!file) return 0;
        stringToUTF8(file, $0, $1);
        return 1;
    }, path, size);
}

void replay_played(const char *said, int failed)
{
    printf("Replay: %s\n", said);
    EM_ASM({
        if (Module['onReplayPlayed']) Module['onReplayPlayed'](UTF8ToString($0), $1);
    }, said, failed);
}

// The page offers its Watch and Share buttons for the replays that would play:
// 1 for the last game when it parses; for the best game only when it parses and
// holds the best score on record, so that no other game is offered as the best.
extern "C" EMSCRIPTEN_KEEPALIVE int web_replay_offered(int best)
{
    return replay_offered(best ? BEST_GAME_FILE : LAST_GAME_FILE, best);
}
