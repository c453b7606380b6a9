// The name entry: the letter buttons, the name drawn centred, the tune, and the
// score file written when the player finishes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "frame/screens.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/buttons.h"
#include "frame/draw.h"
#include "frame/shutdown.h"
#include "frame/settings.h"
#include "highscore/nameentry.h"
#include "highscore/scorefile.h"
#include "sound/sound.h"

namespace {

// Fixture for running the name entry without a player. A test queues its whole input first, then
// sign_highscore works through it on the harness's virtual clock, and the test looks at what is
// left: the record on disk, the globals, the mixer log and the event queue. SetUp and TearDown are
// also called by hand between the cases of a table, so both must work repeatedly within one test.
class NameEntryTest : public HarnessTest {
protected:
    void SetUp() override
    {
        HarnessTest::SetUp();
        // Without this a record from an earlier case could pass for one this case saved.
        unlink("highscore.dat");
        highscore = 123456;
        // A name that no case expects, so even an empty saved name shows that the old one was
        // replaced.
        strcpy(highscorer, "OLD NAME");
        // Should the screen miss its way out, close the window once the buttons
        // run out, rather than wait for ever on an empty queue.
        harness_set_delay_hook([](Uint32 ms) {
            // 50 ms is the wait of one pass of the screen, so the 2000 ms wait at the end never
            // triggers this. With a null buffer SDL_PeepEvents only tells whether an event is
            // waiting and removes nothing.
            if (ms == 50 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_ALLEVENTS) == 0 && !closed_once) {
                closed_once = true;
                push_quit();
            }
        });
        // The flag is static and would otherwise keep its value from the case before.
        closed_once = false;
    }
    // A quit that the screen passed on, or input it never read, must not reach the next case.
    void TearDown() override { drain_events(); }

    static bool closed_once;

    // Queues a press and a release of each button, then runs the screen.
    static int sign(const std::vector<int> &buttons)
    {
        for (int b : buttons)
            push_press(b);
        return sign_highscore(0);
    }

    // The 20-byte record on disk; empty when there is no file.
    static std::vector<unsigned char> record()
    {
        std::string bytes = read_file("highscore.dat");
        return std::vector<unsigned char>(bytes.begin(), bytes.end());
    }

    // The name takes the first 16 bytes of the record and the score the last 4, so strnlen stops
    // at 16 rather than run on into the score. A missing or wrongly sized file gives "<no
    // record>", which differs from a saved empty name.
    static std::string saved_name()
    {
        std::vector<unsigned char> bytes = record();
        if (bytes.size() != 20)
            return "<no record>";
        return std::string((const char *)bytes.data(), strnlen((const char *)bytes.data(), 16));
    }

};
bool NameEntryTest::closed_once = false;

std::vector<int> times(int n, int button)
{
    // Parentheses matter here: braces would make a list of the two values n and button.
    return std::vector<int>((size_t)n, button);
}

// Takes a by value, so the append changes a copy and calls can be chained to build long inputs.
std::vector<int> operator+(std::vector<int> a, const std::vector<int> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One run of the screen per row. Stepping starts at A, so the first right shows B. A preview
// counts as part of the name when the player finishes, and stepping goes on from the current
// letter after it is added.
const struct LetterCase {
    const char *what;
    std::vector<int> buttons;
    const char *name;  // saved
    // One for each step that changes the letter and one for each letter added. "DE" takes three
    // rights, one B and one more right, so 5; a step past A or Z adds none.
    int selects;       // SND_SELECT on channel 0
    // One for each X that removes a letter; X with only a preview is silent.
    int confirms;      // SND_CONFIRM on channel 0
} letter_cases[] = {
    {"finishing at once saves an empty name", {BUTTON_START}, "", 0, 0},
    {"B straight away adds A, again a second A", {BUTTON_B, BUTTON_B, BUTTON_START}, "AA", 2, 0},
    {"right three times previews D, A saves the preview", {BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_A}, "D", 3, 0},
    {"B commits the preview, right then previews E", {BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_B, BUTTON_RIGHT, BUTTON_START}, "DE", 5, 0},
    {"left at A is silent and shows nothing", {BUTTON_LEFT, BUTTON_START}, "", 0, 0},
    {"right at Z is silent", times(26, BUTTON_RIGHT) + std::vector<int>{BUTTON_START}, "Z", 25, 0},
    {"left steps back", {BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_LEFT, BUTTON_A}, "B", 3, 0},
    {"X with only a preview keeps it", {BUTTON_RIGHT, BUTTON_X, BUTTON_START}, "B", 1, 0},
    {"X removes the last letter and the preview", {BUTTON_B, BUTTON_RIGHT, BUTTON_X, BUTTON_START}, "", 2, 1},
    {"the current letter survives a delete", {BUTTON_B, BUTTON_RIGHT, BUTTON_X, BUTTON_RIGHT, BUTTON_START}, "C", 3, 1},
    {"B with 13 letters finishes", times(14, BUTTON_B) + std::vector<int>{BUTTON_RIGHT, BUTTON_START}, "AAAAAAAAAAAAA", 13, 0},
    {"a fourteenth letter as preview is saved", times(13, BUTTON_B) + std::vector<int>{BUTTON_RIGHT, BUTTON_A},
     "AAAAAAAAAAAAAB", 14, 0},
    {"other buttons do nothing", {BUTTON_UP, BUTTON_DOWN, BUTTON_SELECT, BUTTON_R, BUTTON_Y, BUTTON_STICK_PRESS, BUTTON_START}, "", 0, 0},
};

TEST_F(NameEntryTest, LetterButtons)
{
    for (const LetterCase &c : letter_cases) {
        SCOPED_TRACE(c.what);
        // The sound counts and the saved file must be those of this case alone.
        TearDown();
        SetUp();
        EXPECT_EQ(sign(c.buttons), 0);
        // The screen must have ended by the buttons, not by the quit that the delay hook sends
        // when they run out.
        EXPECT_FALSE(closed_once);
        EXPECT_EQ(saved_name(), c.name);
        EXPECT_STREQ(highscorer, c.name);
        EXPECT_EQ(plays_of(SND_SELECT, CHANNEL_NAME_ENTRY), c.selects);
        EXPECT_EQ(plays_of(SND_CONFIRM, CHANNEL_NAME_ENTRY), c.confirms);
    }
}

TEST_F(NameEntryTest, RecordHoldsTheNameAndTheBestScore)
{
    // In hex the score can be matched to the file: its last four bytes are 40 E2 01 00, lowest
    // byte first.
    highscore = 0x0001E240;  // 123456
    sign({BUTTON_RIGHT, BUTTON_B, BUTTON_B, BUTTON_START});
    std::vector<unsigned char> bytes = record();
    ASSERT_EQ(bytes.size(), 20u);
    const unsigned char expected[20] = {'B', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0x40, 0xE2, 0x01, 0x00};
    EXPECT_EQ(memcmp(bytes.data(), expected, 20), 0);
    // Read back as the high score screen will.
    highscore = 0;
    // Both globals are cleared so that the values checked next can only come from the file.
    highscorer[0] = '\0';
    EXPECT_EQ(loadscore(), 0);
    EXPECT_EQ(highscore, 123456);
    EXPECT_STREQ(highscorer, "BB");
}

TEST_F(NameEntryTest, FinishingExplodesOnChannel0SavesThenWaitsTwoSeconds)
{
    size_t size_at_wait = 0;
    Uint32 last_wait = 0;
    // This replaces the hook that closes the window, so the buttons sent below have to finish the
    // screen themselves.
    harness_set_delay_hook([&](Uint32 ms) {
        last_wait = ms;
        if (ms == 2000)
            size_at_wait = record().size();
    });
    sign({BUTTON_B, BUTTON_A});
    EXPECT_EQ(last_wait, 2000u);
    EXPECT_EQ(size_at_wait, 20u);  // saved before the wait
    std::vector<MixCall> played = mix_calls("Mix_PlayChannelTimed");
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().sound, SND_EXPLOSION);
    EXPECT_EQ(played.back().channel, 0);
    // A 50 ms pass for each of the two events before the finishing one.
    EXPECT_EQ(harness_now(), 2u * 50u + 2000u);
}

TEST_F(NameEntryTest, TheTuneStartsWithTheFirstEventAndAgainAfterItEnds)
{
    music_volume = 3;
    push_press(BUTTON_RIGHT);
    push_press(BUTTON_RIGHT);
    push_press(BUTTON_START);
    // The music ends during the first wait, between the first event and the second, so the second
    // has to start it again.
    harness_on_delay(1, [] { harness_music_ended(); });
    sign_highscore(1);
    // The opening plays nothing: the first sound is the select of the first event.
    const std::vector<MixCall> &log = mix_log();
    size_t first_select = log.size(), first_tune = log.size();
    // Walks backwards so that the last value stored is the earliest match. An index still equal to
    // log.size() means no such call.
    for (size_t i = log.size(); i-- > 0;) {
        if (log[i].call == "Mix_PlayChannelTimed" && log[i].sound == SND_SELECT)
            first_select = i;
        if (log[i].call == "Mix_PlayMusic")
            first_tune = i;
    }
    ASSERT_LT(first_tune, log.size());
    EXPECT_LT(first_select, first_tune);
    std::vector<MixCall> tunes = mix_calls("Mix_PlayMusic");
    ASSERT_EQ(tunes.size(), 2u);  // after the first event, and after the second once it ended
    for (const MixCall &t : tunes) {
        EXPECT_EQ(t.sound, MUSIC_HIGHSCORE);
        EXPECT_EQ(t.a, 0);
    }
    EXPECT_EQ(tunes[0].time, 0u);
    EXPECT_EQ(tunes[1].time, 50u);
    // Step 3 reaches the mixer as 48, 16 for each step.
    EXPECT_EQ(mix_calls("Mix_VolumeMusic").back().a, 48);
}

TEST_F(NameEntryTest, NameIsDrawnCentredAtY200FromTheLetterStrip)
{
    SDL_Surface *strip = images[IMG_LETTERS];
    // The strip holds 36 characters side by side, and c is the whole-pixel width of one.
    const int W = strip->w, H = strip->h, c = W / 36;
    std::string shown;
    harness_set_delay_hook([&](Uint32 ms) {
        if (ms == 2000)
            look("look-nameentry.png");
    });
    // "FIZZ" committed, then W as the preview.
    std::vector<int> buttons = times(5, BUTTON_RIGHT) + std::vector<int>{BUTTON_B} + times(3, BUTTON_RIGHT) + std::vector<int>{BUTTON_B} +
                               times(17, BUTTON_RIGHT) + std::vector<int>{BUTTON_B, BUTTON_B} + times(3, BUTTON_LEFT);
    sign(buttons + std::vector<int>{BUTTON_START});
    ASSERT_STREQ(highscorer, "FIZZW");
    const int n = 5;
    const int x0 = (640 - n * c) / 2;
    const Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(std::string("letter ") + highscorer[i]);
        // Ten characters come before A in the strip, so F is at 10 + 5 = 15.
        int k = 10 + (highscorer[i] - 'A');
        // Multiplying before dividing keeps the fraction of a width that isn't a multiple of 36.
        // In a strip 700 wide, character 15 starts at 291, where 15 * c would give 285.
        EXPECT_EQ(off_surface(strip, k * W / 36, 0, c, H, x0 + i * W / 36, 200, black), 0);
    }
    // Nothing else on the name line, and the title picture above it untouched.
    int stray = 0;
    for (int py = 200; py < 200 + H; py++)
        for (int px = 0; px < 640; px++)
            if (px < x0 || px >= x0 + n * c)
                stray += pixel_raw(px, py) != black;
    EXPECT_EQ(stray, 0);
    SDL_Surface *title_img = images[IMG_HIGHSCORE_TITLE];
    // Only rows above 200 are compared, as the name line starts there.
    EXPECT_EQ(off_surface(title_img, 0, 0, title_img->w, std::min(title_img->h, 200), 0, 0, black), 0);
}

TEST_F(NameEntryTest, VolumeButtonsMoveBothVolumesSilently)
{
    effects_volume = music_volume = 4;
    // Both go 5, 6, 5, 6, and step 6 reaches the mixer as 96.
    sign({BUTTON_VOLUME_UP, BUTTON_VOLUME_UP, BUTTON_VOLUME_DOWN, BUTTON_VOLUME_UP, BUTTON_START});
    EXPECT_EQ(effects_volume, 6);
    EXPECT_EQ(music_volume, 6);
    EXPECT_EQ(mix_calls("Mix_Volume").back().a, 96);
    EXPECT_EQ(plays_of(SND_SELECT, CHANNEL_NAME_ENTRY) + plays_of(SND_CONFIRM, CHANNEL_NAME_ENTRY), 0);
}

TEST_F(NameEntryTest, AClosedWindowSavesAtOnceAndIsPassedOn)
{
    push_press(BUTTON_RIGHT);
    push_quit();
    EXPECT_EQ(sign_highscore(0), SCREEN_BACK);
    EXPECT_EQ(saved_name(), "B");
    SDL_Event ev;
    ASSERT_EQ(SDL_PollEvent(&ev), 1);
    EXPECT_EQ(ev.type, SDL_QUIT);
}

// The display lost while the name is signed (Xlib's handler calls display_lost):
// the best score is saved with the name shown, then the settings, the message and
// status 1. After the name entry has ended, a lost display saves no score. In a
// child: display_lost ends the process.
TEST_F(NameEntryTest, ALostDisplaySavesTheNameShownFirst)
{
    for (bool during : {true, false}) {
        SCOPED_TRACE(during ? "during the name entry" : "after it");
        unlink("highscore.dat");
        unlink("fizzwick.dat");
        // Output still buffered at the fork would be copied into the child and could be written
        // twice.
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            int err = open("lost-stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            if (during) {
                harness_set_delay_hook([](Uint32) {});  // no closing of the window here
                // Three buttons make six events, 300 ms of passes, so all are read before the
                // display is lost at 400. By then B is added and C is the preview.
                harness_at_time(400, [] { display_lost(); });
                push_press(BUTTON_RIGHT);
                push_press(BUTTON_B);
                push_press(BUTTON_RIGHT);
                sign_highscore(0);
            } else {
                sign({BUTTON_START});
                // Signing has just saved a record; with it gone, a file found afterwards could
                // only come from display_lost.
                unlink("highscore.dat");
                display_lost();
            }
            // Reached only if display_lost returned or was never called; status 0 then fails the
            // check for 1. _exit also keeps the child from running the parent's exit handlers.
            _exit(0);
        }
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(saved_name(), during ? "BC" : "<no record>");
        EXPECT_EQ(access("fizzwick.dat", F_OK), 0);
        FILE *err = fopen("lost-stderr.txt", "r");
        ASSERT_NE(err, nullptr);
        // Zero-filled and read one byte short, so the text always ends in a null.
        char text[256] = {};
        EXPECT_GT(fread(text, 1, sizeof text - 1, err), 0u);
        fclose(err);
        EXPECT_STREQ(text, "\nError: I lost the connection to the display.\n\n");
        unlink("lost-stderr.txt");
    }
    unlink("fizzwick.dat");
}

}  // namespace

namespace {

// One input of the mouse tests: a console button press (>= 0) or a mouse event.
enum { WHEEL_UP = -1, WHEEL_DOWN = -2, LEFT_CLICK = -3, RIGHT_CLICK = -4, MOTION = -5, QUIT_EVENT = -6 };

// Console buttons are 0 or more and the mouse inputs negative, so one list can mix both in order.
void send_inputs(const std::vector<int> &inputs)
{
    int step = 0;
    for (int in : inputs) {
        switch (in) {
        case WHEEL_UP: send_mouse_click(SDL_BUTTON_WHEELUP, 300, 200); break;
        case WHEEL_DOWN: send_mouse_click(SDL_BUTTON_WHEELDOWN, 300, 200); break;
        case LEFT_CLICK: send_mouse_click(SDL_BUTTON_LEFT, 300, 200); break;
        case RIGHT_CLICK: send_mouse_click(SDL_BUTTON_RIGHT, 300, 200); break;
        // Each motion ends one pixel further right, because the event filter drops a motion that
        // ends where the last one did.
        case MOTION: send_mouse_motion(100 + step++, 100); break;
        case QUIT_EVENT: push_quit(); break;
        default: push_press(in); break;
        }
    }
}

}  // namespace

TEST_F(NameEntryTest, TheMouseStepsAddsAndFinishes)
{
    const std::vector<int> motions(6, MOTION);
    struct Case {
        const char *what;
        std::vector<int> inputs;
        const char *name;
        Uint32 ms;  // virtual time to the end: 50 a pass, 2000 after finishing
    };
    // A click costs a single pass, where a console button costs two for its press and release. The
    // first case has five inputs before the finishing click, so 2250 ms. A wheel step that changes
    // nothing still costs its pass.
    const Case cases[] = {
        {"the wheel steps, a left click adds, a right click finishes",
         {WHEEL_UP, WHEEL_UP, WHEEL_UP, LEFT_CLICK, WHEEL_UP, RIGHT_CLICK}, "DE", 5 * 50 + 2000},
        {"the wheel down at A does nothing", {WHEEL_DOWN, LEFT_CLICK, RIGHT_CLICK}, "A", 2 * 50 + 2000},
        {"motions cost no pass", {WHEEL_UP, MOTION, MOTION, MOTION, MOTION, RIGHT_CLICK}, "B", 1 * 50 + 2000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        send_inputs(c.inputs);
        EXPECT_EQ(sign_highscore(0), SCREEN_BACK);
        EXPECT_FALSE(closed_once);
        EXPECT_EQ(saved_name(), c.name);
        EXPECT_EQ(harness_now(), c.ms);
    }
}

TEST_F(NameEntryTest, AQuitSavesTheNameShownAndStandsAgainstEveryLaterEvent)
{
    // Inputs that would act if the screen still listened: left would turn the name into "AA",
    // right into "AC", and X would empty it.
    const int later[] = {BUTTON_LEFT, BUTTON_RIGHT, BUTTON_B, BUTTON_X, BUTTON_START, BUTTON_A,
                         BUTTON_VOLUME_UP, BUTTON_VOLUME_DOWN, WHEEL_UP, LEFT_CLICK, RIGHT_CLICK};
    for (int l : later) {
        SCOPED_TRACE(l);
        TearDown();
        SetUp();
        send_inputs({BUTTON_B, BUTTON_RIGHT, QUIT_EVENT, l});  // "AB" shown, B as the preview
        EXPECT_EQ(sign_highscore(0), SCREEN_BACK);
        EXPECT_EQ(saved_name(), "AB");
        // A volume button read after the quit would have moved this by one.
        EXPECT_EQ(effects_volume, 7);
        // The quit goes on to the title, alone.
        SDL_Event ev;
        // Exactly one event may remain: the later input must be neither acted on nor left for the
        // title.
        ASSERT_EQ(SDL_PollEvent(&ev), 1);
        EXPECT_EQ(ev.type, SDL_QUIT);
        EXPECT_EQ(SDL_PollEvent(&ev), 0);
    }
}
