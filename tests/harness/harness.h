// Test harness for the component tests: the real fizzwick_core on the real SDL
// with its dummy video and audio drivers, plus three seams of our own:
//
//  - a virtual clock: SDL_GetTicks and SDL_Delay are wrapped at link time
//    (-Wl,--wrap) in the test binary only; SDL_Delay(ms) returns at once after
//    advancing the clock by ms, running due scheduled actions and the delay hook
//    (a screen waiting for an event looks at the queue every 10 ms of it);
//  - a window on the mixer: the Mix_* calls the game makes are forwarded to the
//    real SDL_mixer and logged; Mix_Playing and Mix_PlayingMusic answer from
//    the virtual clock, so "the sound has ended" is exact and instant;
//  - pixel and event helpers: read `screen` back, save it as PNG, push joystick-0
//    button events and SDL_QUIT.
//
// Boot (once per process, before the first test): SDL_VIDEODRIVER and
// SDL_AUDIODRIVER are set to dummy, the process moves into a fresh temporary
// folder holding a link `data` to the repository's data/ (so files the game writes,
// fizzwick.dat, highscore.dat, screenshot.bmp, land there and never in the
// repository), the defaults of main are set and the real setup() runs with sound on.
//
// Use: derive a fixture from HarnessTest (its SetUp calls harness_reset), or call
// harness_reset() yourself at the start of each test.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>

// --- Per-test reset ---

// Settings, best score and dirty list back to main's defaults (use_sound 1),
// mixer halted and logs cleared, virtual clock at 0, schedule and hook cleared,
// event queue emptied, screen filled black.
void harness_reset();
// The repository root (where data/ lives) and the folder the tests run in.
const char *harness_repo_dir();
const char *harness_work_dir();

class HarnessTest : public ::testing::Test {
protected:
    void SetUp() override { harness_reset(); }
};

// --- Virtual clock ---

Uint32 harness_now();                    // what SDL_GetTicks returns now
int harness_delay_count();               // SDL_Delay calls since the reset
void harness_advance(Uint32 ms);         // moves the clock without a delay call
// Called at the end of every SDL_Delay with its argument; empty by default.
void harness_set_delay_hook(std::function<void(Uint32 ms)> hook);
// Called at every SDL_GetTicks before it answers, so it may move the clock: work that
// takes time inside a frame. Empty by default.
void harness_set_ticks_hook(std::function<void()> hook);
// Runs action at the first SDL_Delay that brings the clock to at_ms or later.
void harness_at_time(Uint32 at_ms, std::function<void()> action);
// Runs action during the nth SDL_Delay call after the reset (n counts from 1).
void harness_on_delay(int n, std::function<void()> action);
// Pushes a button press (down 1) or release (down 0) at virtual time at_ms.
void harness_button_at(Uint32 at_ms, int button, int down);
// Pushes a press at at_ms and its release hold_ms later.
void harness_tap_at(Uint32 at_ms, int button, Uint32 hold_ms = 60);
// A runaway screen loop aborts the test process once the clock passes this
// (default 30 virtual minutes after the reset).
void harness_set_time_limit(Uint32 ms);

// --- Events ---

void push_button(int button, int down);  // SDL_JOYBUTTONDOWN/UP of joystick 0
void push_press(int button);             // down then up, both queued now
void push_quit();                        // SDL_QUIT
void drain_events();                     // empties SDL's queue

// Desktop events as SDL delivers them: through the real event filter, then queued
// when it lets them pass. harness_reset forgets where the pointer was.
void send_event(SDL_Event event);
void send_mouse_motion(int x, int y);
void send_mouse_click(int button, int x, int y);       // SDL_BUTTON_*: press, then release
void send_focus_loss(int state = SDL_APPINPUTFOCUS);  // SDL_APPINPUTFOCUS or SDL_APPACTIVE

// --- Mixer window ---

// Music codes in MixCall::sound for Mix_PlayMusic.
enum { MUSIC_TITLE = 0, MUSIC_HIGHSCORE = 1, MUSIC_GAME0 = 2 /* +k for game_musics[k] */ };

struct MixCall {
    std::string call;  // "Mix_PlayChannelTimed", "Mix_SetPanning", "Mix_HaltChannel",
                       // "Mix_Volume", "Mix_VolumeMusic", "Mix_PlayMusic", "Mix_HaltMusic"
    int channel;       // channel asked for (-1 first free); for PlayChannelTimed see `result`
    int sound;         // SND_* index (PlayChannelTimed), music code (PlayMusic), else -1
    int a, b;          // PlayChannelTimed: loops, ticks; SetPanning: left, right;
                       // Volume: volume; VolumeMusic: volume; PlayMusic: loops
    int result;        // what the call returned (PlayChannelTimed: the channel used)
    Uint32 time;       // virtual time of the call
};

// Every logged call since the reset, in order (queries are not logged).
const std::vector<MixCall> &mix_log();
// The logged calls named call (e.g. "Mix_PlayChannelTimed").
std::vector<MixCall> mix_calls(const std::string &call);
void mix_log_clear();
// How many times sound was started since the reset, on any channel or on the one
// asked for (-1: the first free one).
enum { ANY_CHANNEL = -2 };
int plays_of(int sound, int channel = ANY_CHANNEL);
// Which SND_* plays on channel now by the virtual clock, or -1.
int harness_channel_sound(int channel);
// Ends the music now (as if the tune had played out).
void harness_music_ended();
// From now on each tune ends this long after it starts; 0 (default) never ends.
void harness_set_music_length(Uint32 ms);
// Length of a sound chunk in virtual milliseconds.
Uint32 harness_sound_length(int sound);
// An audio device that takes no sound (a suspended sound server, a browser whose
// audio has not started): every sound started plays for ever, until halted.
// Cleared by the reset.
void harness_stall_audio(bool stalled);

// --- Pixels ---
// setup shows the mouse pointer, which SDL draws into screen at the top left
// (0..16, 0..16) whenever screen is locked: probe elsewhere.

Uint32 pixel_raw(int px, int py);                 // the 16-bit pixel of screen
bool pixel_is(int px, int py, Uint8 r, Uint8 g, Uint8 b);  // equals SDL_MapRGB(r, g, b)
void pixel_rgb(int px, int py, Uint8 *r, Uint8 *g, Uint8 *b);
// Comparisons of the screen with what should be drawn there. Where the image holds
// its colour key (transparent white), keyed says what the screen must show: anything
// (KEYED_SKIPPED), the plain backdrop (KEYED_PLAIN_BACKDROP), the key itself like any
// other pixel (KEYED_COMPARED), or else that raw 16-bit screen pixel.
enum : Uint32 { KEYED_SKIPPED = ~0u, KEYED_COMPARED = ~0u - 1, KEYED_PLAIN_BACKDROP = ~0u - 2 };
// Screen pixels that differ from the (sx, sy, w, h) part of src drawn at (dx, dy).
int off_surface(SDL_Surface *src, int sx, int sy, int w, int h, int dx, int dy,
                Uint32 keyed = KEYED_SKIPPED);
// Screen pixels that differ from the whole of image img drawn at (dx, dy).
int off_drawn(int img, int dx, int dy, Uint32 keyed = KEYED_SKIPPED);
// The whole of image img drawn at (dx, dy) over the plain backdrop (zen 1).
int off_sprite(int img, int dx, int dy);
// Screen pixels of (left, top, w, h) that differ from the plain backdrop, or from the
// background picture, at the same place.
int off_backdrop(int left, int top, int w, int h);
int off_picture_backdrop(int left, int top, int w, int h);
bool same_rect(const SDL_Rect &r, int rx, int ry, int rw, int rh);
// The 16-bit colours of surface img's pixels, its colour key left out.
std::set<Uint16> image_colours(SDL_Surface *img);
// Black as a screen pixel: what keyed pixels show when drawn over a black screen.
Uint32 screen_black();
// Saves the screen for looking at, only when FIZZWICK_TEST_SHOTS names a folder
// (save_png puts it there), so ordinary runs spend no time converting pictures.
void look(const char *name);

// Writes surface (default screen) as a PNG for looking at; returns false on failure.
// A relative name lands in the folder named by FIZZWICK_TEST_SHOTS when that is
// set (e.g. FIZZWICK_TEST_SHOTS=$PWD/shots ctest ...), else in the work folder.
bool save_png(const char *name, SDL_Surface *surface = nullptr);

// --- What reached the display ---
// Every SDL_UpdateRect and SDL_UpdateRects copies its rectangles from the pushed
// surface into a shadow surface: what a real display would show. Black after a
// reset; null before the first push of the process.
SDL_Surface *harness_display();
int harness_push_count();                // update calls since the reset

// --- Files ---

// The whole file at path, byte for byte; empty when it cannot be opened (*opened,
// when given, tells an empty file from a missing one). Every test reads files so.
std::string read_file(const std::string &path, bool *opened = nullptr);
// Replaces the file at path with text (made when missing); false when it could not.
bool write_file(const std::string &path, const std::string &text);

// --- Library faults, for start-up failure tests ---

// Makes the next call of name fail once: "SDL_SetVideoMode" (any flags),
// "SDL_SetVideoMode_fullscreen" (only full-screen requests), "SDL_DisplayFormat",
// "SDL_CreateRGBSurface" (the loader makes the surfaces of its images with it),
// "SDL_SetColorKey", "Mix_OpenAudio", "SDL_Init_audio" (an SDL_Init that
// includes audio). Empty name disarms.
void harness_fail_next(const std::string &name);

// --- setup() in a child process ---

struct SetupRun {
    int status;            // exit status of the child, or -1 when it did not exit
    std::string err;       // everything it wrote to standard error
    SDL_Surface *shot;     // its screen when it exited (null if none); free with SDL_FreeSurface
};

// Runs the real setup() in a fresh test-binary process inside dir (which must
// hold the data tree to use), with the defaults of main, sound off when
// disable_sound, full screen asked for when fullscreen, one injected fault
// (see harness_fail_next) when fail is not empty, and extra environment
// (e.g. "SDL_VIDEODRIVER=nosuch"). The screen is captured at exit, also after
// a fatal exit(1), so the loading bar's progress can be read back.
SetupRun run_setup_child(const std::string &dir, bool disable_sound, bool fullscreen = false,
                         const std::string &fail = "",
                         const std::vector<std::string> &env = {});
// Copies the repository's data tree into a new temporary folder and returns it.
std::string copy_data_tree();

// Runs body in a child that may write the work folder but no read-only file in
// it: as nobody when the tests run as root, who may write any file. Returns the
// child's exit status (body's result), or -1; its standard output and error go to *said.
int run_unprivileged(const std::function<int()> &body, std::string *said);

// The pixel of any surface as 0xRRGGBB (for captured child screens and loaded files).
Uint32 surface_rgb(SDL_Surface *surface, int px, int py);
// The pixel of a 16-, 24- or 32-bit surface as it is stored, cut to its colour
// channels (what is left is not shown). The surface is locked by the caller.
Uint32 surface_pixel_raw(SDL_Surface *surface, int px, int py);
// SDL's own conversion of every 5-6-5 value (the index) into a surface of format,
// as surface_pixel_raw reads it back: what SDL showed where it converted a push.
std::vector<Uint32> sdl_conversion_table(const SDL_PixelFormat *format);

// --- The real binary ---

// Replaces this process (a forked child) with program, argv[0] shown as argv[0]:
// through the emulator in a cross build, where the kernel may not run the
// target's programs. Returns only when the exec failed.
void exec_target(const char *program, const std::vector<const char *> &argv);

struct ProgramRun {
    int status;        // exit status, or -1 when it did not exit normally
    std::string out;   // standard output
    std::string err;   // standard error
};
// Runs build/fizzwick with args (argv[0] is argv0) in folder dir (default: the
// work folder), with the dummy drivers and extra environment entries; kills it
// after timeout_ms of real time. Each of signals ({ms, number}) is sent to it that
// long after its start, while it runs.
struct TimedSignal {
    int at_ms;
    int number;
};
ProgramRun run_fizzwick(const std::vector<std::string> &args, const std::string &argv0 = "fizzwick",
                        const std::string &dir = "", const std::vector<std::string> &env = {},
                        int timeout_ms = 20000, const std::vector<TimedSignal> &signals = {});
// The same for another program of the build (FIZZWICK_REPLAY_BINARY).
ProgramRun run_program(const char *program, const std::vector<std::string> &args, const std::string &argv0,
                       const std::string &dir = "", const std::vector<std::string> &env = {},
                       int timeout_ms = 20000, const std::vector<TimedSignal> &signals = {});
