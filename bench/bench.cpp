// The frame-cost benchmark: a fixed, seeded one-player game played by the test
// bot (tests/harness/bot.cpp) on the real game code, SDL's dummy drivers and a
// virtual clock, so the pacing sleeps take no time. It prints one table:
// instructions per frame (callgrind), work per frame, rectangles and pixels
// pushed per frame, start-up to the lit title and peak memory; and a line per
// window scale: the same game at 2x and 3x, its heavy frames' instructions
// against 1x and the window pixels it pushed. Then the same lines from the same
// game in a real X window, where SDL_UpdateRects does real work: a private Xvfb at
// depth 24 (most desktops) and at depth 16 (the handheld's case), started and
// stopped by the benchmark (skipped, with a note, without Xvfb): instructions of
// the heavy and the explosion frames at 1x, 2x and 3x, the whole run's
// instructions divided by its frames (nothing can hide outside the markers), the
// full-pool frame at 3x to 6x against 3x, peak memory at 2x and start-up to the
// lit title in that window.
//
//   build/bench/fizzwick-bench [--short] [--rle-backdrop] [--no-callgrind]
//   (--help names the options of the other two ways it runs, below)
//
// --short stops after the first heavy frames (for the guard's own test);
// --rle-backdrop makes erase copy from the keyed, run-length-encoded picture
// again, the slow path, so the guard can be seen to trip.
// Exit status: 0, or 3 when a heavy frame costs more than twice its target in
// instructions (the only figure stable enough to guard on a shared machine; in
// the dummy driver and in the 24-bit real window at 1x, 2x and 3x),
// more than 1.5 times its 1x count at 2x or 2.5 times at 3x, or when a frame at
// 2x or 3x pushed other than the square of the scale times its 1x window
// pixels; or 2 when a run failed.
//
// The process runs itself three ways: as the parent that prints the table, as
// "--play" (the game, natively or under callgrind; with "--scale N" in a window
// at N x; "--x11" in the X server of DISPLAY; "--counted" when its frames are
// counted from outside, so that it counts nothing of its own in them; "--whole"
// under callgrind for one total) and as "--startup" (setup and the title up to
// its first lit frame, sound on, timed by the parent; "--x11" as for --play).
//
// The ARM column (tools/qemu-count/table.sh) runs "--play RECORDS" of each
// architecture's build under qemu-user with our counting plugin, which cuts the
// run into frames at the game's frame markers; with --full-pool every bomb and
// drop slot is in flight at the start of each frame from the second on, and with
// --bot-game the bot plays a plain game until it reaches level 8.
#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_HAS_CALLGRIND 1
#else
// Without valgrind's header (as in an ARM sysroot) the requests do nothing, as
// statements, so that "if (...) CALLGRIND_...;" stays free of warnings.
#define BENCH_HAS_CALLGRIND 0
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_ZERO_STATS do { } while (0)
#define CALLGRIND_DUMP_STATS_AT(text) do { (void)(text); } while (0)
#define CALLGRIND_TOGGLE_COLLECT do { } while (0)
#define CALLGRIND_START_INSTRUMENTATION do { } while (0)
#endif

#include "bot.h"
#include "frame/asset_paths.h"
#include "frame/dice.h"
#include "frame/buttons.h"
#include "frame/assets.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/setup.h"
#include "frame/title.h"
#include "video/window.h"
#include "game/bombs.h"
#include "game/state.h"
#include "highscore/scorefile.h"
#include "sound/sound.h"

// ---------------------------------------------------------------- targets

// A heavy frame: this many bombs and drops in flight, with a full stack.
enum { HEAVY_BOMBS = 7, HEAVY_DROPS = 60, HEAVY_BUCKETS = 3 };

static const long TARGET_HEAVY_INSTRUCTIONS = 170000;   // median
static const long TARGET_FLYING_INSTRUCTIONS = 500000;  // worst
static const double TARGET_HEAVY_WORK_US = 60;          // median
static const long TARGET_PIXELS_MEDIAN = 25000;
static const long TARGET_PIXELS_WORST = 100000;
static const double TARGET_STARTUP_MS = 60;
static const double TARGET_RSS_MB = 24;

enum { SEED = 11, STARTUP_RUNS = 5 };
// How long the game goes on: until this many heavy frames were seen (or game
// over, or the frame cap). --short stops much earlier.
enum { HEAVY_FRAMES_WANTED = 400, SHORT_HEAVY_FRAMES = 25, FRAME_CAP = 20000 };

enum { EXIT_GUARD = 3, EXIT_FAILED = 2 };

// ---------------------------------------------------------------- the seams

// The bot acts in the delay hook (see bot.h); the virtual clock makes the game's
// pacing sleeps instant and the game the same on every run.
static Uint32 clock_ms;
static std::function<void(Uint32)> delay_hook;
static int startup_fd = -1;  // --startup: where to report the lit title

void harness_set_delay_hook(std::function<void(Uint32)> hook)
{
    delay_hook = std::move(hook);
}

static double now_us()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// What one frame cost, as the --play child writes it for the parent.
struct FrameRecord {
    int index;    // 1 for the game's first frame, and so on (the game's own counter restarts)
    int heavy;    // HEAVY_BOMBS bombs, HEAVY_DROPS drops, HEAVY_BUCKETS buckets at its end
    int flying;   // the level number flew in this frame
    int explosion; // a bomb hit the ground: the explosion sequence ran inside the frame
    double work_us;
    int rect_count;
    long pixel_count;
    long window_pixel_count;  // what reached the window, at the run's scale
    // The frame's own dirty area: the pixels its pushed rectangles cover, each once,
    // which no push can go below; -1 when the list was pushed before the frame's end
    // as well (it was full), so its rectangles are not all known at the end.
    long dirty_area;
};

// The picture's pixels covered by the first count rectangles, each counted once.
static long covered_area(const SDL_Rect *list, int count)
{
    static unsigned char marked[480][640];
    long area = 0;
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < count; i++) {
            int x0 = std::max(0, (int)list[i].x), x1 = std::min(640, list[i].x + (int)list[i].w);
            int y0 = std::max(0, (int)list[i].y), y1 = std::min(480, list[i].y + (int)list[i].h);
            for (int y = y0; y < y1; y++)
                for (int x = x0; x < x1; x++) {
                    area += pass == 0 && !marked[y][x];
                    marked[y][x] = pass == 0;  // the second pass clears what the first marked
                }
        }
    return area;
}

static std::vector<FrameRecord> records;
static FrameRecord current;
static bool in_frame;
static double frame_began;
static long window_pixels_at_begin;
static bool callgrind_on;

static int count_alive_bombs()
{
    int n = 0;
    for (const Bomb &b : bombs)
        n += b.alive;
    return n;
}

static int count_alive_drops()
{
    int n = 0;
    for (const Drop &d : drops)
        n += d.alive;
    return n;
}

extern "C" {

void __real_fizzwick_frame_begin(int number);
void __real_fizzwick_frame_end(int number);

Uint32 __wrap_SDL_GetTicks(void)
{
    return clock_ms;
}

void __wrap_SDL_Delay(Uint32 ms)
{
    if (startup_fd >= 0) {
        // The title's first sleep follows the push of its lit first item.
        char lit = 'L';
        if (write(startup_fd, &lit, 1) != 1)
            _exit(EXIT_FAILED);
        _exit(0);
    }
    clock_ms += ms;
    // Only the explosion sequence sleeps inside a game frame.
    if (in_frame)
        current.explosion = 1;
    if (delay_hook)
        delay_hook(ms);
}

void __wrap_fizzwick_frame_begin(int number)
{
    current = FrameRecord{(int)records.size() + 1, 0, flying_size != 0, 0, 0, 0, 0, 0, -1};
    window_pixels_at_begin = window_pixels_pushed;
    in_frame = true;
    if (callgrind_on)
        CALLGRIND_ZERO_STATS;
    else
        frame_began = now_us();
    __real_fizzwick_frame_begin(number);
}

void __wrap_fizzwick_frame_end(int number)
{
    __real_fizzwick_frame_end(number);
    double ended = now_us();
    in_frame = false;
    // Sorting the frame out is the benchmark's own work: keep it out of the count.
    if (callgrind_on)
        CALLGRIND_TOGGLE_COLLECT;
    current.heavy = count_alive_bombs() >= HEAVY_BOMBS && count_alive_drops() >= HEAVY_DROPS &&
                    players[player].num_buckets == HEAVY_BUCKETS;
    current.work_us = ended - frame_began;
    current.rect_count = rects_pushed;
    current.pixel_count = pixels_pushed;
    current.window_pixel_count = window_pixels_pushed - window_pixels_at_begin;
    // The list is not emptied by its push: at the frame's end it holds what was pushed.
    // Only the native run measures it, as it does the window pixels: a counted run
    // counts nothing of ours, whole runs included.
    current.dirty_area = measure_window_pixels && rects_pushed == num_rects ? covered_area(rects, num_rects) : -1;
    records.push_back(current);
    if (callgrind_on) {
        char why[32];
        snprintf(why, sizeof why, "frame %d", current.index);
        CALLGRIND_TOGGLE_COLLECT;
        if (current.heavy || current.flying || current.explosion)
            CALLGRIND_DUMP_STATS_AT(why);
    }
}

}  // extern "C"

// ---------------------------------------------------------------- the child runs

// real_window: the X server named by DISPLAY (the parent's private Xvfb) in place
// of the dummy video driver, opened straight at scale.
static void child_environment(bool real_window = false, int scale = 1)
{
    setenv("SDL_VIDEODRIVER", real_window ? "x11" : "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (real_window)
        setenv("FIZZWICK_SCALE", std::to_string(scale).c_str(), 1);
    // The game reads data/ below its working folder.
    if (chdir(FIZZWICK_SOURCE_DIR) != 0) {
        perror("fizzwick-bench: chdir to the source folder");
        exit(EXIT_FAILED);
    }
    set_default_settings();
    set_default_score();
}

static int run_startup(int fd, bool real_window)
{
    child_environment(real_window);
    startup_fd = fd;
    setup();
    apply_start_volumes();
    title();
    return EXIT_FAILED;  // the title's first sleep ends the process
}

enum Fixture { FIXTURE_HEAVY, FIXTURE_FULL_POOL, FIXTURE_BOT_GAME };
enum { FULL_POOL_FRAMES = 40, BOT_GAME_LEVEL = 8 };

// Every slot in flight, high enough that no bomb is caught or lands and no drop
// leaves the field within the frame; renewed before every frame.
static void fill_pools()
{
    for (int i = 0; i < MAX_BOMBS; i++)
        bombs[i] = Bomb{1, 32 + (i % 16) * 35, 96 + (i / 16) * 28};
    for (int i = 0; i < MAX_DROPS; i++)
        drops[i] = Drop{1, 30, 40 + (i % 32) * 17, 140 + (i / 32) * 24, i % 5 - 2, -3};
}

// How a --play run is counted: not (the native run, which counts window pixels),
// frame by frame (callgrind or qemu: nothing of ours between the markers), or as
// one total from the first frame to the exit (callgrind).
enum Counting { COUNT_NONE, COUNT_FRAMES, COUNT_WHOLE };

static int run_play(const char *record_path, bool short_run, bool rle_backdrop, Fixture fixture, int scale,
                    bool real_window, Counting counting)
{
    child_environment(real_window, scale);
    // Sound off: the game is then the same on every run, and the mixer's thread
    // stays out of the counts.
    use_sound = 0;
    setup();
    // Window pixels come from the native run only: a counted run counts nothing of
    // ours between the frame markers.
    if (RUNNING_ON_VALGRIND && counting == COUNT_NONE)
        counting = COUNT_FRAMES;
    measure_window_pixels = counting == COUNT_NONE;
    if (display_scale != scale && !set_video_mode(0, scale)) {
        fprintf(stderr, "fizzwick-bench: no window at scale %d: %s\n", scale, SDL_GetError());
        return EXIT_FAILED;
    }
    if (rle_backdrop)
        background_copy = images[IMG_BACKGROUND];  // the slow path erase used to take
    dice_seed(SEED);
    // Out of reach, so the game ends without the name entry.
    highscore = INT_MAX;
    bot_reset();
    bot_name = nullptr;
    callgrind_on = RUNNING_ON_VALGRIND && counting == COUNT_FRAMES;
    if (RUNNING_ON_VALGRIND)
        CALLGRIND_START_INSTRUMENTATION;
    int wanted = short_run ? SHORT_HEAVY_FRAMES : HEAVY_FRAMES_WANTED;
    static int heavy_seen, left;
    static Fixture playing;
    playing = fixture;
    if (fixture == FIXTURE_BOT_GAME)
        bot_stop_at_level = BOT_GAME_LEVEL;
    play_game(0, [wanted](int) {
        // The fixture that makes the game heavy: level 8 from the first frame on,
        // and a full stack again after a miss, so the bot plays on at full speed.
        if (playing != FIXTURE_BOT_GAME) {
            players[0].level = 8;
            players[0].num_buckets = HEAVY_BUCKETS;
        }
        if (playing == FIXTURE_FULL_POOL)
            fill_pools();
        if (left)
            return;
        heavy_seen = 0;
        for (const FrameRecord &r : records)
            heavy_seen += r.heavy;
        bool enough = playing == FIXTURE_HEAVY ? heavy_seen >= wanted
                                               : playing == FIXTURE_FULL_POOL && (int)records.size() > FULL_POOL_FRAMES;
        if (enough || (int)records.size() >= FRAME_CAP) {
            bot_button(BUTTON_R, 1);
            bot_button(BUTTON_R, 0);
            left = 1;
        }
    }, true);

    FILE *out = fopen(record_path, "w");
    if (out == nullptr) {
        perror(record_path);
        return EXIT_FAILED;
    }
    for (const FrameRecord &r : records)
        fprintf(out, "%d %d %d %d %.3f %d %ld %ld %ld\n", r.index, r.heavy, r.flying, r.explosion, r.work_us,
                r.rect_count, r.pixel_count, r.window_pixel_count, r.dirty_area);
    fprintf(out, "refusals %d\n", dirty_refusals);
    fclose(out);
    return 0;
}

// ---------------------------------------------------------------- the parent

struct ChildResult {
    int status;     // exit status, -1 when it did not exit
    long rss_kb;    // its peak resident set
};

static ChildResult wait_child(pid_t pid)
{
    int wstatus = 0;
    rusage usage;
    memset(&usage, 0, sizeof usage);
    while (wait4(pid, &wstatus, 0, &usage) < 0 && errno == EINTR) {
    }
    return ChildResult{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, usage.ru_maxrss};
}

static ChildResult run_child(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return wait_child(pid);
}

static std::string self_path()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "fizzwick-bench";
    path[n] = '\0';
    return path;
}

static bool read_records(const std::string &path, std::vector<FrameRecord> *out, int *refusals = nullptr)
{
    FILE *in = fopen(path.c_str(), "r");
    if (in == nullptr)
        return false;
    FrameRecord r;
    while (fscanf(in, "%d %d %d %d %lf %d %ld %ld %ld", &r.index, &r.heavy, &r.flying, &r.explosion, &r.work_us,
                  &r.rect_count, &r.pixel_count, &r.window_pixel_count, &r.dirty_area) == 9)
        out->push_back(r);
    int refused = -1;
    if (fscanf(in, "refusals %d", &refused) != 1)
        refused = -1;
    if (refusals != nullptr)
        *refusals = refused;
    fclose(in);
    return !out->empty();
}

// Median, p99 and worst of a set of figures (nearest rank).
struct Spread {
    int count;
    double median, p99, worst;
};

static Spread spread(std::vector<double> v)
{
    Spread s{(int)v.size(), NAN, NAN, NAN};
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.median = v[(v.size() - 1) / 2];
    s.p99 = v[(size_t)std::ceil(0.99 * v.size()) - 1];
    s.worst = v.back();
    return s;
}

// Start-up to the lit title, timed from the fork: loading the program and its
// libraries counts too, as a player waits for them.
static bool time_startup(const std::string &self, double *ms, long *rss_kb,
                         const std::vector<std::string> &under = {}, bool real_window = false)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    double began = now_us();
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::vector<std::string> args = under;
        args.insert(args.end(), {self, "--startup", std::to_string(fds[1])});
        if (real_window)
            args.push_back("--x11");
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    char lit = 0;
    ssize_t got = read(fds[0], &lit, 1);
    *ms = (now_us() - began) / 1000;
    close(fds[0]);
    ChildResult result = wait_child(pid);
    *rss_kb = result.rss_kb;
    return got == 1 && result.status == 0;
}

// The instructions counted in one callgrind file, and what triggered the dump
// ("frame N" from the benchmark, else -1); the file is removed.
static long callgrind_total(const std::string &path, int *index)
{
    FILE *in = fopen(path.c_str(), "r");
    if (in == nullptr)
        return -1;
    char line[512];
    long instructions = -1;
    *index = -1;
    while (fgets(line, sizeof line, in)) {
        sscanf(line, "desc: Trigger: Client Request: frame %d", index);
        sscanf(line, "summary: %ld", &instructions);
    }
    fclose(in);
    unlink(path.c_str());
    return instructions;
}

// Instructions of every dumped frame, by frame number, from callgrind's files.
static bool read_callgrind(const std::string &dir, std::vector<std::pair<int, long>> *out)
{
    DIR *d = opendir(dir.c_str());
    if (d == nullptr)
        return false;
    while (dirent *e = readdir(d)) {
        if (strncmp(e->d_name, "cg.out", 6) != 0)
            continue;
        int index;
        long instructions = callgrind_total(dir + "/" + e->d_name, &index);
        if (index >= 0 && instructions >= 0)
            out->push_back({index, instructions});
    }
    closedir(d);
    return !out->empty();
}

// The game again in a window at a larger scale (its picture the same, every push
// copied into the window): under callgrind when counting, natively otherwise.
struct ScaledRun {
    int scale;
    double target;                            // most instructions, as times the 1x figure
    std::vector<FrameRecord> frames;
    std::vector<std::pair<int, long>> counted;  // instructions by frame number
};

static bool run_scaled(const std::vector<std::string> &play, const std::string &dir, bool count, ScaledRun *run)
{
    std::string sub = dir + "/scale" + std::to_string(run->scale);
    if (mkdir(sub.c_str(), 0700) != 0)
        return false;
    std::vector<std::string> args = play;
    args[2] = sub + "/records.txt";
    args.push_back("--scale");
    args.push_back(std::to_string(run->scale));
    // Natively for the window pixels, then under callgrind for the instructions.
    bool ok = run_child(args).status == 0 && read_records(sub + "/records.txt", &run->frames, nullptr);
    if (ok && count) {
        std::vector<std::string> under = {"valgrind", "--tool=callgrind", "--quiet", "--instr-atstart=no",
                                          "--callgrind-out-file=" + sub + "/cg.out"};
        under.insert(under.end(), args.begin(), args.end());
        std::vector<FrameRecord> again;
        ok = run_child(under).status == 0 && read_records(sub + "/records.txt", &again, nullptr) &&
             read_callgrind(sub, &run->counted);
    }
    unlink((sub + "/records.txt").c_str());
    rmdir(sub.c_str());
    return ok;
}

static std::string figure(double v, int decimals = 0)
{
    if (std::isnan(v))
        return "-";
    char text[32];
    snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// What the table says after a target: met or MISSED, and for the figures that
// the exit status holds, that it does (the others are only printed).
static std::string verdict(bool met, const char *guard = nullptr)
{
    std::string text = met ? "  met" : "  MISSED";
    if (guard != nullptr)
        text += std::string(" (guard: ") + guard + ")";
    return text;
}

// A pixel target below the frames' own dirty area (the pixels they change, each
// once) is out of reach of any push: the line gives that floor, and how much the
// pushes overlap beyond it, in place of a miss.
static std::string pixel_verdict(bool met, bool below_floor, const char *which, double floor, double overlap)
{
    char text[128];
    if (met)
        return verdict(true);
    if (below_floor)
        snprintf(text, sizeof text, "  below its floor, the frames' own dirty area: %s %.0f (pushes overlap %.0f%%)",
                 which, floor, 100 * overlap);
    else
        snprintf(text, sizeof text, "  MISSED (the frames' own dirty area: %s %.0f)", which, floor);
    return text;
}

static void row(const char *name, const Spread &s, const std::string &target, int decimals = 0)
{
    printf("%-34s %7d %10s %10s %10s   %s\n", name, s.count, figure(s.median, decimals).c_str(),
           figure(s.p99, decimals).c_str(), figure(s.worst, decimals).c_str(), target.c_str());
}

// ---------------------------------------------------------------- the real window

// Real-window targets (instructions; a 24-bit X server unless said).
static const long TARGET_WINDOW_HEAVY[4] = {0, 280000, 420000, 600000};  // median, by scale
static const long TARGET_WINDOW_EXPLOSION_2X = 20000000;                 // median
static const double TARGET_WINDOW_STARTUP_MS = 72;
static const double TARGET_WINDOW_RSS_MB = 24;  // at 2x
// At 4x..6x a full-pool frame costs at most this much more than its share of
// window pixels against 3x.
static const double TARGET_POOL_PER_PIXEL = 1.1;
enum { WINDOW_STARTUP_RUNS = 10 };

struct XServer {
    pid_t pid;
    std::string display;  // ":N"
};

// A private Xvfb at depth, large enough for a 6x window; it names its own free
// display. False when it cannot start (why says so).
static bool start_xvfb(int depth, XServer *server, std::string *why)
{
    int fds[2];
    if (pipe(fds) != 0) {
        *why = "no pipe";
        return false;
    }
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        std::string fd = std::to_string(fds[1]);
        std::string size = "3872x2912x" + std::to_string(depth);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp",
               "-noreset", (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    char c;
    // It writes its display number once it takes connections.
    while (poll(&p, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        *why = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "Xvfb is not installed (package xvfb)"
                                                                 : "Xvfb did not start";
        return false;
    }
    server->pid = pid;
    server->display = ":" + number;
    return true;
}

static void stop_xvfb(const XServer &server)
{
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
}

// One game in the real window: natively (frames, window pixels, peak memory) and,
// when counting, under callgrind frame by frame and as one total.
struct WindowRun {
    int scale;
    bool full_pool;
    std::vector<FrameRecord> frames;
    std::vector<std::pair<int, long>> counted;
    long whole;  // instructions from the first frame to the exit, -1 if not counted
    long rss_kb;
};

static bool run_window_game(const std::string &self, const std::string &dir, bool short_run, bool count,
                            bool whole, WindowRun *run)
{
    std::string sub = dir + "/window" + std::to_string(run->scale) + (run->full_pool ? "pool" : "");
    if (mkdir(sub.c_str(), 0700) != 0)
        return false;
    std::vector<std::string> play = {self, "--play", sub + "/records.txt", "--x11", "--scale",
                                     std::to_string(run->scale)};
    if (short_run)
        play.push_back("--short");
    if (run->full_pool)
        play.push_back("--full-pool");
    ChildResult native = run_child(play);
    run->rss_kb = native.rss_kb;
    bool ok = native.status == 0 && read_records(sub + "/records.txt", &run->frames, nullptr);
    run->whole = -1;
    std::vector<std::string> under = {"valgrind", "--tool=callgrind", "--quiet", "--instr-atstart=no",
                                      "--callgrind-out-file=" + sub + "/cg.out"};
    if (ok && count) {
        std::vector<std::string> args = under;
        args.insert(args.end(), play.begin(), play.end());
        args.push_back("--counted");
        std::vector<FrameRecord> again;
        ok = run_child(args).status == 0 && read_records(sub + "/records.txt", &again, nullptr) &&
             read_callgrind(sub, &run->counted);
    }
    if (ok && count && whole) {
        std::vector<std::string> args = under;
        args.insert(args.end(), play.begin(), play.end());
        args.push_back("--whole");
        int unused;
        ok = run_child(args).status == 0;
        run->whole = ok ? callgrind_total(sub + "/cg.out", &unused) : -1;
    }
    unlink((sub + "/records.txt").c_str());
    unlink((sub + "/cg.out").c_str());
    rmdir(sub.c_str());
    return ok;
}

// The instructions of the counted frames of a kind: 'h' heavy (no flying number,
// no explosion), 'e' explosion, 'p' full pool (from the second frame on).
static Spread counted_kind(const WindowRun &run, char kind)
{
    std::vector<double> v;
    for (const auto &c : run.counted) {
        if (c.first < 1 || c.first > (int)run.frames.size())
            continue;
        const FrameRecord &r = run.frames[(size_t)c.first - 1];
        bool take = kind == 'h' ? r.heavy && !r.flying && !r.explosion
                  : kind == 'e' ? r.explosion != 0
                                : c.first >= 2 && !r.explosion;
        if (take)
            v.push_back((double)c.second);
    }
    return spread(v);
}

static Spread window_pixels(const WindowRun &run)
{
    std::vector<double> v;
    for (const FrameRecord &r : run.frames)
        if (r.heavy)
            v.push_back((double)r.window_pixel_count);
    return spread(v);
}

// The lines of one X server; the first failure of a real-window target that the
// guard holds goes to guard_failure. False when a run failed.
static bool window_lines(const std::string &self, const std::string &dir, bool short_run, bool count, int depth,
                         std::string *guard_failure)
{
    XServer server;
    std::string why;
    if (!start_xvfb(depth, &server, &why)) {
        printf("real window, depth %d: skipped, %s\n", depth, why.c_str());
        return true;
    }
    const char *outer = getenv("DISPLAY");
    std::string kept = outer ? outer : "";
    setenv("DISPLAY", server.display.c_str(), 1);
    printf("\nThe same game in a real X window: a private Xvfb at depth %d, SDL_UpdateRects inside the frame\n",
           depth);
    printf("%-34s %7s %10s %10s %10s   %s\n", "per frame", "frames", "median", "p99", "worst", "target");
    bool ok = true;
    char name[64], target[96];
    WindowRun runs[3] = {{1, false, {}, {}, -1, 0}, {2, false, {}, {}, -1, 0}, {3, false, {}, {}, -1, 0}};
    for (WindowRun &run : runs) {
        if (!run_window_game(self, dir, short_run, count, run.scale == 1, &run)) {
            fprintf(stderr, "fizzwick-bench: the game in the real window at %dx failed\n", run.scale);
            ok = false;
            break;
        }
    }
    for (int i = 0; ok && i < 3; i++) {
        const WindowRun &run = runs[i];
        if (count) {
            Spread s = counted_kind(run, 'h');
            snprintf(name, sizeof name, "instructions, heavy frame, %dx", run.scale);
            std::string said;
            if (depth == 24) {
                char guard[40];
                snprintf(guard, sizeof guard, "fails above %ld", 2 * TARGET_WINDOW_HEAVY[run.scale]);
                snprintf(target, sizeof target, "median <= %ld", TARGET_WINDOW_HEAVY[run.scale]);
                said = target + verdict(s.median <= TARGET_WINDOW_HEAVY[run.scale], guard);
            }
            row(name, s, said);
            // The guard: twice the target, as for the dummy driver's heavy frame.
            if (depth == 24 && guard_failure->empty() &&
                !(s.median <= 2.0 * TARGET_WINDOW_HEAVY[run.scale])) {
                snprintf(target, sizeof target, "a heavy frame at %dx in the real window costs %.0f, above twice %ld",
                         run.scale, s.median, TARGET_WINDOW_HEAVY[run.scale]);
                *guard_failure = target;
            }
            snprintf(name, sizeof name, "instructions, explosion frame, %dx", run.scale);
            Spread e = counted_kind(run, 'e');
            said.clear();
            if (depth == 24 && run.scale == 2) {
                snprintf(target, sizeof target, "median <= %ld", TARGET_WINDOW_EXPLOSION_2X);
                said = target + verdict(e.median <= TARGET_WINDOW_EXPLOSION_2X);
            }
            row(name, e, said);
        }
        snprintf(name, sizeof name, "window pixels pushed, heavy, %dx", run.scale);
        row(name, window_pixels(run), "");
    }
    if (ok && count && runs[0].whole >= 0 && !runs[0].frames.empty())
        printf("%-34s %7zu %10.0f   (every instruction from the first frame to the exit)\n",
               "instructions / frame, whole run, 1x", runs[0].frames.size(),
               (double)runs[0].whole / runs[0].frames.size());
    if (ok) {
        double mb = runs[1].rss_kb / 1024.0;
        std::string said = depth == 24 ? "< " + figure(TARGET_WINDOW_RSS_MB) + verdict(mb < TARGET_WINDOW_RSS_MB) : "";
        // What a miss is made of: the 24-bit window's own pixels, four bytes each,
        // twice the 16-bit window's, which the X server shows from our memory.
        if (depth == 24 && !(mb < TARGET_WINDOW_RSS_MB))
            said += " (the 2x window's own pixels: 1280 x 960 x 4 bytes, 4.7 MB)";
        printf("%-34s %7s %10s %10s %10s   %s\n", "peak RSS (MB), 2x window", "", "", "", figure(mb, 1).c_str(),
               said.c_str());
    }

    // Every pool full at 3x..6x: the cost per window pixel must not grow with the scale.
    if (ok && count) {
        double at3 = NAN;
        for (int scale = 3; scale <= MAX_SCALE && ok; scale++) {
            WindowRun run = {scale, true, {}, {}, -1, 0};
            if (!run_window_game(self, dir, short_run, count, false, &run)) {
                fprintf(stderr, "fizzwick-bench: the full-pool game in the real window at %dx failed\n", scale);
                ok = false;
                break;
            }
            Spread s = counted_kind(run, 'p');
            snprintf(name, sizeof name, "instructions, full pool, %dx", scale);
            if (scale == 3) {
                at3 = s.median;
                target[0] = '\0';
            } else {
                double most = TARGET_POOL_PER_PIXEL * (scale * scale) / 9, ratio = s.median / at3;
                snprintf(target, sizeof target, "<= %.2f x 3x: %.2f x", most, ratio);
                strcat(target, verdict(ratio <= most).c_str());
            }
            row(name, s, target);
        }
    }

    // Start-up to the lit title in the window, sound on.
    std::vector<double> startup_ms;
    for (int i = 0; ok && i < WINDOW_STARTUP_RUNS; i++) {
        double ms;
        long kb;
        if (!time_startup(self, &ms, &kb, {}, true)) {
            fprintf(stderr, "fizzwick-bench: the start-up run in the real window failed\n");
            ok = false;
        }
        startup_ms.push_back(ms);
    }
    if (ok) {
        Spread s = spread(startup_ms);
        std::string said = depth == 24 ? "<= " + figure(TARGET_WINDOW_STARTUP_MS) +
                                             verdict(s.median <= TARGET_WINDOW_STARTUP_MS) + " "
                                       : "";
        printf("%-34s %7d %10s %10s %10s   %s(median of %d runs, sound on)\n", "start-up to the lit title (ms)",
               s.count, figure(s.median, 1).c_str(), "", figure(s.worst, 1).c_str(), said.c_str(),
               (int)WINDOW_STARTUP_RUNS);
    }
    if (outer)
        setenv("DISPLAY", kept.c_str(), 1);
    else
        unsetenv("DISPLAY");
    stop_xvfb(server);
    return ok;
}

static int run_parent(bool short_run, bool rle_backdrop, bool want_callgrind)
{
    std::string self = self_path();
    const char *tmp = getenv("TMPDIR");
    std::string dir_pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fizzwick-bench-XXXXXX";
    std::vector<char> dir_buffer(dir_pattern.begin(), dir_pattern.end());
    dir_buffer.push_back('\0');
    if (mkdtemp(dir_buffer.data()) == nullptr) {
        perror("fizzwick-bench: mkdtemp");
        return EXIT_FAILED;
    }
    std::string dir = dir_buffer.data();
    std::vector<std::string> play = {self, "--play", dir + "/native.txt"};
    if (short_run)
        play.push_back("--short");
    if (rle_backdrop)
        play.push_back("--rle-backdrop");

    // 1. The game, natively: time, rectangles, pixels.
    ChildResult native = run_child(play);
    std::vector<FrameRecord> frames;
    int refusals = -1;
    if (native.status != 0 || !read_records(dir + "/native.txt", &frames, &refusals)) {
        fprintf(stderr, "fizzwick-bench: the game run failed (status %d)\n", native.status);
        return EXIT_FAILED;
    }

    // 2. The same game under callgrind: instructions of the heavy and flying-number frames.
    std::vector<std::pair<int, long>> counted;
    long startup_instructions = -1;
    std::string no_counts;
    if (!want_callgrind) {
        no_counts = "not asked for (--no-callgrind)";
    } else if (!BENCH_HAS_CALLGRIND || system("valgrind --version >/dev/null 2>&1") != 0) {
        no_counts = "valgrind not installed";
    } else {
        std::vector<std::string> under = {"valgrind", "--tool=callgrind", "--quiet",
                                          "--instr-atstart=no",
                                          "--callgrind-out-file=" + dir + "/cg.out"};
        play[2] = dir + "/callgrind.txt";
        under.insert(under.end(), play.begin(), play.end());
        ChildResult counting = run_child(under);
        std::vector<FrameRecord> again;
        if (counting.status != 0 || !read_records(dir + "/callgrind.txt", &again) ||
            !read_callgrind(dir, &counted)) {
            fprintf(stderr, "fizzwick-bench: the callgrind run failed (status %d)\n", counting.status);
            return EXIT_FAILED;
        }
        if (again.size() != frames.size())
            fprintf(stderr, "fizzwick-bench: warning: the callgrind game ran %zu frames, the native one %zu\n",
                    again.size(), frames.size());
        // And start-up once, to the lit title.
        double ms;
        long kb;
        int unused;
        std::string out = dir + "/startup.cg";
        if (time_startup(self, &ms, &kb, {"valgrind", "--tool=callgrind", "--quiet", "--callgrind-out-file=" + out}))
            startup_instructions = callgrind_total(out, &unused);
    }

    // 2b. At 2x and 3x: the same frames, their instructions and window pixels.
    ScaledRun scaled[] = {{2, 1.5, {}, {}}, {3, 2.5, {}, {}}};
    for (ScaledRun &run : scaled) {
        if (!run_scaled(play, dir, no_counts.empty(), &run)) {
            fprintf(stderr, "fizzwick-bench: the game at scale %d failed\n", run.scale);
            return EXIT_FAILED;
        }
    }

    // 3. Start-up, sound on, a few times: the median.
    std::vector<double> startup_ms;
    long rss_kb = native.rss_kb;
    for (int i = 0; i < STARTUP_RUNS; i++) {
        double ms;
        long kb;
        if (!time_startup(self, &ms, &kb)) {
            fprintf(stderr, "fizzwick-bench: the start-up run failed\n");
            return EXIT_FAILED;
        }
        startup_ms.push_back(ms);
        rss_kb = std::max(rss_kb, kb);
    }
    unlink((dir + "/native.txt").c_str());
    unlink((dir + "/callgrind.txt").c_str());
    const std::string dir_for_windows = dir;

    // The table.
    std::vector<double> heavy_ir, flying_ir, explosion_ir, heavy_us, all_us, heavy_rects, all_rects, heavy_px, all_px;
    std::vector<double> heavy_area, all_area;
    int heavy = 0, flying = 0, explosions = 0;
    // Pixels pushed and covered (each once), for how much the pushes overlap.
    double heavy_pushed_sum = 0, heavy_area_sum = 0, pushed_sum = 0, area_sum = 0;
    for (const FrameRecord &r : frames) {
        all_us.push_back(r.work_us);
        all_rects.push_back(r.rect_count);
        all_px.push_back((double)r.pixel_count);
        heavy += r.heavy;
        flying += r.flying;
        explosions += r.explosion;
        if (r.dirty_area >= 0) {
            all_area.push_back((double)r.dirty_area);
            pushed_sum += (double)r.pixel_count;
            area_sum += (double)r.dirty_area;
        }
        if (r.heavy) {
            heavy_us.push_back(r.work_us);
            heavy_rects.push_back(r.rect_count);
            heavy_px.push_back((double)r.pixel_count);
            if (r.dirty_area >= 0) {
                heavy_area.push_back((double)r.dirty_area);
                heavy_pushed_sum += (double)r.pixel_count;
                heavy_area_sum += (double)r.dirty_area;
            }
        }
    }
    for (const auto &c : counted) {
        if (c.first < 1 || c.first > (int)frames.size())
            continue;
        const FrameRecord &r = frames[(size_t)c.first - 1];
        if (r.explosion)
            explosion_ir.push_back((double)c.second);
        else if (r.heavy && !r.flying)
            heavy_ir.push_back((double)c.second);
        else if (r.flying)
            flying_ir.push_back((double)c.second);
    }
    Spread heavy_instructions = spread(heavy_ir);
    char target[80];

    printf("\nFizzwick frame cost: one-player game, seed %d, played by the test bot, sound off%s\n", SEED,
           rle_backdrop ? ", erase from the RLE picture (--rle-backdrop)" : "");
    printf("%zu frames: %d heavy (%d+ bombs, %d+ drops, %d buckets), %d with the flying level number,\n"
           "%d with the explosion of a missed bomb (a heavy frame or a flying-number frame counts\n"
           "as such only without an explosion, and without the flying number for a heavy one)\n",
           frames.size(), heavy, (int)HEAVY_BOMBS, (int)HEAVY_DROPS, (int)HEAVY_BUCKETS, flying, explosions);
    printf("%-34s %7s %10s %10s %10s   %s\n", "per frame", "frames", "median", "p99", "worst", "target");
    if (no_counts.empty()) {
        char guard[40];
        snprintf(guard, sizeof guard, "fails above %ld", 2 * TARGET_HEAVY_INSTRUCTIONS);
        snprintf(target, sizeof target, "median <= %ld", TARGET_HEAVY_INSTRUCTIONS);
        row("instructions, heavy frame", heavy_instructions,
            target + verdict(heavy_instructions.median <= TARGET_HEAVY_INSTRUCTIONS, guard));
        Spread flying_spread = spread(flying_ir);
        snprintf(target, sizeof target, "worst <= %ld", TARGET_FLYING_INSTRUCTIONS);
        row("instructions, flying-number frame", flying_spread,
            target + verdict(flying_spread.worst <= TARGET_FLYING_INSTRUCTIONS));
        row("instructions, explosion frame", spread(explosion_ir), "");
    } else {
        printf("%-34s %s\n", "instructions", no_counts.c_str());
    }
    Spread heavy_work = spread(heavy_us);
    snprintf(target, sizeof target, "median <= %.0f", TARGET_HEAVY_WORK_US);
    row("work (us), heavy frame", heavy_work, target + verdict(heavy_work.median <= TARGET_HEAVY_WORK_US), 1);
    row("work (us), every frame", spread(all_us), "", 1);
    row("rectangles pushed, heavy frame", spread(heavy_rects), "");
    row("rectangles pushed, every frame", spread(all_rects), "");
    // Pixels pushed: a push cannot go below the pixels the frame changed, so where a
    // target lies below that floor the line gives the floor instead of a miss.
    Spread heavy_pixels = spread(heavy_px), all_pixels = spread(all_px);
    Spread heavy_floor = spread(heavy_area), all_floor = spread(all_area);
    snprintf(target, sizeof target, "median <= %ld", TARGET_PIXELS_MEDIAN);
    row("pixels pushed, heavy frame", heavy_pixels,
        target + pixel_verdict(heavy_pixels.median <= TARGET_PIXELS_MEDIAN, heavy_floor.median > TARGET_PIXELS_MEDIAN,
                               "median", heavy_floor.median,
                               heavy_area_sum > 0 ? heavy_pushed_sum / heavy_area_sum - 1 : 0));
    snprintf(target, sizeof target, "worst <= %ld", TARGET_PIXELS_WORST);
    row("pixels pushed, every frame", all_pixels,
        target + pixel_verdict(all_pixels.worst <= TARGET_PIXELS_WORST, all_floor.worst > TARGET_PIXELS_WORST, "worst",
                               all_floor.worst, area_sum > 0 ? pushed_sum / area_sum - 1 : 0));
    row("dirty area (each pixel once), heavy", heavy_floor, "");
    row("dirty area (each pixel once), every", all_floor, "");
    // A line per scale: the heavy frames' instructions against 1x, and the window
    // pixels, which grow by the square of the scale in every frame.
    std::vector<double> heavy_window_px;
    for (const FrameRecord &r : frames)
        if (r.heavy)
            heavy_window_px.push_back((double)r.window_pixel_count);
    row("window pixels pushed, heavy, 1x", spread(heavy_window_px), "");
    std::string scale_failure;
    for (const ScaledRun &run : scaled) {
        char name[64];
        std::vector<double> ir, px;
        for (const auto &c : run.counted) {
            if (c.first < 1 || c.first > (int)frames.size())
                continue;
            const FrameRecord &r = frames[(size_t)c.first - 1];
            if (r.heavy && !r.flying && !r.explosion)
                ir.push_back((double)c.second);
        }
        // The first frame (from 1) whose window pixels are not the square times 1x's, or -1.
        const long square = (long)run.scale * run.scale;
        int off = run.frames.size() == frames.size() ? -1 : (int)std::min(run.frames.size(), frames.size()) + 1;
        for (size_t i = 0; i < run.frames.size() && i < frames.size(); i++) {
            if (run.frames[i].heavy)
                px.push_back((double)run.frames[i].window_pixel_count);
            if (run.frames[i].window_pixel_count != square * frames[i].window_pixel_count && (off < 0 || (int)i < off))
                off = (int)i + 1;
        }
        if (no_counts.empty()) {
            Spread s = spread(ir);
            double ratio = s.median / heavy_instructions.median;
            snprintf(name, sizeof name, "instructions, heavy frame, %dx", run.scale);
            snprintf(target, sizeof target, "median <= %.1f x 1x: %.2f x", run.target, ratio);
            row(name, s, target + verdict(ratio <= run.target, "fails when missed"));
            if (!(ratio <= run.target) && scale_failure.empty()) {
                snprintf(target, sizeof target, "at %dx a heavy frame costs %.2f times 1x, above %.1f", run.scale,
                         ratio, run.target);
                scale_failure = target;
            }
        }
        snprintf(name, sizeof name, "window pixels pushed, heavy, %dx", run.scale);
        if (off < 0)
            snprintf(target, sizeof target, "%ld x 1x in every frame", square);
        else
            snprintf(target, sizeof target, "%ld x 1x in every frame: not frame %d", square, off);
        row(name, spread(px), target + verdict(off < 0, "fails when missed"));
        if (off >= 0 && scale_failure.empty()) {
            snprintf(target, sizeof target, "at %dx frame %d pushed other than %ld x its 1x pixels", run.scale, off,
                     square);
            scale_failure = target;
        }
    }
    Spread startup = spread(startup_ms);
    printf("%-34s %7d %10s %10s %10s   <= %.0f (median of %d runs, sound on)%s\n", "start-up to the lit title (ms)",
           startup.count, figure(startup.median, 1).c_str(), "", figure(startup.worst, 1).c_str(),
           TARGET_STARTUP_MS, (int)STARTUP_RUNS, verdict(startup.median <= TARGET_STARTUP_MS).c_str());
    printf("%-34s %7s %10s %10s %10d   0%s\n", "dirty rectangles refused (game)", "", "", "", refusals,
           verdict(refusals == 0).c_str());
    if (startup_instructions >= 0)
        printf("%-34s %7d %10ld\n", "start-up instructions", 1, startup_instructions);
    printf("%-34s %7s %10s %10s %10s   < %.0f%s\n", "peak RSS (MB)", "", "", "", figure(rss_kb / 1024.0, 1).c_str(),
           TARGET_RSS_MB, verdict(rss_kb / 1024.0 < TARGET_RSS_MB).c_str());
    printf("MISSED marks a figure off its target. Only those marked \"guard\" set the exit status\n"
           "(3); the others, timings among them, vary with the machine and are only printed.\n");

    std::string window_failure;
    for (int depth : {24, 16})
        if (!window_lines(self, dir_for_windows, short_run, no_counts.empty(), depth, &window_failure))
            return EXIT_FAILED;
    rmdir(dir_for_windows.c_str());

    if (no_counts.empty()) {
        if (heavy_instructions.count == 0) {
            printf("guard: FAILED, no heavy frame was counted\n");
            return EXIT_GUARD;
        }
        if (heavy_instructions.median > 2.0 * TARGET_HEAVY_INSTRUCTIONS) {
            printf("guard: FAILED, a heavy frame costs %.0f instructions (median), above twice the target %ld\n",
                   heavy_instructions.median, 2 * TARGET_HEAVY_INSTRUCTIONS);
            return EXIT_GUARD;
        }
    }
    if (!scale_failure.empty()) {
        printf("guard: FAILED, %s\n", scale_failure.c_str());
        return EXIT_GUARD;
    }
    if (!window_failure.empty()) {
        printf("guard: FAILED, %s\n", window_failure.c_str());
        return EXIT_GUARD;
    }
    if (no_counts.empty())
        printf("guard: ok, heavy frame median %.0f instructions, at most %ld allowed\n",
               heavy_instructions.median, 2 * TARGET_HEAVY_INSTRUCTIONS);
    return 0;
}

static int usage(FILE *to, const char *program)
{
    fprintf(to,
            "Usage: %s [--short] [--rle-backdrop] [--no-callgrind]\n"
            "       %s --play RECORDS [--short] [--rle-backdrop] [--full-pool | --bot-game]\n"
            "                 [--scale N] [--x11] [--counted | --whole]\n"
            "       %s --startup FD [--x11]\n"
            "Plays the seeded game and prints the frame-cost table (the first form).\n"
            "  --short         stop after the first heavy frames\n"
            "  --rle-backdrop  erase from the run-length-encoded picture (the slow path)\n"
            "  --no-callgrind  no instruction counts, even where valgrind is installed\n"
            "  --play RECORDS  play the game alone and write a line a frame to RECORDS\n"
            "  --full-pool     with --play: every bomb and drop slot in flight\n"
            "  --bot-game      with --play: a plain game that the bot plays to level 8\n"
            "  --scale N       with --play: a window at N x\n"
            "  --x11           in the X server of DISPLAY, not the dummy driver\n"
            "  --counted       with --play: its frames are counted from outside\n"
            "  --whole         with --play: under callgrind, one count for the whole run\n"
            "  --startup FD    set up and show the lit title, then write to file descriptor FD\n",
            program, program, program);
    return to == stdout ? 0 : EXIT_FAILED;
}

int main(int argc, char **argv)
{
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0))
        return usage(stdout, argv[0]);
    if (argc >= 3 && strcmp(argv[1], "--startup") == 0)
        return run_startup(atoi(argv[2]), argc >= 4 && strcmp(argv[3], "--x11") == 0);
    bool play = argc >= 3 && strcmp(argv[1], "--play") == 0;
    bool short_run = false, rle_backdrop = false, want_callgrind = true;
    Fixture fixture = FIXTURE_HEAVY;
    int scale = 1;
    bool real_window = false;
    Counting counting = COUNT_NONE;
    for (int i = play ? 3 : 1; i < argc; i++) {
        if (strcmp(argv[i], "--short") == 0) {
            short_run = true;
        } else if (strcmp(argv[i], "--rle-backdrop") == 0) {
            rle_backdrop = true;
        } else if (strcmp(argv[i], "--no-callgrind") == 0) {
            want_callgrind = false;
        } else if (play && strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = atoi(argv[++i]);
        } else if (play && strcmp(argv[i], "--full-pool") == 0) {
            fixture = FIXTURE_FULL_POOL;
        } else if (play && strcmp(argv[i], "--bot-game") == 0) {
            fixture = FIXTURE_BOT_GAME;
        } else if (play && strcmp(argv[i], "--x11") == 0) {
            real_window = true;
        } else if (play && strcmp(argv[i], "--counted") == 0) {
            counting = COUNT_FRAMES;
        } else if (play && strcmp(argv[i], "--whole") == 0) {
            counting = COUNT_WHOLE;
        } else {
            return usage(stderr, argv[0]);
        }
    }
    if (play)
        return run_play(argv[2], short_run, rle_backdrop, fixture, scale, real_window, counting);
    return run_parent(short_run, rle_backdrop, want_callgrind);
}
