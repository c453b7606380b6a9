// Start-up: every fatal failure and warning with its message and status (a broken
// tune's error text as the mixer gives it), the loading bar's
// progress, the plain backdrop, the option box and the window title.
#include "harness.h"
#include "frame/draw.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/platform.h"
#include "frame/title.h"
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

static const std::string sdl_said = "\nThe Simple DirectMedia error that occured was:\n";

// The rightmost column of the loading bar that is drawn (not transparent white,
// not black) in row r of IMG_BAR, or -1.
static int rightmost_bar_column(int r)
{
    SDL_Surface *bar = images[IMG_BAR];
    Uint32 key = bar->format->colorkey;
    Uint32 black = SDL_MapRGB(bar->format, 0, 0, 0);
    for (int c = bar->w - 1; c >= 0; c--) {
        SDL_LockSurface(bar);
        Uint32 value = ((Uint16 *)((Uint8 *)bar->pixels + r * bar->pitch))[c];
        SDL_UnlockSurface(bar);
        if (value != key && value != black)
            return c;
    }
    return -1;
}

// The last loading step whose bar copy is on the captured screen: looks for the
// copy's rightmost drawn pixel at each step's place (later copies lie further right).
static int last_bar_step(SDL_Surface *shot)
{
    int row = -1, column = -1;
    for (int r = 0; r < images[IMG_BAR]->h && column < 0; r++) {
        column = rightmost_bar_column(r);
        row = r;
    }
    if (column < 0 || shot == nullptr) return -2;
    int bar_y = (480 - images[IMG_LOADING]->h) / 2 + images[IMG_LOADING]->h + row;
    int last = 0;
    for (int step = 1; step < 119; step++) {
        int bx = (640 - images[IMG_BAR]->w) * step / 119 + column;
        if (surface_rgb(shot, bx, bar_y) != 0)
            last = step;
    }
    return last;
}

// The error text of Mix_LoadMUS(path) run in folder dir, or "loaded".
static std::string mixer_error_on(const std::string &dir, const char *path)
{
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string said = "loaded";
        if (chdir(dir.c_str()) != 0) {
            said = "no folder";
        } else {
            SDL_ClearError();
            if (Mix_LoadMUS(path) == nullptr) said = SDL_GetError();
        }
        ssize_t wrote = write(fds[1], said.data(), said.size());
        _exit(wrote == (ssize_t)said.size() ? 0 : 1);
    }
    close(fds[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, (size_t)n);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return said;
}

static std::string fatal(const char *head, const char *path)
{
    return std::string("\nError: ") + head + "\n" + path + sdl_said;
}

TEST(Setup, FatalFailuresPrintTheirMessageAndExitWithOne)
{
    struct Case {
        const char *name;
        const char *remove;     // file taken out of the data tree, or null
        const char *fail;       // injected library failure, or ""
        const char *env;        // extra environment, or null
        std::string message;    // what standard error starts with
        const char *sdl_error;  // the whole SDL error text when known, else null
        int bar_step;           // loading step the bar reached, -1 when no screen
    };
    const Case cases[] = {
        {"no video driver", nullptr, "", "SDL_VIDEODRIVER=nosuch",
         "\nError: I could not initialize video!" + sdl_said, nullptr, -1},
        {"no video mode", nullptr, "SDL_SetVideoMode", nullptr,
         "\nError: I could not set up video for 640x480 mode." + sdl_said, "injected video mode failure", -1},
        {"an image missing", "data/images/game/bomb/bomb2.png", "", nullptr,
         fatal("I couldn't load a graphics file:", "data/images/game/bomb/bomb2.png"), nullptr, 55},
        {"an image not convertible", nullptr, "SDL_CreateRGBSurface", nullptr,
         fatal("I couldn't convert a file to the display format:", "data/images/loading.png"),
         "injected conversion failure", -1},
        {"no colour key", nullptr, "SDL_SetColorKey", nullptr,
         fatal("I could not set the color key for the file:", "data/images/loading.png"),
         "injected colour key failure", -1},
        {"a sound missing", "data/sounds/fuse.wav", "", nullptr,
         fatal("I could not load the sound file:", "data/sounds/fuse.wav"), nullptr, 102},
        {"a tune missing", "data/music/waterfal.mod", "", nullptr,
         fatal("I could not load the music file:", "data/music/waterfal.mod"), nullptr, 118},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = copy_data_tree();
        if (c.remove != nullptr) {
            ASSERT_EQ(unlink((dir + "/" + c.remove).c_str()), 0);
        }
        std::vector<std::string> env;
        if (c.env != nullptr) env.push_back(c.env);
        SetupRun run = run_setup_child(dir, false, false, c.fail, env);
        EXPECT_EQ(run.status, 1);
        ASSERT_EQ(run.err.compare(0, c.message.size(), c.message), 0) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - 2), "\n\n");
        if (c.sdl_error != nullptr) {
            EXPECT_EQ(run.err, c.message + c.sdl_error + "\n\n");
        }
        // Only this one message: the error text is a single line.
        EXPECT_EQ(run.err.find('\n', c.message.size()), run.err.size() - 2) << run.err;
        if (c.bar_step >= 0) {
            EXPECT_EQ(last_bar_step(run.shot), c.bar_step);
        }
        if (run.shot) SDL_FreeSurface(run.shot);
    }
}

// Tunes are loaded from memory; a broken module must still fail the way the
// mixer's own Mix_LoadMUS fails on that file, error text and all.
TEST(Setup, BrokenModuleFailsWithTheMixersOwnError)
{
    harness_reset();
    const char *path = "data/music/waterfal.mod";
    std::string real = std::string(harness_repo_dir()) + "/" + path;
    std::string module = read_file(real);
    ASSERT_GT(module.size(), 2000u);
    struct Case {
        const char *name;
        bool present;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", true, ""},
        {"too short to tell its kind", true, "M.K."},
        {"no module", true, std::string(600, 'x')},
        {"cut off in its samples", true, module.substr(0, 1500)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = copy_data_tree();
        std::string file = dir + "/" + path;
        ASSERT_EQ(unlink(file.c_str()), 0);
        if (c.present) {
            ASSERT_TRUE(write_file(file, c.bytes));
        }
        // What the mixer says when it opens the file itself, from inside dir. In a
        // child that ends with _exit: the mixer leaks what it had read of the file.
        std::string said = mixer_error_on(dir, path);
        ASSERT_NE(said, "loaded");

        SetupRun run = run_setup_child(dir, false);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, fatal("I could not load the music file:", path) + said + "\n\n");
        if (run.shot) SDL_FreeSurface(run.shot);
    }
}

TEST(Setup, WarningsSwitchTheFeatureOffAndTheRunGoesOn)
{
    struct Case {
        const char *name;
        bool fullscreen;
        const char *fail;
        const char *env;
        std::string message;
        int bar_step;
    };
    // A driver that does not exist passes SDL_Init and fails at the device on
    // classic SDL 1.2; SDL 1.2 over SDL2 (1.2.50 on) refuses it at SDL_Init.
    const bool over_sdl2 = runs_on_sdl2();
    const std::string no_driver =
        over_sdl2 ? "\nWarning: I could not initialize audio!" + sdl_said +
                        "Audio target 'nosuch' not available\n\n"
                  : "\nWarning: I could not set up audio for 22050 Hz 16-bit stereo." + sdl_said +
                        "No available audio device\n\n";
    const Case cases[] = {
        {"no audio subsystem", false, "SDL_Init_audio", nullptr,
         "\nWarning: I could not initialize audio!" + sdl_said + "injected audio start failure\n\n", 100},
        {"no audio driver", false, "", "SDL_AUDIODRIVER=nosuch", no_driver, 100},
        {"no audio device", false, "Mix_OpenAudio", nullptr,
         "\nWarning: I could not set up audio for 22050 Hz 16-bit stereo." + sdl_said +
             "injected audio device failure\n\n", 100},
        {"no full-screen mode", true, "SDL_SetVideoMode_fullscreen", nullptr,
         "\nWarning: I could not set up fullscreen video for 640x480 mode." + sdl_said +
             "injected video mode failure\n\n", 118},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = copy_data_tree();
        std::vector<std::string> env;
        if (c.env != nullptr) env.push_back(c.env);
        SetupRun run = run_setup_child(dir, false, c.fullscreen, c.fail, env);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(last_bar_step(run.shot), c.bar_step);
        if (run.shot) SDL_FreeSurface(run.shot);
    }
}

TEST(Setup, BarEndsAt118WithSoundAnd100WithoutAndSoundFilesAreNotNeededWhenOff)
{
    std::string dir = copy_data_tree();
    SetupRun with_sound = run_setup_child(dir, false);
    EXPECT_EQ(with_sound.status, 0);
    EXPECT_EQ(with_sound.err, "");
    EXPECT_EQ(last_bar_step(with_sound.shot), 118);
    SDL_FreeSurface(with_sound.shot);

    ASSERT_EQ(unlink((dir + "/data/sounds/select.wav").c_str()), 0);
    ASSERT_EQ(unlink((dir + "/data/music/bizjung.it").c_str()), 0);
    SetupRun without = run_setup_child(dir, true);
    EXPECT_EQ(without.status, 0);
    EXPECT_EQ(without.err, "");
    EXPECT_EQ(last_bar_step(without.shot), 100);
    SDL_FreeSurface(without.shot);
}

TEST(Setup, MissingIconIsNoFailure)
{
    std::string dir = copy_data_tree();
    ASSERT_EQ(unlink((dir + "/data/images/icon.png").c_str()), 0);
    SetupRun run = run_setup_child(dir, true);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    if (run.shot) SDL_FreeSurface(run.shot);
}

TEST(Setup, PlainBackdropColoursAndFrame)
{
    SDL_Surface *zb = zen_background;
    ASSERT_NE(zb, nullptr);
    EXPECT_EQ(zb->w, 640);
    EXPECT_EQ(zb->h, 480);
    EXPECT_EQ(zb->flags & SDL_SRCCOLORKEY, 0u);
    // Each colour as the 16-bit display keeps it.
    auto kept = [zb](Uint8 r, Uint8 g, Uint8 b) {
        Uint8 kr, kg, kb;
        SDL_GetRGB(SDL_MapRGB(zb->format, r, g, b), zb->format, &kr, &kg, &kb);
        return (Uint32)kr << 16 | (Uint32)kg << 8 | kb;
    };
    const Uint32 black = 0, grey = kept(165, 165, 165), green = kept(74, 115, 24);
    struct Probe {
        int px, py;
        Uint32 rgb;
    };
    const Probe probes[] = {
        {30, 80, black},  {31, 80, grey},   {607, 80, grey},  {608, 80, black},
        {100, 38, black}, {100, 39, grey},  {100, 126, grey}, {100, 127, green},
        {31, 439, green}, {607, 439, green}, {607, 440, black}, {320, 479, black},
        {0, 0, black}, {639, 479, black},
    };
    for (const Probe &p : probes) {
        SCOPED_TRACE(testing::Message() << p.px << "," << p.py);
        EXPECT_EQ(surface_rgb(zb, p.px, p.py), p.rgb);
    }
}

TEST(Setup, OptionBoxAndWindowTitle)
{
    int most = 0, total = 0;
    for (int i = IMG_TITLE_ONE_PLAYER; i <= IMG_TITLE_EXIT; i += 2) {
        most = most > images[i]->w ? most : images[i]->w;
        total += images[i]->h;
    }
    ASSERT_EQ(total, 240) << "the title items are expected to stack to 240 pixels";
    // Centred on 640 both ways: y 200 for 240 pixels of items.
    EXPECT_EQ(option_box.y, 200);
    EXPECT_EQ(option_box.h, 240);
    EXPECT_EQ(option_box.w, most + 4);
    EXPECT_EQ(option_box.x, (640 - (most + 4)) / 2);

    char *caption = nullptr, *icon = nullptr;
    SDL_WM_GetCaption(&caption, &icon);
    ASSERT_NE(caption, nullptr);
    EXPECT_STREQ(caption, "Fizzwick");
    EXPECT_EQ(screen->w, 640);
    EXPECT_EQ(screen->h, 480);
    EXPECT_EQ(screen->format->BitsPerPixel, 16);
}

TEST(Setup, RealBinaryStopsBeforeTheMenuOnAMissingPicture)
{
    std::string dir = copy_data_tree();
    ASSERT_EQ(unlink((dir + "/data/images/game/bomb/bomb2.png").c_str()), 0);
    ProgramRun run = run_fizzwick({"--disable-sound"}, "fizzwick", dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const std::string f1 = fatal("I couldn't load a graphics file:", "data/images/game/bomb/bomb2.png");
    EXPECT_NE(run.err.find(f1), std::string::npos) << run.err;
    // It never got to the end of the run: no options file was written.
    EXPECT_NE(access((dir + "/fizzwick.dat").c_str(), F_OK), 0);
}

// Data files that are no plain file, or a tune far too large: the start-up error
// of the file's kind says why, and the real binary never waits on one (a FIFO
// would hold a plain open, a 1 GB tune would be read whole). The icon is not
// needed: a FIFO there only leaves the window without it.
TEST(Setup, BadDataFilesAreRefusedWithTheirReasonAndNoHang)
{
    enum Kind { FIFO, FOLDER, DEVICE, LOOP, HUGE, MISSING };
    struct Case {
        const char *path;
        Kind kind;
        const char *head;    // the message of the file's kind, or null for none
        const char *reason;  // where SDL's error text goes
    };
    const char *image = "I couldn't load a graphics file:";
    const char *sound = "I could not load the sound file:";
    const char *tune = "I could not load the music file:";
    const Case cases[] = {
        {"data/images/game/bomb/bomb2.png", FIFO, image, "is not a regular file"},
        {"data/images/title/title.png", FOLDER, image, "is not a regular file"},
        {"data/images/bar.png", LOOP, image, "Too many levels of symbolic links"},
        {"data/sounds/fuse.wav", FIFO, sound, "is not a regular file"},
        {"data/sounds/splash3.wav", DEVICE, sound, "is not a regular file"},
        {"data/sounds/oneup.wav", MISSING, sound, "No such file or directory"},
        {"data/music/bizjung.it", FOLDER, tune, "is not a regular file"},
        {"data/music/waterfal.mod", FIFO, tune, "is not a regular file"},
        {"data/music/gluppobe.mod", HUGE, tune, "is larger than 16 MiB"},
        {"data/music/astraltr.mod", MISSING, tune, "No such file or directory"},
        {"data/images/icon.png", FIFO, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        std::string dir = copy_data_tree();
        std::string file = dir + "/" + c.path;
        ASSERT_EQ(unlink(file.c_str()), 0);
        switch (c.kind) {
        case FIFO: ASSERT_EQ(mkfifo(file.c_str(), 0666), 0); break;
        case FOLDER: ASSERT_EQ(mkdir(file.c_str(), 0755), 0); break;
        case DEVICE: ASSERT_EQ(symlink("/dev/zero", file.c_str()), 0); break;
        case LOOP: ASSERT_EQ(symlink(file.c_str(), file.c_str()), 0); break;
        case HUGE: {
            // Sparse: a gigabyte that takes no room, beginning with a real module.
            ASSERT_EQ(symlink((std::string(harness_repo_dir()) + "/data/music/waterfal.mod").c_str(),
                              file.c_str()), 0);
            std::string module = read_file(file);
            ASSERT_EQ(unlink(file.c_str()), 0);
            ASSERT_TRUE(write_file(file, module));
            ASSERT_EQ(truncate(file.c_str(), 1L << 30), 0);
            break;
        }
        case MISSING: break;
        }
        if (c.head == nullptr) {
            SetupRun setup_run = run_setup_child(dir, true);
            EXPECT_EQ(setup_run.status, 0);
            EXPECT_EQ(setup_run.err, "");
            if (setup_run.shot) SDL_FreeSurface(setup_run.shot);
            continue;
        }
        ProgramRun run = run_fizzwick({}, "fizzwick", dir, {}, 10000);
        EXPECT_EQ(run.status, 1);
        // After the read warning of the missing options file, only this message.
        const std::string message = fatal(c.head, c.path) + c.reason + "\n\n";
        EXPECT_EQ(run.err.substr(run.err.find("\nError: ")), message) << run.err;
        if (c.kind == HUGE)
            unlink(file.c_str());
    }
}

// Pictures of sizes the drawing cannot take are refused at load with the file and
// the reason (the start ends with status 1, as for a missing one): a spray texture
// no larger than the 4 x 4 patches the lettering takes from it (a BMP under the
// PNG's name: the size the decoder gave), pictures larger than the size they are
// drawn at, or than the screen (read from the PNG's header: nothing is decoded, so
// 20000 x 20000 is not taken for a lack of memory).
TEST(Setup, PicturesOfSizesTheDrawingCannotTakeAreRefused)
{
    struct Case {
        const char *path;
        int w, h;
        bool png_header;  // a PNG header alone, else a whole BMP
        const char *reason;
    };
    const Case cases[] = {
        {"data/images/spray-cyan.png", 4, 4, false,
         "is 4x4 pixels, not larger than the spray's 4x4 patches"},
        {"data/images/spray-blue.png", 40, 3, true,
         "is 40x3 pixels, not larger than the spray's 4x4 patches"},
        {"data/images/game/bomb/bomb0.png", 33, 32, false, "is 33x32 pixels, larger than the 32x32 it is drawn at"},
        {"data/images/game/background.png", 8000, 8000, true,
         "is 8000x8000 pixels, larger than the 640x480 it is drawn at"},
        {"data/images/title/title.png", 20000, 20000, true,
         "is 20000x20000 pixels, larger than the 640x480 it is drawn at"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        std::string dir = copy_data_tree();
        std::string file = dir + "/" + c.path;
        ASSERT_EQ(access(file.c_str(), F_OK), 0);
        ASSERT_EQ(unlink(file.c_str()), 0);
        if (c.png_header) {
            // Signature and IHDR: width, height, 8 bits, RGB; what follows is never read.
            unsigned char head[33] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
            for (int k = 0; k < 4; k++) {
                head[16 + k] = (unsigned char)((unsigned)c.w >> (24 - 8 * k));
                head[20 + k] = (unsigned char)((unsigned)c.h >> (24 - 8 * k));
            }
            head[24] = 8;
            head[25] = 2;
            FILE *out = fopen(file.c_str(), "wb");
            ASSERT_NE(out, nullptr);
            fwrite(head, 1, sizeof head, out);
            fclose(out);
        } else {
            SDL_Surface *picture = SDL_CreateRGBSurface(0, c.w, c.h, 24, 0xff0000, 0xff00, 0xff, 0);
            ASSERT_NE(picture, nullptr);
            SDL_FillRect(picture, nullptr, 0x336699);
            ASSERT_EQ(SDL_SaveBMP(picture, file.c_str()), 0);
            SDL_FreeSurface(picture);
        }
        ProgramRun run = run_fizzwick({"--disable-sound"}, "fizzwick", dir, {}, 10000);
        EXPECT_EQ(run.status, 1);
        const std::string message = fatal("I couldn't load a graphics file:", c.path) + c.reason + "\n\n";
        size_t at = run.err.find("\nError: ");
        ASSERT_NE(at, std::string::npos) << run.err;
        EXPECT_EQ(run.err.substr(at), message);
    }
}
