// Every game kept as a replay: games played here by the bot, by scripted keys and
// by the mouse are recorded as the game plays them, and the real fizzwick-replay
// --verify plays each file again and prints how it ended; damaged, cut and
// foreign files and a changed input each get their message and status.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "bot.h"
#include "frame/buttons.h"
#include "frame/dice.h"
#include "frame/settings.h"
#include "game/bombs.h"
#include "game/game.h"
#include "game/state.h"
#include "highscore/scorefile.h"
#include "replay/format.h"

namespace {

std::vector<uint8_t> read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

ProgramRun verify(const std::string &file)
{
    return run_program(FIZZWICK_REPLAY_BINARY, {"--verify", file}, "fizzwick-replay");
}

// The line --verify must print for the game just played.
std::string ended_line(int mode, unsigned frames)
{
    char line[128];
    if (mode == GAME_TWO_PLAYERS)
        snprintf(line, sizeof line, "score %d %d level %d %d frames %u\n", players[0].score, players[1].score,
                 players[0].level, players[1].level, frames);
    else
        snprintf(line, sizeof line, "score %d level %d frames %u\n", players[0].score, players[0].level, frames);
    return line;
}

// The x of the lowest bomb in flight, or -1.
int lowest_bomb_x()
{
    int best = -1, y = -1;
    for (const Bomb &b : bombs)
        if (b.alive && b.y > y) {
            y = b.y;
            best = b.x;
        }
    return best;
}

int long_game_bonus;  // bonus buckets the long game earned

struct RecordedGame {
    const char *name;
    const char *file;                 // its name where FIZZWICK_REPLAY_KEEP keeps it
    int mode;
    unsigned seed;
    int best;                         // the best score when the game starts
    bool with_bot;
    std::function<void(int)> script;  // at each frame's pacing sleep
};

const RecordedGame games[] = {
    {"one player, bot, misses to game over", "bot-one-player", GAME_ONE_PLAYER, 20270103, 1 << 30, true,
     [](int n) { bot_miss = n >= 700; }},
    {"two players, bot, to game over and the name entry", "bot-two-players", GAME_TWO_PLAYERS, 7, 0, true,
     [](int n) { bot_miss = n >= 300; }},
    {"versus, the bomber steered by its keys", "keys-versus", GAME_VERSUS, 99, 1 << 30, true, bot_steer_bomber},
    // The mouse alone: it follows the lowest bomb, clicks to fire, loses the focus
    // (a pause) and clicks the pause away, and leaves with a click after game over.
    {"one player, the mouse alone, a pause by a focus loss", "mouse-one-player", GAME_ONE_PLAYER, 4242, 1 << 30, false,
     [](int n) {
         int bx = lowest_bomb_x();
         if (bx >= 0 && n < 900)
             send_mouse_motion(bx + 16 + (n % 3), 300 + n % 7);
         if (n % 25 == 0)
             send_mouse_click(SDL_BUTTON_LEFT, 320, 240);
         if (n == 400) {
             send_focus_loss();  // the pause's passes, then a click resumes
             harness_at_time(harness_now() + 400, [] { send_mouse_click(SDL_BUTTON_LEFT, 320, 240); });
         }
         if (n >= 900 && n % 10 == 0)
             send_mouse_motion(40, 300);  // then it lets the bombs fall
     }},
    // A long game: the bomber's player keeps it still until level 8, then the
    // catcher misses for a while, wins bonus buckets back, and misses to the end.
    {"versus, a long game to level 8", "keys-versus-long-level-8", GAME_VERSUS, 31, 1 << 30, true,
     [](int n) {
         static int at_8, buckets, bonus, lost_one;
         if (n == 1)
             at_8 = buckets = bonus = lost_one = 0;
         if (at_8 == 0 && players[0].level == 8)
             at_8 = n;
         if (players[0].num_buckets > buckets && n > 1)
             bonus++;
         buckets = players[0].num_buckets;
         long_game_bonus = bonus;
         // Then a stretch of misses, a long catch (the bonus buckets) and misses to the end.
         if (players[0].num_buckets < 3 && at_8 > 0)
             lost_one = 1;
         bot_miss = at_8 > 0 && ((n > at_8 + 200 && !lost_one) || n > at_8 + 1800);
         if (at_8 > 0 && n % 90 == 0)
             bot_button(BUTTON_BOMBER_LEFT_SLOW, n % 180 == 0);
     }},
    // Keys: a pause with volume presses, the tunes running out now and then.
    {"one player, scripted keys, pause with volume steps", "keys-pause-tunes", GAME_ONE_PLAYER, 5, 1 << 30, true,
     [](int n) {
         if (n == 1)
             harness_set_music_length(1700);
         if (n == 200) {
             push_press(BUTTON_PAUSE);
             harness_at_time(harness_now() + 300, [] { push_press(BUTTON_VOLUME_DOWN); });
             harness_at_time(harness_now() + 600, [] { push_press(BUTTON_PAUSE); });
         }
         bot_miss = n >= 800;
     }},
};

class ReplayTest : public HarnessTest {
protected:
    void SetUp() override
    {
        HarnessTest::SetUp();
        bot_reset();
        remove("highscore.dat");
        remove("last-game.fwr");
        remove("best-game.fwr");
    }

    // Plays g; its replay's header and trailer go into *info.
    void play(const RecordedGame &g, ReplayInfo *info = nullptr)
    {
        highscore = g.best;
        dice_seed(g.seed);
        static std::function<void(int)> script;
        script = g.script;
        play_game(g.mode, [](int n) { script(n); }, g.with_bot);
        std::vector<uint8_t> file = read_bytes("last-game.fwr");
        ReplayInfo got;
        const uint8_t *tape;
        size_t tape_bytes;
        ASSERT_EQ(replay_read(file.data(), file.size(), &got, &tape, &tape_bytes), REPLAY_OK);
        if (info != nullptr)
            *info = got;
        // FIZZWICK_REPLAY_KEEP=folder keeps each game's file there, named by the game.
        if (const char *keep = getenv("FIZZWICK_REPLAY_KEEP"))
            write_bytes(std::string(keep) + "/" + g.file + ".fwr", file);
    }
};

TEST_F(ReplayTest, EveryKindOfGameVerifiesWithTheLineItEndedWith)
{
    for (const RecordedGame &g : games) {
        SCOPED_TRACE(g.name);
        SetUp();
        ReplayInfo info;
        play(g, &info);
        EXPECT_EQ(info.mode, g.mode);
        EXPECT_EQ(info.highscore, g.best);
        EXPECT_EQ(info.score[0], players[0].score);
        EXPECT_EQ(info.score[1], players[1].score);
        EXPECT_GT(info.frames, 300u);
        if (strcmp(g.file, "keys-versus-long-level-8") == 0) {
            EXPECT_EQ(bot_top_level, 8);
            EXPECT_GE(long_game_bonus, 1);
        }
        ProgramRun run = verify("last-game.fwr");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, ended_line(g.mode, info.frames));
        EXPECT_EQ(run.status, 0);
    }
}

// The replays kept in tests/replays, recorded from play here and in a real window
// on x86-64: every build (the ARM ones under qemu) prints the line each recording
// printed.
TEST_F(ReplayTest, KeptReplaysPlayTheSameOnThisBuild)
{
    std::string dir = std::string(FIZZWICK_SOURCE_DIR) + "/tests/replays";
    std::vector<std::string> names;
    DIR *d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".fwr") == 0)
            names.push_back(name.substr(0, name.size() - 4));
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    EXPECT_GE(names.size(), 8u);
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        std::ifstream want_file(dir + "/" + name + ".txt");
        std::string want((std::istreambuf_iterator<char>(want_file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(want.empty()) << "no " << name << ".txt beside it";
        ProgramRun run = verify(dir + "/" + name + ".fwr");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, want);
        EXPECT_EQ(run.status, 0);
    }
}

// The best score signed at the name entry comes with its game: best-game.fwr is
// the file of the game that made it.
TEST_F(ReplayTest, TheSignedBestScoreKeepsItsGame)
{
    play(games[1]);
    ASSERT_EQ(bot_signed, 1);
    std::vector<uint8_t> best = read_bytes("best-game.fwr");
    ASSERT_FALSE(best.empty());
    EXPECT_EQ(best, read_bytes("last-game.fwr"));
    ReplayInfo info;
    const uint8_t *tape;
    size_t tape_bytes;
    ASSERT_EQ(replay_read(best.data(), best.size(), &info, &tape, &tape_bytes), REPLAY_OK);
    EXPECT_TRUE(info.score[0] == highscore || info.score[1] == highscore);
}

// Offset in file of the first press of button on the tape.
size_t first_press(const std::vector<uint8_t> &file, int button)
{
    ReplayInfo info;
    const uint8_t *tape;
    size_t tape_bytes;
    if (replay_read(file.data(), file.size(), &info, &tape, &tape_bytes) != REPLAY_OK)
        return 0;
    TapeReader r;
    tape_open(&r, tape, tape_bytes);
    TapeItem item;
    for (size_t at = r.at; tape_next(&r, &item) == 1; at = r.at)
        if (item.kind == TAPE_PRESS && item.button == button && r.ends_left == 0)
            return (size_t)(tape - file.data()) + at;
    return 0;
}

void seal(std::vector<uint8_t> &file)
{
    uint32_t crc = replay_crc32(file.data(), file.size() - 4);
    for (int i = 0; i < 4; i++)
        file[file.size() - 4 + i] = (uint8_t)(crc >> (8 * i));
}

TEST_F(ReplayTest, FilesThatAreNoWholeReplayAndAChangedGameAreRefused)
{
    play(games[0]);
    const std::vector<uint8_t> good = read_bytes("last-game.fwr");
    ASSERT_GT(good.size(), 200u);
    size_t fire = first_press(good, BUTTON_CONFIRM);
    ASSERT_GT(fire, 0u);

    struct Case {
        const char *what;
        std::function<void(std::vector<uint8_t> &)> change;
        std::string err;
    };
    const Case cases[] = {
        {"a text file", [](std::vector<uint8_t> &f) { f.assign({'h', 'e', 'l', 'l', 'o', '\n'}); },
         "F: not a replay\n"},
        {"an empty file", [](std::vector<uint8_t> &f) { f.clear(); }, "F: not a replay\n"},
        {"cut in its tape", [](std::vector<uint8_t> &f) { f.resize(f.size() / 2); }, "F: cut short\n"},
        {"cut in its header", [](std::vector<uint8_t> &f) { f.resize(40); }, "F: cut short\n"},
        {"cut by its last byte", [](std::vector<uint8_t> &f) { f.pop_back(); }, "F: cut short\n"},
        {"a byte changed", [](std::vector<uint8_t> &f) { f[f.size() / 2] ^= 0x10; }, "F: damaged\n"},
        {"a byte too many", [](std::vector<uint8_t> &f) { f.push_back(0); }, "F: damaged\n"},
        {"another format version", [](std::vector<uint8_t> &f) { f[4] = 2; },
         "F: made by format version 2; this program reads 1\n"},
        {"the first fire a left press instead", [fire](std::vector<uint8_t> &f) {
             f[fire] = (uint8_t)(f[fire] - BUTTON_CONFIRM + BUTTON_LEFT);
             seal(f);
         }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = good;
        c.change(file);
        write_bytes("F", file);
        ProgramRun run = verify("F");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err);
        } else {
            EXPECT_EQ(run.err.rfind("F: frame ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find(": the game went another way than when it was recorded\n"), std::string::npos)
                << run.err;
        }
    }
    ProgramRun missing = verify("nothing-here.fwr");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "nothing-here.fwr: No such file or directory\n");
}

TEST_F(ReplayTest, UsageErrorsEndWithStatusTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {}, {"--verify"}, {"a.fwr", "b.fwr"}, {"--verify", "a.fwr", "b.fwr"}, {"--fast", "a.fwr"}};
    for (const auto &args : cases) {
        ProgramRun run = run_program(FIZZWICK_REPLAY_BINARY, args, "fizzwick-replay");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "Usage: fizzwick-replay [--verify] FILE\n");
    }
}

}  // namespace
