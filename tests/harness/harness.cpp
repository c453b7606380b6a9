// The harness behind harness.h: boot, virtual clock, mixer log, pixels, child runs.
#include "harness.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/setup.h"
#include "highscore/scorefile.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// ---------------------------------------------------------------- state

static std::string repo_dir = FIZZWICK_SOURCE_DIR;
static std::string work_dir;
static std::vector<std::string> temp_dirs;  // removed when the process ends
static void remove_temp_dirs();

static Uint32 clock_now = 0;
static Uint32 time_limit = 30 * 60 * 1000;
static int delays = 0;
static std::function<void(Uint32)> delay_hook;

struct Scheduled {
    Uint32 at;   // virtual time, or 0 when by delay count
    int nth;     // delay count, or 0 when by time
    std::function<void()> action;
};
static std::vector<Scheduled> schedule;

struct ChannelState {
    int sound;     // SND_* index, -1 when idle
    Uint32 start;
    Uint32 length; // 0xFFFFFFFF: loops for ever
};
enum { CHANNELS = 8 };
static ChannelState channels[CHANNELS];
static std::vector<MixCall> calls;
static bool music_on = false;
static Uint32 music_start = 0;
static Uint32 music_length = 0;
static std::string fail_next;

// ---------------------------------------------------------------- wrapped library calls

extern "C" {
Uint32 __real_SDL_GetTicks(void);
void __real_SDL_Delay(Uint32 ms);
int __real_Mix_PlayChannelTimed(int channel, Mix_Chunk *chunk, int loops, int ticks);
int __real_Mix_SetPanning(int channel, Uint8 left, Uint8 right);
int __real_Mix_HaltChannel(int channel);
int __real_Mix_Volume(int channel, int volume);
int __real_Mix_VolumeMusic(int volume);
int __real_Mix_PlayMusic(Mix_Music *music, int loops);
int __real_Mix_HaltMusic(void);
int __real_Mix_Playing(int channel);
int __real_Mix_PlayingMusic(void);
SDL_Surface *__real_SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags);
SDL_Surface *__real_SDL_DisplayFormat(SDL_Surface *surface);
int __real_SDL_SetColorKey(SDL_Surface *surface, Uint32 flag, Uint32 key);
int __real_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize);
int __real_SDL_Init(Uint32 flags);
int __real_SDL_WaitEvent(SDL_Event *event);
}

static void log_call(const char *name, int channel, int sound, int a, int b, int result)
{
    calls.push_back(MixCall{name, channel, sound, a, b, result, clock_now});
}

static int sound_index(const Mix_Chunk *chunk)
{
    for (int i = 0; i < SND_COUNT; i++)
        if (sounds[i] != nullptr && sounds[i] == chunk)
            return i;
    return -1;
}

static int music_code(const Mix_Music *music)
{
    if (music != nullptr && music == title_music) return MUSIC_TITLE;
    if (music != nullptr && music == highscore_music) return MUSIC_HIGHSCORE;
    for (int k = 0; k < GAME_MUSIC_COUNT; k++)
        if (music != nullptr && music == game_musics[k])
            return MUSIC_GAME0 + k;
    return -1;
}

static Uint32 chunk_length(const Mix_Chunk *chunk)
{
    // The device runs at 22050 Hz, 16-bit stereo: 88200 bytes a second.
    if (chunk == nullptr) return 0;
    return (Uint32)((Uint64)chunk->alen * 1000 / 88200);
}

static bool channel_busy(int ch)
{
    const ChannelState &state = channels[ch];
    if (state.sound < 0) return false;
    if (state.length == 0xFFFFFFFF) return true;
    return clock_now - state.start < state.length;
}

static bool take_fault(const char *name)
{
    if (fail_next.empty() || fail_next != name) return false;
    fail_next.clear();
    return true;
}

extern "C" {

Uint32 __wrap_SDL_GetTicks(void)
{
    return clock_now;
}

void __wrap_SDL_Delay(Uint32 ms)
{
    clock_now += ms;
    delays++;
    if (clock_now > time_limit) {
        fprintf(stderr, "harness: virtual clock passed %u ms after %d delays: a screen loop never ended\n",
                time_limit, delays);
        remove_temp_dirs();
        abort();
    }
    // Actions may schedule more actions, so take the due ones out first.
    std::vector<std::function<void()>> due;
    for (size_t i = 0; i < schedule.size();) {
        const Scheduled &s = schedule[i];
        bool ready = s.nth > 0 ? s.nth == delays : clock_now >= s.at;
        if (ready) {
            due.push_back(s.action);
            schedule.erase(schedule.begin() + i);
        } else {
            i++;
        }
    }
    for (auto &action : due)
        action();
    if (delay_hook)
        delay_hook(ms);
}

int __wrap_SDL_WaitEvent(SDL_Event *event)
{
    // SDL's own wait sleeps in real time; here an empty queue lets virtual time
    // pass, so scheduled presses arrive and a screen waiting for ever hits the limit.
    for (;;) {
        SDL_PumpEvents();
        SDL_Event peeked;
        int got = event != nullptr ? SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_ALLEVENTS)
                                   : SDL_PeepEvents(&peeked, 1, SDL_PEEKEVENT, SDL_ALLEVENTS);
        if (got < 0) return 0;
        if (got > 0) return 1;
        __wrap_SDL_Delay(10);
    }
}

int __wrap_Mix_PlayChannelTimed(int channel, Mix_Chunk *chunk, int loops, int ticks)
{
    // The first free channel is chosen by the virtual clock, so the real mixer
    // (which runs in real time) cannot pick a different one.
    int chosen = channel;
    if (channel == -1) {
        for (int ch = 0; ch < CHANNELS && chosen == -1; ch++)
            if (!channel_busy(ch))
                chosen = ch;
    }
    int result = -1;
    if (chosen >= 0 && chosen < CHANNELS) {
        result = __real_Mix_PlayChannelTimed(chosen, chunk, loops, ticks);
        if (result >= 0) {
            Uint32 length = chunk_length(chunk);
            if (loops < 0) length = 0xFFFFFFFF;
            else length *= (Uint32)(loops + 1);
            if (ticks > 0 && (Uint32)ticks < length) length = (Uint32)ticks;
            channels[result] = ChannelState{sound_index(chunk), clock_now, length};
        }
    }
    log_call("Mix_PlayChannelTimed", channel, sound_index(chunk), loops, ticks, result);
    return result;
}

int __wrap_Mix_SetPanning(int channel, Uint8 left, Uint8 right)
{
    int result = __real_Mix_SetPanning(channel, left, right);
    log_call("Mix_SetPanning", channel, -1, left, right, result);
    return result;
}

int __wrap_Mix_HaltChannel(int channel)
{
    int result = __real_Mix_HaltChannel(channel);
    for (int ch = 0; ch < CHANNELS; ch++)
        if (channel == -1 || channel == ch)
            channels[ch].sound = -1;
    log_call("Mix_HaltChannel", channel, -1, 0, 0, result);
    return result;
}

int __wrap_Mix_Volume(int channel, int volume)
{
    int result = __real_Mix_Volume(channel, volume);
    log_call("Mix_Volume", channel, -1, volume, 0, result);
    return result;
}

int __wrap_Mix_VolumeMusic(int volume)
{
    int result = __real_Mix_VolumeMusic(volume);
    log_call("Mix_VolumeMusic", -1, -1, volume, 0, result);
    return result;
}

int __wrap_Mix_PlayMusic(Mix_Music *music, int loops)
{
    int result = __real_Mix_PlayMusic(music, loops);
    if (result == 0) {
        music_on = true;
        music_start = clock_now;
    }
    log_call("Mix_PlayMusic", -1, music_code(music), loops, 0, result);
    return result;
}

int __wrap_Mix_HaltMusic(void)
{
    int result = __real_Mix_HaltMusic();
    music_on = false;
    log_call("Mix_HaltMusic", -1, -1, 0, 0, result);
    return result;
}

int __wrap_Mix_Playing(int channel)
{
    if (channel == -1) {
        int count = 0;
        for (int ch = 0; ch < CHANNELS; ch++)
            count += channel_busy(ch) ? 1 : 0;
        return count;
    }
    if (channel < 0 || channel >= CHANNELS) return 0;
    return channel_busy(channel) ? 1 : 0;
}

int __wrap_Mix_PlayingMusic(void)
{
    if (music_on && music_length > 0 && clock_now - music_start >= music_length)
        music_on = false;
    return music_on ? 1 : 0;
}

SDL_Surface *__wrap_SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags)
{
    if (take_fault("SDL_SetVideoMode") ||
        ((flags & SDL_FULLSCREEN) && take_fault("SDL_SetVideoMode_fullscreen"))) {
        SDL_SetError("injected video mode failure");
        return nullptr;
    }
    return __real_SDL_SetVideoMode(w, h, bpp, flags);
}

SDL_Surface *__wrap_SDL_DisplayFormat(SDL_Surface *surface)
{
    if (take_fault("SDL_DisplayFormat")) {
        SDL_SetError("injected conversion failure");
        return nullptr;
    }
    return __real_SDL_DisplayFormat(surface);
}

int __wrap_SDL_SetColorKey(SDL_Surface *surface, Uint32 flag, Uint32 key)
{
    if (take_fault("SDL_SetColorKey")) {
        SDL_SetError("injected colour key failure");
        return -1;
    }
    return __real_SDL_SetColorKey(surface, flag, key);
}

int __wrap_SDL_Init(Uint32 flags)
{
    if ((flags & SDL_INIT_AUDIO) && take_fault("SDL_Init_audio")) {
        SDL_SetError("injected audio start failure");
        return -1;
    }
    return __real_SDL_Init(flags);
}

int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int nchannels, int chunksize)
{
    if (take_fault("Mix_OpenAudio")) {
        SDL_SetError("injected audio device failure");
        return -1;
    }
    return __real_Mix_OpenAudio(frequency, format, nchannels, chunksize);
}

}  // extern "C"

// ---------------------------------------------------------------- clock and schedule

Uint32 harness_now() { return clock_now; }
int harness_delay_count() { return delays; }
void harness_advance(Uint32 ms) { clock_now += ms; }
void harness_set_delay_hook(std::function<void(Uint32)> hook) { delay_hook = std::move(hook); }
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

void drain_events()
{
    SDL_Event event;
    SDL_PumpEvents();
    while (SDL_PollEvent(&event)) {
    }
}

// ---------------------------------------------------------------- mixer window

const std::vector<MixCall> &mix_log() { return calls; }
void mix_log_clear() { calls.clear(); }

std::vector<MixCall> mix_calls(const std::string &call)
{
    std::vector<MixCall> found;
    for (const MixCall &c : calls)
        if (c.call == call)
            found.push_back(c);
    return found;
}

int harness_channel_sound(int channel)
{
    if (channel < 0 || channel >= CHANNELS || !channel_busy(channel)) return -1;
    return channels[channel].sound;
}

void harness_music_ended() { music_on = false; }
void harness_set_music_length(Uint32 ms) { music_length = ms; }
Uint32 harness_sound_length(int sound) { return chunk_length(sounds[sound]); }

void harness_fail_next(const std::string &name) { fail_next = name; }

// ---------------------------------------------------------------- pixels

Uint32 pixel_raw(int px, int py)
{
    SDL_LockSurface(screen);
    const Uint8 *row = (const Uint8 *)screen->pixels + py * screen->pitch;
    Uint32 value = ((const Uint16 *)row)[px];
    SDL_UnlockSurface(screen);
    return value;
}

bool pixel_is(int px, int py, Uint8 r, Uint8 g, Uint8 b)
{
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
    std::string bmp = path + ".bmp";
    if (SDL_SaveBMP(surface ? surface : screen, bmp.c_str()) != 0) return false;
    std::string command = "convert '" + bmp + "' '" + path + "' 2>/dev/null";
    int rc = system(command.c_str());
    unlink(bmp.c_str());
    return rc == 0;
}

// ---------------------------------------------------------------- folders

static std::string make_temp_dir(const char *tag)
{
    const char *base = getenv("TMPDIR");
    if (base == nullptr || *base == '\0') base = P_tmpdir;
    std::string pattern = std::string(base) + "/fizzwick-" + tag + "-XXXXXX";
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

// ---------------------------------------------------------------- defaults and reset

static void set_defaults()
{
    use_sound = 1;
    use_fullscreen = 0;
    highscore = 500;
    memcpy(highscorer, "CAPTAIN FUSE", 13);
    zen = 0;
    width[0] = 2;
    width[1] = 2;
    effects_volume = 7;
    music_volume = 5;
}

void harness_reset()
{
    set_defaults();
    num_rects = 0;
    __real_Mix_HaltChannel(-1);
    __real_Mix_HaltMusic();
    for (ChannelState &state : channels)
        state = ChannelState{-1, 0, 0};
    music_on = false;
    music_length = 0;
    calls.clear();
    clock_now = 0;
    delays = 0;
    time_limit = 30 * 60 * 1000;
    schedule.clear();
    delay_hook = nullptr;
    fail_next.clear();
    drain_events();
    SDL_FillRect(screen, nullptr, 0);
}

// ---------------------------------------------------------------- boot

class Boot : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        work_dir = make_temp_dir("work");
        atexit(remove_temp_dirs);
        fs::create_symlink(fs::path(repo_dir) / "data", fs::path(work_dir) / "data");
        if (chdir(work_dir.c_str()) != 0) {
            perror("harness: chdir");
            abort();
        }
        set_defaults();
        setup();
        if (use_sound != 1) {
            fprintf(stderr, "harness: setup() could not start the dummy audio driver\n");
            abort();
        }
        harness_reset();
    }
};

// ---------------------------------------------------------------- setup in a child

static const char *const child_flag = "--harness-setup-child";
static const char *const child_shot = "harness-exit-screen.bmp";

static void save_child_screen()
{
    if (screen != nullptr)
        SDL_SaveBMP(screen, child_shot);
}

static int setup_child(int argc, char **argv)
{
    // argv: prog --harness-setup-child DIR SOUND(0|1) FULLSCREEN(0|1) FAULT
    if (argc < 6) return 2;
    if (chdir(argv[2]) != 0) return 2;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    set_defaults();
    use_sound = strcmp(argv[3], "1") == 0 ? 1 : 0;
    use_fullscreen = strcmp(argv[4], "1") == 0 ? 1 : 0;
    fail_next = argv[5];
    atexit(save_child_screen);
    setup();
    exit(0);
}

SetupRun run_setup_child(const std::string &dir, bool disable_sound, bool fullscreen,
                         const std::string &fail, const std::vector<std::string> &env)
{
    SetupRun run{-1, "", nullptr};
    std::string err_path = dir + "/harness-stderr.txt";
    std::string shot_path = dir + "/" + child_shot;
    unlink(shot_path.c_str());
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The child ends in exit() with everything loaded: no leak report on its stderr.
        setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
        for (const std::string &pair : env)
            putenv(strdup(pair.c_str()));
        int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
        execl("/proc/self/exe", "fizzwick_tests", child_flag, dir.c_str(),
              disable_sound ? "0" : "1", fullscreen ? "1" : "0", fail.c_str(), (char *)nullptr);
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    FILE *file = fopen(err_path.c_str(), "rb");
    if (file != nullptr) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
            run.err.append(buffer, got);
        fclose(file);
    }
    run.shot = SDL_LoadBMP(shot_path.c_str());
    return run;
}

// ---------------------------------------------------------------- main

int main(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], child_flag) == 0)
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
    case 1: value = *p; break;
    case 2: value = *(const Uint16 *)p; break;
    case 3: value = (Uint32)p[0] | (Uint32)p[1] << 8 | (Uint32)p[2] << 16; break;
    default: value = *(const Uint32 *)p; break;
    }
    SDL_UnlockSurface(surface);
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return (Uint32)r << 16 | (Uint32)g << 8 | b;
}

static std::string read_file(const std::string &path)
{
    std::string text;
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) return text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    fclose(file);
    return text;
}

ProgramRun run_fizzwick(const std::vector<std::string> &args, const std::string &argv0,
                        const std::string &dir, const std::vector<std::string> &env, int timeout_ms)
{
    ProgramRun run{-1, "", ""};
    std::string where = dir.empty() ? work_dir : dir;
    std::string out_path = where + "/harness-run-out.txt";
    std::string err_path = where + "/harness-run-err.txt";
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(where.c_str()) != 0) _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
        for (const std::string &pair : env)
            putenv(strdup(pair.c_str()));
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char *> argv;
        argv.push_back(strdup(argv0.c_str()));
        for (const std::string &arg : args)
            argv.push_back(strdup(arg.c_str()));
        argv.push_back(nullptr);
        execv(FIZZWICK_BINARY, argv.data());
        _exit(127);
    }
    int wstatus = 0;
    int waited = 0;
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (waited >= timeout_ms) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            break;
        }
        usleep(10000);
        waited += 10;
    }
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    run.out = read_file(out_path);
    run.err = read_file(err_path);
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    return run;
}
