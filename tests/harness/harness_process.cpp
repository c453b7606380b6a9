// Library faults for start-up tests, setup() in a child process, and runs of
// the real binary.
#include "harness_internal.h"
#include "emulator.h"
#include "frame/display.h"
#include "frame/settings.h"
#include "frame/setup.h"
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Makes a chosen SDL or SDL_mixer call fail once, and runs code in forked children whose exit
// status and output the tests then examine. The __wrap_ functions take the place of the library
// calls and ask take_fault() whether this variable names them; if not, they pass the call on to
// __real_. A fault is armed here by harness_fail_next(), or in a fresh copy of the test program,
// where setup_child() takes the name from the command line that run_setup_child() built. That
// runner and run_program() both start their program through exec_target() and collect the results
// from files in the folder used for the run.
static std::string fail_next;

// No binfmt entry for the target (as in CI's containers): the emulator runs its
// programs, and its -0 sets argv[0].
void exec_target(const char *program, const std::vector<const char *> &argv)
{
    std::vector<const char *> words;
    for (const char *const *word = harness_emulator; *word != nullptr; word++)
        words.push_back(*word);
    if (words.empty()) {
        words = argv;
    } else {
        // With the emulator "emu", the program "/bin/game" and argv {"game", "-x"}, the words
        // become emu -0 game /bin/game -x, and emu is what gets executed.
        words.push_back("-0");
        words.push_back(argv[0]);
        words.push_back(program);
        words.insert(words.end(), argv.begin() + 1, argv.end());
        program = words[0];
    }
    // execvp() needs the closing null. It returns only on failure, so whatever a caller has after
    // exec_target() is its error path.
    words.push_back(nullptr);
    execvp(program, (char *const *)words.data());
}

extern "C" {
SDL_Surface *__real_SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags);
SDL_Surface *__real_SDL_DisplayFormat(SDL_Surface *surface);
SDL_Surface *__real_SDL_CreateRGBSurface(Uint32 flags, int w, int h, int depth, Uint32 r, Uint32 g, Uint32 b,
                                         Uint32 a);
int __real_SDL_SetColorKey(SDL_Surface *surface, Uint32 flag, Uint32 key);
int __real_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize);
int __real_SDL_Init(Uint32 flags);
}

static bool take_fault(const char *name)
{
    // A fault fires once: the name is cleared on a match, so a retry of the same call reaches the
    // library. Calls with other names leave it armed.
    if (fail_next.empty() || fail_next != name) return false;
    fail_next.clear();
    return true;
}

extern "C" {

SDL_Surface *__wrap_SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags)
{
    // The flag is tested before take_fault(), which would otherwise use up the fullscreen fault on
    // a windowed call.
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

// The loader converts the PNGs' pixels itself into a surface it makes.
SDL_Surface *__wrap_SDL_CreateRGBSurface(Uint32 flags, int w, int h, int depth, Uint32 r, Uint32 g, Uint32 b,
                                         Uint32 a)
{
    if (take_fault("SDL_CreateRGBSurface")) {
        SDL_SetError("injected conversion failure");
        return nullptr;
    }
    return __real_SDL_CreateRGBSurface(flags, w, h, depth, r, g, b, a);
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
    // As with fullscreen, an SDL_Init() without the audio bit leaves the fault armed for a later
    // call that has it.
    if ((flags & SDL_INIT_AUDIO) && take_fault("SDL_Init_audio")) {
        SDL_SetError("injected audio start failure");
        return -1;
    }
    return __real_SDL_Init(flags);
}

int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int nchannels, int chunksize)
{
    if (take_fault("Mix_OpenAudio")) {
        // Mix_GetError() reads SDL's error text, so this is also the message that SDL_mixer's
        // callers see.
        SDL_SetError("injected audio device failure");
        return -1;
    }
    return __real_Mix_OpenAudio(frequency, format, nchannels, chunksize);
}

}  // extern "C"

void harness_fail_next(const std::string &name) { fail_next = name; }
void faults_reset() { fail_next.clear(); }

// ---------------------------------------------------------------- setup in a child

const char *const setup_child_flag = "--harness-setup-child";
// A relative name: setup_child() changes into the run's folder first, so the picture lands where
// run_setup_child() looks for it.
static const char *const child_shot = "harness-exit-screen.bmp";

static void save_child_screen()
{
    // The screen is still null when setup() gave up before it had a video mode; then no picture is
    // written.
    if (screen != nullptr)
        SDL_SaveBMP(screen, child_shot);
}

int setup_child(int argc, char **argv)
{
    // argv: prog --harness-setup-child DIR SOUND(0|1) FULLSCREEN(0|1) FAULT
    if (argc < 6) return 2;
    if (chdir(argv[2]) != 0) return 2;
    // The final 0 keeps a driver that is already in the environment, so a test can choose another
    // one through env.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The defaults come first, or they would overwrite the two settings taken from the arguments.
    set_main_defaults();
    use_sound = strcmp(argv[3], "1") == 0 ? 1 : 0;
    use_fullscreen = strcmp(argv[4], "1") == 0 ? 1 : 0;
    fail_next = argv[5];
    // Registered before setup(), so that the screen is also saved when setup() itself ends the
    // process with exit().
    atexit(save_child_screen);
    setup();
    exit(0);
}

SetupRun run_setup_child(const std::string &dir, bool disable_sound, bool fullscreen,
                         const std::string &fail, const std::vector<std::string> &env)
{
    // The status stays -1 when the child is ended by a signal instead of exiting.
    SetupRun run{-1, "", nullptr};
    std::string err_path = dir + "/harness-stderr.txt";
    std::string shot_path = dir + "/" + child_shot;
    // A picture left by an earlier run must not pass for this child's screen.
    unlink(shot_path.c_str());
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The child ends in exit() with everything loaded: no leak report on its stderr.
        setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
        // putenv() keeps the pointer it is given, hence the copies. These pairs come after the
        // setting above and can override it.
        for (const std::string &pair : env)
            putenv(strdup(pair.c_str()));
        int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
        // Under qemu-user /proc/self/exe names the emulated program, not qemu.
        char self[4096] = "/proc/self/exe";
        if (harness_emulator[0] != nullptr) {
            // readlink() adds no terminator, so one byte is kept free for it. If it fails the path
            // becomes empty, and the exec then fails with 127.
            ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
            self[n > 0 ? n : 0] = '\0';
        }
        // The argument says whether sound is on, the reverse of disable_sound.
        exec_target(self, {"fizzwick_tests", setup_child_flag, dir.c_str(), disable_sound ? "0" : "1",
                           fullscreen ? "1" : "0", fail.c_str()});
        // _exit() skips the exit handlers and stdio buffers that the fork copied from the parent.
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    run.err = read_file(err_path);
    // Null when the child left no picture; otherwise the surface belongs to the caller.
    run.shot = SDL_LoadBMP(shot_path.c_str());
    return run;
}

std::string read_file(const std::string &path, bool *opened)
{
    std::string text;
    FILE *file = fopen(path.c_str(), "rb");
    // A missing file and an empty one both give empty text; only this flag tells them apart.
    if (opened != nullptr) *opened = file != nullptr;
    if (file == nullptr) return text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    fclose(file);
    return text;
}

bool write_file(const std::string &path, const std::string &text)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool whole = fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose() stands first so that the file is closed even after a short write, and because
    // buffered data may fail to reach the disk only at this point.
    return fclose(file) == 0 && whole;
}

ProgramRun run_fizzwick(const std::vector<std::string> &args, const std::string &argv0,
                        const std::string &dir, const std::vector<std::string> &env, int timeout_ms,
                        const std::vector<TimedSignal> &signals)
{
    return run_program(FIZZWICK_BINARY, args, argv0, dir, env, timeout_ms, signals);
}

ProgramRun run_program(const char *program, const std::vector<std::string> &args, const std::string &argv0,
                       const std::string &dir, const std::vector<std::string> &env, int timeout_ms,
                       const std::vector<TimedSignal> &signals)
{
    ProgramRun run{-1, "", ""};
    std::string where = dir.empty() ? work_folder() : dir;
    std::string out_path = where + "/harness-run-out.txt";
    std::string err_path = where + "/harness-run-err.txt";
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Status 126 means that the folder or the output files could not be prepared, 127 that the
        // program could not be started.
        if (chdir(where.c_str()) != 0) _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
        // Applied last, so that a test can replace the dummy drivers set above.
        for (const std::string &pair : env)
            putenv(strdup(pair.c_str()));
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<const char *> argv{argv0.c_str()};
        for (const std::string &arg : args)
            argv.push_back(arg.c_str());
        exec_target(program, argv);
        _exit(127);
    }
    int wstatus = 0;
    int waited = 0;
    size_t sent = 0;
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        // The signals must be sorted by at_ms, as the loop stops at the first one not yet due.
        // With times 0 and 25, the first goes out at once and the second when waited reaches 30.
        for (; sent < signals.size() && signals[sent].at_ms <= waited; sent++)
            kill(pid, signals[sent].number);
        if (waited >= timeout_ms) {
            kill(pid, SIGKILL);
            // The killed child still has to be reaped. It did not exit by itself, so the status
            // remains -1.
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

int run_unprivileged(const std::function<int()> &body, std::string *said)
{
    struct stat folder;
    if (stat(".", &folder) != 0) return -1;
    // The child may run as another user, who needs write access to the current folder; the old
    // mode is put back at the end.
    chmod(".", 0777);
    int fds[2];
    if (pipe(fds) != 0) return -1;
    // Text still buffered here would be copied into the child and could come out a second time,
    // through the pipe.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        // The group goes first, because after setuid() the process no longer has the right to
        // change it. A process that is not root keeps its user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        _exit(body());
    }
    // While the parent holds a write end, read() would never report the end of the output.
    close(fds[1]);
    said->clear();
    char buffer[256];
    // The pipe is emptied before waitpid(): a child that writes more than the pipe holds would
    // block, and both would wait for ever.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        said->append(buffer, (size_t)n);
    close(fds[0]);
    int status = -1;
    waitpid(pid, &status, 0);
    chmod(".", folder.st_mode & 07777);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
