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

// A signal that came while nothing read (start-up) waits for the first read;
// one that ends nothing changes nothing.
TEST_F(Signals, AnEarlySignalQuitsTheFirstScreenAndPipeAndFileSizeEndNothing)
{
    raise(SIGTERM);
    EXPECT_EQ(title(), TITLE_EXIT);

    harness_reset();
    raise(SIGPIPE);
    raise(SIGXFSZ);
    harness_at_time(400, [] { push_quit(); });
    EXPECT_EQ(optionscreen(), SCREEN_QUIT);
    EXPECT_GE(harness_now(), 400u);  // neither signal ended the screen
}
