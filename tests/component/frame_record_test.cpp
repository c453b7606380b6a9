// Seeded bot games recorded at every sleep, kept in tests/golden/: the sleep, the
// game's state (frame, each player's score, level and buckets, the live bombs and
// drops with a hash of where they are) and a hash of the display. Any change to
// the rules or to what reaches the screen, in any frame, shows up here with the
// first sleep that differs and what differs in it. Sound is off so that the games
// do not depend on the mixer. FIZZWICK_UPDATE_RECORD=1 rewrites the records; do
// that only for a change that is meant to change the game or its picture.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "bot.h"
#include "frame/dice.h"
#include "frame/buttons.h"
#include "frame/settings.h"
#include "game/bombs.h"
#include "game/buckets.h"
#include "game/game.h"
#include "game/state.h"
#include "highscore/scorefile.h"

namespace {

// FNV-1a over the shadow display. The mouse pointer's corner is left out: the
// pointer is the window system's overlay, not part of the game's picture.
Uint64 display_hash()
{
    SDL_Surface *d = harness_display();
    if (!d)
        return 0;
    Uint64 h = 1469598103934665603ull;
    for (int row = 0; row < d->h; row++) {
        const Uint8 *p = (const Uint8 *)d->pixels + row * d->pitch;
        int skip = row < 32 ? 32 * d->format->BytesPerPixel : 0;
        for (int i = skip; i < d->w * d->format->BytesPerPixel; i++) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    return h;
}

// FNV-1a over the positions of a pool's live records, in slot order; their count in *live.
template <typename T, int N>
Uint32 positions_hash(const T (&pool)[N], int *live)
{
    Uint32 h = 2166136261u;
    *live = 0;
    for (const T &one : pool) {
        if (!one.alive)
            continue;
        ++*live;
        for (int v : {one.x, one.y})
            for (int byte = 0; byte < 4; byte++) {
                h ^= (Uint8)((unsigned)v >> (8 * byte));
                h *= 16777619u;
            }
    }
    return h;
}

// A pool's field: "name=live@hash", or "name=0" when none is live.
template <typename T, int N>
std::string pool_field(const char *name, const T (&pool)[N])
{
    int live;
    Uint32 h = positions_hash(pool, &live);
    char field[48];
    if (live == 0)
        snprintf(field, sizeof field, " %s=0", name);
    else
        snprintf(field, sizeof field, " %s=%d@%08x", name, live, (unsigned)h);
    return field;
}

// The game's state at a sleep, as a record line shows it before the picture's hash.
std::string state_fields()
{
    std::string line = "frame=" + std::to_string(frame);
    for (int p = 0; p < MAX_PLAYERS; p++)
        line += " p" + std::to_string(p) + "=" + std::to_string(players[p].score) + "/" +
                std::to_string(players[p].level) + "/" + std::to_string(players[p].num_buckets);
    return line + pool_field("bombs", bombs) + pool_field("drops", drops);
}

// The first line of every record: what its fields are.
const char *const record_header =
    "# sleep_ms frame=N p0=score/level/buckets p1=score/level/buckets "
    "bombs=live@positions drops=live@positions pic=display; xN: N sleeps alike";

struct Record {
    std::vector<std::string> lines;  // a line per sleep, runs of equal lines as one with " xN"
    std::string last;
    int repeat = 0;
    void add(const std::string &line)
    {
        if (line == last) {
            repeat++;
            return;
        }
        flush();
        last = line;
        repeat = 1;
    }
    void flush()
    {
        if (repeat > 0)
            lines.push_back(repeat > 1 ? last + " x" + std::to_string(repeat) : last);
        repeat = 0;
    }
};

// Plays game(mode) with the bot from seed; script(n) runs at the pacing sleep of
// game frame n (from 1) and may push buttons or change what the bot does.
std::vector<std::string> record_game(int mode, unsigned seed, std::function<void(int)> script)
{
    static Record record;
    static std::function<void(int)> at_frame;
    static int frames, seen_pushes;
    static Uint64 hash;
    record = Record();
    at_frame = script;
    frames = 0;
    seen_pushes = -1;
    hash = 0;
    dice_seed(seed);
    harness_set_delay_hook([](Uint32 ms) {
        if (harness_push_count() != seen_pushes) {  // hash only what a push may have changed
            seen_pushes = harness_push_count();
            hash = display_hash();
        }
        char picture[32];
        snprintf(picture, sizeof picture, " pic=%016llx", (unsigned long long)hash);
        record.add(std::to_string(ms) + " " + state_fields() + picture);
        bot_step();
        if (ms == 45)
            at_frame(++frames);
    });
    game(mode);
    harness_set_delay_hook(nullptr);
    record.flush();
    return record.lines;
}

std::string golden_path(const char *name)
{
    return std::string(FIZZWICK_SOURCE_DIR) + "/tests/golden/" + name;
}

// The fields of a record line, split at its spaces.
std::vector<std::string> fields(const std::string &line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; in >> f;)
        out.push_back(f);
    return out;
}

// What differs between a recorded line and the one the game gave, field by field.
std::string what_differs(const std::string &got, const std::string &want)
{
    std::vector<std::string> g = fields(got), w = fields(want);
    std::string out;
    for (size_t i = 0; i < g.size() || i < w.size(); i++) {
        std::string gi = i < g.size() ? g[i] : "(none)", wi = i < w.size() ? w[i] : "(none)";
        if (gi == wi)
            continue;
        if (i == 0)
            out += "\n  sleep: " + gi + " ms, recorded " + wi + " ms";
        else
            out += "\n  " + gi + ", recorded " + wi;
    }
    return out + "\n  got:      " + got + "\n  recorded: " + want;
}

void compare_with_golden(const char *name, const std::vector<std::string> &got)
{
    std::string path = golden_path(name);
    if (getenv("FIZZWICK_UPDATE_RECORD")) {
        std::ofstream out(path);
        out << record_header << "\n";
        for (const std::string &l : got)
            out << l << "\n";
        ASSERT_TRUE(out.good()) << "could not write " << path;
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << "no golden record " << path
                           << " (FIZZWICK_UPDATE_RECORD=1 writes it)";
    std::vector<std::string> want;
    std::string header;
    std::getline(in, header);
    ASSERT_EQ(header, record_header) << name << ": a record of another format (FIZZWICK_UPDATE_RECORD=1 rewrites it)";
    for (std::string l; std::getline(in, l);)
        want.push_back(l);
    size_t n = got.size() < want.size() ? got.size() : want.size();
    for (size_t i = 0; i < n; i++)
        if (got[i] != want[i])
            FAIL() << name << ": the game first differs at line " << i + 2 << what_differs(got[i], want[i]);
    ASSERT_EQ(got.size(), want.size()) << name << ": the games ran for a different number of sleeps";
}

class FrameRecordTest : public HarnessTest {
protected:
    void SetUp() override
    {
        HarnessTest::SetUp();
        use_sound = 0;
        bot_reset();
        remove("highscore.dat");
    }
};

// One player through the heaviest waves of level 8, a stretch of misses there
// (the explosion sequence, the level going down), then leaves.
TEST_F(FrameRecordTest, OnePlayerAtLevel8)
{
    highscore = 1 << 30;
    static int top, most_bombs, most_drops;
    top = most_bombs = most_drops = 0;
    std::vector<std::string> got = record_game(GAME_ONE_PLAYER, 20261222, [](int n) {
        // Fixture: start at level 8 and never run out of buckets.
        if (n == 1)
            players[0].level = 8;
        if (players[0].level > top)
            top = players[0].level;
        int nb = 0, nd = 0;
        for (const Bomb &b : bombs)
            nb += b.alive;
        for (const Drop &d : drops)
            nd += d.alive;
        if (nb > most_bombs)
            most_bombs = nb;
        if (nd > most_drops)
            most_drops = nd;
        bot_miss = n >= 1100 && n < 1160;
        if (players[0].num_buckets < 2 && !bot_miss)
            players[0].num_buckets = 3;
        if (n == 2400)
            bot_stop_at_level = 1;
    });
    EXPECT_EQ(top, 8);
    EXPECT_GE(most_bombs, 7);  // the record covers heavy frames
    EXPECT_GE(most_drops, 40);
    compare_with_golden("frame_record_one_player.txt", got);
}

// Two players taking turns until both are out of buckets, then the name entry.
TEST_F(FrameRecordTest, TwoPlayersToGameOverAndNameEntry)
{
    highscore = 0;
    std::vector<std::string> got = record_game(GAME_TWO_PLAYERS, 7, [](int n) { bot_miss = n >= 300; });
    EXPECT_EQ(bot_signed, 1);
    compare_with_golden("frame_record_two_players.txt", got);
}

// Versus: the bomber driven by scripted presses while the bot catches.
TEST_F(FrameRecordTest, VersusWithTheBomberDriven)
{
    highscore = 1 << 30;
    std::vector<std::string> got = record_game(GAME_VERSUS, 99, bot_steer_bomber);
    compare_with_golden("frame_record_versus.txt", got);
}

}  // namespace
