// The harness behind harness.h: boot, reset, virtual clock, events, pixels, folders.
// The mixer window is in harness_mixer.cpp, faults and child runs in harness_process.cpp.
#include "harness_internal.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/setup.h"
#include "frame/signals.h"
#include "highscore/scorefile.h"
#include "input/controls.h"
#include "highscore/spray.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

// ---------------------------------------------------------------- state

static std::string repo_dir = FIZZWICK_SOURCE_DIR;
static std::string work_dir;
// Filled by make_temp_dir and never emptied, so remove_temp_dirs may run twice in one process: the
// second pass finds the folders gone, which remove_all does not treat as an error.
static std::vector<std::string> temp_dirs;  // removed when the process ends
static void remove_temp_dirs();

Uint32 harness_clock = 0;
static Uint32 time_limit = 30 * 60 * 1000;
static int delays = 0;
static std::function<void(Uint32)> delay_hook;
static std::function<void()> ticks_hook;

// One action waiting for a delay call. nth decides which field counts: above 0 it is matched
// against the delay count and at is ignored, otherwise the clock is compared with at, so a time of
// 0 is due at the very next delay.
struct Scheduled {
    Uint32 at;   // virtual time, or 0 when by delay count
    int nth;     // delay count, or 0 when by time
    std::function<void()> action;
};
static std::vector<Scheduled> schedule;

// ---------------------------------------------------------------- wrapped clock calls

extern "C" {

Uint32 __wrap_SDL_GetTicks(void)
{
    // Runs before the clock is read, so time the hook adds with harness_advance already shows in
    // this answer.
    if (ticks_hook)
        ticks_hook();
    return harness_clock;
}

// Clock and count move first, then due actions run, then the delay hook. With the clock at 90, a
// delay of 10 runs an action set for 100, and that action reads 100 from harness_now.
void __wrap_SDL_Delay(Uint32 ms)
{
    harness_clock += ms;
    delays++;
    if (harness_clock > time_limit) {
        fprintf(stderr, "harness: virtual clock passed %u ms after %d delays: a screen loop never ended\n",
                time_limit, delays);
        // abort skips the atexit handlers, so the temporary folders have to be removed by hand
        // here.
        remove_temp_dirs();
        abort();
    }
    // Actions may schedule more actions, so take the due ones out first.
    std::vector<std::function<void()>> due;
    // Due actions come out in the order they were scheduled, not in order of time. The index stays
    // put after an erase because the next entry has moved into that place.
    for (size_t i = 0; i < schedule.size();) {
        const Scheduled &s = schedule[i];
        bool ready = s.nth > 0 ? s.nth == delays : harness_clock >= s.at;
        if (ready) {
            // The action is copied before the erase, since s refers into the vector and is no
            // longer valid afterwards.
            due.push_back(s.action);
            schedule.erase(schedule.begin() + i);
        } else {
            i++;
        }
    }
    // Something scheduled from inside an action waits for a later delay, even if its time has
    // already come, because only the collected list runs here.
    for (auto &action : due)
        action();
    if (delay_hook)
        delay_hook(ms);
}

}  // extern "C"

// ---------------------------------------------------------------- clock and schedule

Uint32 harness_now() { return harness_clock; }
int harness_delay_count() { return delays; }
// Runs nothing by itself: actions that this makes due wait for the next SDL_Delay.
void harness_advance(Uint32 ms) { harness_clock += ms; }
void harness_set_delay_hook(std::function<void(Uint32)> hook) { delay_hook = std::move(hook); }
void harness_set_ticks_hook(std::function<void()> hook) { ticks_hook = std::move(hook); }
void harness_set_time_limit(Uint32 ms) { time_limit = ms; }

void harness_at_time(Uint32 at_ms, std::function<void()> action)
{
    schedule.push_back(Scheduled{at_ms, 0, std::move(action)});
}

void harness_on_delay(int n, std::function<void()> action)
{
    schedule.push_back(Scheduled{0, n, std::move(action)});
}

void harness_button_at(Uint32 at_ms, int button, int down)
{
    harness_at_time(at_ms, [button, down] { push_button(button, down); });
}

// A tap at 100 held for 60 gives a press at 100 and a release at 160. If a single delay jumps past
// both, the press still runs first because it was scheduled first.
void harness_tap_at(Uint32 at_ms, int button, Uint32 hold_ms)
{
    harness_button_at(at_ms, button, 1);
    harness_button_at(at_ms + hold_ms, button, 0);
}

// ---------------------------------------------------------------- events

void push_button(int button, int down)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.which = 0;
    event.jbutton.button = (Uint8)button;
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

void push_press(int button)
{
    push_button(button, 1);
    push_button(button, 0);
}

void push_quit()
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void send_event(SDL_Event event)
{
    // SDL 1.2 does not pass events from SDL_PushEvent through the event filter, so the filter is
    // called by hand and a refused event is dropped.
    if (desktop_event_filter(&event))
        SDL_PushEvent(&event);
}

void send_mouse_motion(int x, int y)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_MOUSEMOTION;
    event.motion.x = (Uint16)x;
    event.motion.y = (Uint16)y;
    send_event(event);
}

void send_mouse_click(int button, int x, int y)
{
    // One event serves for both halves: only type and state change for the release, which keeps
    // the button and position of the press.
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.button.button = (Uint8)button;
    event.button.x = (Uint16)x;
    event.button.y = (Uint16)y;
    event.type = event.button.type = SDL_MOUSEBUTTONDOWN;
    event.button.state = SDL_PRESSED;
    send_event(event);
    event.type = event.button.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    send_event(event);
}

void send_focus_loss(int state)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_ACTIVEEVENT;
    event.active.gain = 0;
    event.active.state = (Uint8)state;
    send_event(event);
}

void drain_events()
{
    SDL_Event event;
    SDL_PumpEvents();
    while (SDL_PollEvent(&event)) {
    }
}

// ---------------------------------------------------------------- pixels

Uint32 pixel_raw(int px, int py)
{
    SDL_LockSurface(screen);
    // pitch counts bytes and may include padding, so the row is found in bytes before px indexes
    // it as 16-bit pixels.
    const Uint8 *row = (const Uint8 *)screen->pixels + py * screen->pitch;
    Uint32 value = ((const Uint16 *)row)[px];
    SDL_UnlockSurface(screen);
    return value;
}

bool pixel_is(int px, int py, Uint8 r, Uint8 g, Uint8 b)
{
    // Compares after conversion to the screen's format, so close colours can match: in 5-6-5, reds
    // of 250 and 255 both become 31.
    return pixel_raw(px, py) == SDL_MapRGB(screen->format, r, g, b);
}

void pixel_rgb(int px, int py, Uint8 *r, Uint8 *g, Uint8 *b)
{
    SDL_GetRGB(pixel_raw(px, py), screen->format, r, g, b);
}

bool save_png(const char *name, SDL_Surface *surface)
{
    std::string path = name;
    const char *shots = getenv("FIZZWICK_TEST_SHOTS");
    if (shots != nullptr && *shots != '\0' && name[0] != '/') {
        fs::create_directories(shots);
        path = std::string(shots) + "/" + name;
    }
    // SDL writes only BMP here, so a temporary one is handed to the convert program and deleted
    // whether or not that succeeds.
    std::string bmp = path + ".bmp";
    if (SDL_SaveBMP(surface ? surface : screen, bmp.c_str()) != 0) return false;
    std::string command = "convert '" + bmp + "' '" + path + "' 2>/dev/null";
    int rc = system(command.c_str());
    unlink(bmp.c_str());
    return rc == 0;
}

// ---------------------------------------------------------------- folders

std::string make_temp_dir(const char *tag)
{
    const char *base = getenv("TMPDIR");
    if (base == nullptr || *base == '\0') base = P_tmpdir;
    std::string pattern = std::string(base) + "/fizzwick-" + tag + "-XXXXXX";
    // mkdtemp writes the final name over the XXXXXX, so it needs a writable, NUL-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        perror("harness: mkdtemp");
        abort();
    }
    temp_dirs.push_back(buffer.data());
    return buffer.data();
}

static void remove_temp_dirs()
{
    std::error_code ignored;
    // remove_all deletes a symbolic link without following it, so the repository files behind the
    // data links stay. The error code keeps a failed removal from throwing.
    for (const std::string &dir : temp_dirs)
        fs::remove_all(dir, ignored);
}

std::string copy_data_tree()
{
    // A tree of links to the real files: a test removes or replaces the one it breaks.
    std::string dir = make_temp_dir("data");
    fs::path source = fs::path(repo_dir) / "data";
    for (const auto &entry : fs::recursive_directory_iterator(source, fs::directory_options::follow_directory_symlink)) {
        fs::path target = fs::path(dir) / "data" / entry.path().lexically_relative(source);
        if (entry.is_directory())
            fs::create_directories(target);
        else {
            fs::create_directories(target.parent_path());
            fs::create_symlink(entry.path(), target);
        }
    }
    return dir;
}

const char *harness_repo_dir() { return repo_dir.c_str(); }
const char *harness_work_dir() { return work_dir.c_str(); }
std::string work_folder() { return work_dir; }

// ---------------------------------------------------------------- defaults and reset

void set_main_defaults()
{
    set_default_settings();
    set_default_score();
}

void harness_reset()
{
    set_main_defaults();
    clear_rects();
    dirty_refusals = 0;
    mixer_reset();
    harness_clock = 0;
    delays = 0;
    time_limit = 30 * 60 * 1000;
    // The clock restarts at 0, so entries left by an earlier test would otherwise fire in the next
    // one.
    schedule.clear();
    delay_hook = nullptr;
    ticks_hook = nullptr;
    faults_reset();
    display_reset();
    send_mouse_motion(65535, 65535);  // no test points there: the next motion always passes
    take_ending_signal();  // a signal a test sent is that test's alone
    // Comes after the mouse motion above, which may itself have queued an event.
    drain_events();
    SDL_FillRect(screen, nullptr, 0);
}

// ---------------------------------------------------------------- boot

class Boot : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Both drivers must be chosen before setup(), because SDL reads these variables when it
        // starts video and audio.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Every test starts at scale 1; the scaling tests choose their own.
        unsetenv("FIZZWICK_SCALE");
        work_dir = make_temp_dir("work");
        // Covers runs that end through exit(). Registered after temp_dirs was constructed, it runs
        // before that vector is destroyed.
        atexit(remove_temp_dirs);
        fs::create_symlink(fs::path(repo_dir) / "data", fs::path(work_dir) / "data");
        if (chdir(work_dir.c_str()) != 0) {
            perror("harness: chdir");
            abort();
        }
        set_main_defaults();
        setup();
        reset_lettering();
        if (use_sound != 1) {
            fprintf(stderr, "harness: setup() could not start the dummy audio driver\n");
            abort();
        }
        harness_reset();
    }
};

// ---------------------------------------------------------------- main

int main(int argc, char **argv)
{
    // Checked before GoogleTest starts, so a child process runs neither the tests nor Boot.
    if (argc > 1 && strcmp(argv[1], setup_child_flag) == 0)
        return setup_child(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Boot);
    int result = RUN_ALL_TESTS();
    remove_temp_dirs();
    return result;
}

Uint32 surface_rgb(SDL_Surface *surface, int px, int py)
{
    SDL_LockSurface(surface);
    const Uint8 *p = (const Uint8 *)surface->pixels + py * surface->pitch + px * surface->format->BytesPerPixel;
    Uint32 value = 0;
    switch (surface->format->BytesPerPixel) {
    // An 8-bit pixel is a palette index, which SDL_GetRGB looks up through the surface's format.
    case 1: value = *p; break;
    case 2: value = *(const Uint16 *)p; break;
    // Joins the three bytes lowest first: 0x10, 0x20, 0x30 give 0x302010.
    case 3: value = (Uint32)p[0] | (Uint32)p[1] << 8 | (Uint32)p[2] << 16; break;
    default: value = *(const Uint32 *)p; break;
    }
    SDL_UnlockSurface(surface);
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return (Uint32)r << 16 | (Uint32)g << 8 | b;
}

