// highscore.dat's 20-byte record, its damaged forms, failed saves, and the screenshot.
#include "harness.h"
#include <filesystem>
#include "frame/display.h"
#include "frame/platform.h"
#include "highscore/scorefile.h"
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class ScoreFile : public HarnessTest {
protected:
    void TearDown() override
    {
        unlink("highscore.dat");
        unlink("screenshot.bmp");
    }
};

TEST_F(ScoreFile, RecordBytesAndRoundTrip)
{
    ASSERT_EQ(savescore(500), 0);
    std::string bytes = read_file("highscore.dat");
    const std::string want = std::string("CAPTAIN FUSE\0\0\0\0", 16) + std::string("\xF4\x01\x00\x00", 4);
    EXPECT_EQ(bytes, want);

    // Saving again replaces the record; a negative score and an empty name survive.
    highscorer[0] = '\0';
    ASSERT_EQ(savescore(-2), 0);
    EXPECT_EQ(read_file("highscore.dat"), std::string(16, '\0') + "\xFE\xFF\xFF\xFF");
    highscore = 0;
    strcpy(highscorer, "X");
    EXPECT_EQ(loadscore(), 0);
    EXPECT_EQ(highscore, -2);
    EXPECT_STREQ(highscorer, "");

    strcpy(highscorer, "ABCDEFGHIJKLMNO");  // 15 letters, the most that fits
    ASSERT_EQ(savescore(123456789), 0);
    highscore = 0;
    highscorer[0] = '\0';
    EXPECT_EQ(loadscore(), 0);
    EXPECT_EQ(highscore, 123456789);
    EXPECT_STREQ(highscorer, "ABCDEFGHIJKLMNO");
}

TEST_F(ScoreFile, MissingFileGivesDefaultsAndCreatesNothing)
{
    highscore = 9;
    strcpy(highscorer, "ME");
    EXPECT_EQ(loadscore(), 1);
    EXPECT_EQ(highscore, 500);
    EXPECT_STREQ(highscorer, "CAPTAIN FUSE");
    EXPECT_EQ(access("highscore.dat", F_OK), -1);
}

TEST_F(ScoreFile, DamagedFilesKeepTheValuesHeld)
{
    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"19 bytes", std::string("BOB\0", 4) + std::string(15, '\x01')},
        {"name without its zero byte", std::string(16, 'A') + std::string("\x10\x00\x00\x00", 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_file("highscore.dat", c.bytes);
        highscore = 777;
        strcpy(highscorer, "HELD");
        loadscore();
        EXPECT_EQ(highscore, 777);
        EXPECT_STREQ(highscorer, "HELD");
    }
    // Bytes after the name's zero byte carry no meaning.
    write_file("highscore.dat", std::string("AB\0ZZZZZZZZZZZZZ", 16) + std::string("\x01\x02\x00\x00", 4));
    loadscore();
    EXPECT_EQ(highscore, 0x201);
    EXPECT_STREQ(highscorer, "AB");
}

TEST_F(ScoreFile, FailedSaveIsSilentReturnsOneAndKeepsTheOldRecord)
{
    ASSERT_EQ(savescore(600), 0);
    const std::string before = read_file("highscore.dat");
    struct Case {
        const char *name;
        mode_t mode;  // of highscore.dat
        std::function<int()> save;
    };
    const Case cases[] = {
        // A disk that fills up while the record is written (a file size limit stands in for it).
        {"full disk", 0666, [] {
             signal(SIGXFSZ, SIG_IGN);
             struct rlimit limit = {10, 10};
             setrlimit(RLIMIT_FSIZE, &limit);
             return savescore(900);
         }},
        // A read-only file in a writable folder is not replaced behind its back.
        {"read-only file", 0444, [] { return savescore(900); }},
    };
    // The writer's own file (another user's would be written in place).
    if (geteuid() == 0) {
        ASSERT_EQ(chown("highscore.dat", 65534, 65534), 0);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chmod("highscore.dat", c.mode);
        std::string said;
        EXPECT_EQ(run_unprivileged(c.save, &said), 1);
        EXPECT_EQ(said, "");
        EXPECT_EQ(read_file("highscore.dat"), before);
        EXPECT_EQ(access("highscore.dat.new", F_OK), -1);
    }
}

TEST_F(ScoreFile, ScreenshotWritesTheScreenAndReplacesTheLastOne)
{
    SDL_Rect left = {0, 0, 320, 480};
    SDL_FillRect(screen, &left, SDL_MapRGB(screen->format, 255, 0, 0));
    screencapture(screen, "screenshot.bmp");
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 255));
    screencapture(screen, "screenshot.bmp");
    SDL_Surface *shot = SDL_LoadBMP("screenshot.bmp");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 480);
    EXPECT_EQ(shot->format->BitsPerPixel, 24);
    // Pure blue survives the 16-bit display as 0, 0, 248 on classic SDL 1.2, and
    // as 0, 0, 255 on SDL 1.2 over SDL2 (1.2.50 on), which widens 5 bits to 8 by
    // repeating them.
    const bool over_sdl2 = runs_on_sdl2();
    EXPECT_EQ(surface_rgb(shot, 10, 10), over_sdl2 ? 0x0000FFu : 0x0000F8u);
    SDL_FreeSurface(shot);

    // A folder that cannot take the file: nothing said, nothing written.
    testing::internal::CaptureStderr();
    screencapture(screen, "no-such-folder/screenshot.bmp");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A disk that fills up during the capture (a file size limit stands in for it):
    // the last screenshot stays whole, silently, and nothing is left beside it.
    struct stat before;
    ASSERT_EQ(stat("screenshot.bmp", &before), 0);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 255, 0));
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {100000, 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
        screencapture(screen, "screenshot.bmp");
        _exit(0);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0);
    struct stat after;
    ASSERT_EQ(stat("screenshot.bmp", &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    shot = SDL_LoadBMP("screenshot.bmp");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(surface_rgb(shot, 10, 10), over_sdl2 ? 0x0000FFu : 0x0000F8u);
    SDL_FreeSurface(shot);
    for (const auto &entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().rfind("screenshot.bmp.", 0), std::string::npos);
}

// What is not a plain file stays as it is, and the game never waits on it: a
// FIFO with no reader (a plain open would block for good), one with a reader
// (which must get nothing), a folder. The alarm ends a test that hangs.
TEST_F(ScoreFile, ScreenshotOntoWhatIsNotAFileWritesNothingAndNeverWaits)
{
    const char *name = "odd-screenshot.bmp";
    struct Case {
        const char *what;
        bool fifo;
        bool reader;
    };
    for (const Case &c : {Case{"FIFO without a reader", true, false}, Case{"FIFO with a reader", true, true},
                          Case{"folder", false, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.fifo ? mkfifo(name, 0666) : mkdir(name, 0755), 0);
        int reader = c.reader ? open(name, O_RDONLY | O_NONBLOCK) : -1;
        testing::internal::CaptureStderr();
        alarm(10);
        screencapture(screen, name);
        alarm(0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        struct stat st;
        ASSERT_EQ(lstat(name, &st), 0);
        EXPECT_EQ(c.fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true);
        if (reader >= 0) {
            char byte;
            EXPECT_LE(read(reader, &byte, 1), 0);  // nothing was written into it
            close(reader);
        }
        EXPECT_EQ(remove(name), 0);
    }
}
