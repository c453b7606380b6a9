// The signals that end a run: each one, on every screen, ends that screen by its
// quit path as a closed window does (the name entry saves the name shown and
// passes the quit on); SIGPIPE and SIGXFSZ leave the run going.
#include "harness.h"
#include "frame/buttons.h"
#include "frame/signals.h"
#include "frame/title.h"
#include "game/game.h"
#include "game/pause.h"
#include "highscore/highscorescreen.h"
#include "highscore/nameentry.h"
#include "options/optionscreen.h"
#include <csignal>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const int ending[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2};

// The test process catches them only while a test of this file runs.
class Signals : public HarnessTest {
protected:
    void SetUp() override
    {
        HarnessTest::SetUp();
        catch_ending_signals();
    }
    void TearDown() override
    {
        for (int number : ending)
            signal(number, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        signal(SIGXFSZ, SIG_DFL);
        drain_events();
    }
};

std::string saved_name()
{
    bool opened = false;
    std::string record = read_file("highscore.dat", &opened);
    if (!opened)
        return "<no record>";
    return record.size() == 20 ? std::string(record.c_str(), strnlen(record.c_str(), 16)) : "<cut record>";
}

}  // namespace

TEST_F(Signals, EachEndsEveryScreenByItsQuitPath)
{
    struct Screen {
        const char *name;
        std::function<int()> run;  // queues what the screen needs first, then runs it
        int quit_result;           // what the screen returns on a quit
    };
    const Screen screens[] = {
        {"title", [] { return title(); }, TITLE_EXIT},
        {"options screen", [] { return optionscreen(); }, SCREEN_QUIT},
        {"high score screen", [] { return highscorescreen(); }, SCREEN_QUIT},
        {"game", [] { return game(GAME_ONE_PLAYER); }, SCREEN_QUIT},
        {"pause", [] { return pausescreen(); }, PAUSE_QUIT},
        // One letter along: the name shown is "B", and that is what is saved.
        {"name entry", [] {
             unlink("highscore.dat");
             push_press(BUTTON_RIGHT);
             return sign_highscore(0);
         }, SCREEN_BACK},
    };
    for (const Screen &screen : screens) {
        for (int number : ending) {
            SCOPED_TRACE(std::string(screen.name) + ", " + strsignal(number));
            harness_reset();
            harness_at_time(400, [number] { raise(number); });
            EXPECT_EQ(screen.run(), screen.quit_result);
            EXPECT_GE(harness_now(), 400u);
            if (strcmp(screen.name, "name entry") == 0) {
                EXPECT_EQ(saved_name(), "B");
                SDL_Event event;
                ASSERT_EQ(SDL_PollEvent(&event), 1);
                EXPECT_EQ(event.type, SDL_QUIT);  // the title below it quits too
            }
            EXPECT_EQ(take_ending_signal(), 0);  // taken once, as one quit
        }
    }
}

// A signal that ends nothing changes nothing.
TEST_F(Signals, PipeAndFileSizeEndNothing)
{
    take_ending_signal();
    harness_reset();
    raise(SIGPIPE);
    raise(SIGXFSZ);
    harness_at_time(400, [] { push_quit(); });
    EXPECT_EQ(optionscreen(), SCREEN_QUIT);
    EXPECT_GE(harness_now(), 400u);  // neither signal ended the screen
}

// Before a screen has read its input (start-up, which may block or spin in a
// library), and for a second signal not yet taken, the end comes at once with
// status 1; while a file is written in place it waits for the write. A signal
// the process was started with ignored (nohup) stays ignored. Each case runs in
// a child of its own: the ones that end, end it.
TEST_F(Signals, BeforeTheScreensOrASecondTimeTheEndComesAtOnce)
{
    struct Case {
        const char *name;
        std::function<int()> body;  // what the child does after catching; its result is its status
        int status;                 // the child's exit status
    };
    const Case cases[] = {
        {"during start-up", [] { raise(SIGTERM); return 0; }, 1},
        {"once a screen reads", [] {
             take_ending_signal();
             raise(SIGINT);
             return take_ending_signal() == 1 ? 0 : 2;
         }, 0},
        {"a second before the first is taken", [] {
             take_ending_signal();
             raise(SIGTERM);
             raise(SIGHUP);
             return 0;
         }, 1},
        // Status 3 would mean that the write was cut short.
        {"a second while a file is written in place", [] {
             take_ending_signal();
             raise(SIGTERM);
             hold_ending_signals(1);
             raise(SIGTERM);
             FILE *done = fopen("written", "w");
             if (done != nullptr) fclose(done);
             hold_ending_signals(0);
             return 3;
         }, 1},
        {"inherited as ignored", [] {
             raise(SIGHUP);
             take_ending_signal();
             raise(SIGHUP);
             return take_ending_signal();
         }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unlink("written");
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            if (strcmp(c.name, "inherited as ignored") == 0)
                signal(SIGHUP, SIG_IGN);
            catch_ending_signals();
            _exit(c.body());
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        if (strstr(c.name, "in place") != nullptr) {
            EXPECT_EQ(access("written", F_OK), 0);
        }
    }
    unlink("written");
}

// The real binary: a start that spins in a library (a joystick device that never
// ends) stops on SIGTERM with status 1 and the settings file as it was; a
// highscore.dat FIFO that a writer holds open never blocks the start, so SIGTERM
// at the title ends the run as ever (status 0, settings written).
TEST_F(Signals, TheRealBinaryCanAlwaysBeStopped)
{
    const std::string old_settings = "details=zen\n";
    struct Case {
        const char *name;
        const char *env;
        bool fifo;
        int status;
    };
    const Case cases[] = {
        {"spinning start", "SDL_JOYSTICK_DEVICE=/dev/zero", false, 1},
        {"FIFO held open", "FIZZWICK_UNUSED=1", true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SDL2 takes no joystick device that is not one: there the start does not
        // spin without an X display (e2e/signals.sh spins it in Xlib instead).
        if (!c.fifo && SDL_Linked_Version()->patch >= 50)
            continue;
        std::string dir = copy_data_tree();
        FILE *settings = fopen((dir + "/fizzwick.dat").c_str(), "w");
        ASSERT_NE(settings, nullptr);
        fputs(old_settings.c_str(), settings);
        fclose(settings);
        int writer = -1;
        if (c.fifo) {
            std::string fifo = dir + "/highscore.dat";
            ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
            writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // a writer that never writes
            ASSERT_GE(writer, 0);
        }
        ProgramRun run = run_fizzwick({"--disable-sound"}, "fizzwick", dir, {c.env}, 15000,
                                      {{4000, SIGTERM}});
        if (writer >= 0) close(writer);
        EXPECT_EQ(run.status, c.status) << run.err;
        std::string now;
        if (FILE *file = fopen((dir + "/fizzwick.dat").c_str(), "r")) {
            char buffer[4096];
            now.assign(buffer, fread(buffer, 1, sizeof buffer, file));
            fclose(file);
        }
        if (c.status == 1) {
            EXPECT_EQ(now, old_settings);
        } else {
            EXPECT_NE(now.find("\ndetails=zen\n"), std::string::npos) << now;
        }
    }
}
