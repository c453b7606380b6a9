// The test bot. It only reads the game's globals and pushes joystick events, so
// the game it plays is the real one, frame loop and all.
#include "bot.h"
#include "harness.h"

#include <SDL.h>

#include "frame/buttons.h"
#include "input/send.h"
#include "frame/layout.h"
#include "frame/settings.h"
#include "game/bomber.h"
#include "game/bombs.h"
#include "game/buckets.h"
#include "game/game.h"
#include "game/state.h"

int bot_playing;
int bot_miss;
int bot_fire;
int bot_leave_at_game_over;
int bot_stop_at_level;
const char *bot_name;

int bot_frames;
int bot_top_level;
int bot_signed;

static int seen_frame;   // value of frame at the last step it acted on
static int holding;      // -1 left held, 1 right, 0 none
static int left_game;    // R already pushed


void bot_reset()
{
    bot_playing = 1;
    bot_miss = 0;
    bot_fire = 1;
    bot_leave_at_game_over = 1;
    bot_stop_at_level = 0;
    bot_name = "BOT";
    bot_frames = 0;
    bot_top_level = 0;
    bot_signed = 0;
    seen_frame = -1;
    holding = 0;
    left_game = 0;
}

void bot_button(int button, int down)
{
    push_console_button(button, down);
}

void bot_steer_bomber(int n)
{
    static const int keys[] = {BUTTON_BOMBER_LEFT_FAST, BUTTON_BOMBER_LEFT_SLOW,
                               BUTTON_BOMBER_RIGHT_SLOW, BUTTON_BOMBER_RIGHT_FAST};
    if (n % 40 == 10)
        bot_button(keys[(n / 40) % 4], 1);
    if (n % 40 == 25)
        bot_button(keys[(n / 40) % 4], 0);
    if (n == 900)
        bot_stop_at_level = 1;
}

static void tap(int button)
{
    bot_button(button, 1);
    bot_button(button, 0);
}

static void hold(int direction)
{
    if (direction == holding)
        return;
    if (holding != 0)
        bot_button(holding < 0 ? BUTTON_LEFT : BUTTON_RIGHT, 0);
    if (direction != 0)
        bot_button(direction < 0 ? BUTTON_LEFT : BUTTON_RIGHT, 1);
    holding = direction;
}

enum { STEP = 24 };

struct Target {
    int lo, hi;       // stack x that catches it
    int first, last;  // frames ahead in which it can be caught before the ground
};

// The bombs in the air as catch windows, the most urgent (earliest last chance) first.
static int targets(Target *out, int w)
{
    int v = 2 * players[player].level + 2;
    int bottom = CATCH_TOP + ROW_HEIGHT * players[player].num_buckets;
    if (bottom > GROUND_Y - 1)
        bottom = GROUND_Y - 1;  // a catch on the ground comes with the miss
    int n = 0;
    for (int i = 0; i < MAX_BOMBS; i++) {
        if (!bombs[i].alive)
            continue;
        Target t = {bombs[i].x - w, bombs[i].x + 32, 0, 0};
        for (int j = 1; bombs[i].y + j * v <= bottom; j++) {
            if (bombs[i].y + j * v < CATCH_TOP)
                continue;
            if (!t.first)
                t.first = j;
            t.last = j;
        }
        if (!t.first)
            continue;
        int k = n++;
        while (k > 0 && out[k - 1].last > t.last) {
            out[k] = out[k - 1];
            k--;
        }
        out[k] = t;
    }
    return n;
}

// Plays the targets out in order from stack x sx after frame 1, each caught as
// early as the stack can get there. Scores the bombs caught before the first miss
// (a miss sets off every other bomb), then early arrivals: a stack that waits
// until the last moment falls behind the bombs still to come.
static int play_out(const Target *t, int n, int sx, int w)
{
    int now = 1, caught = 0, lateness = 0;
    for (int k = 0; k < n; k++) {
        int goal = sx < t[k].lo ? t[k].lo : (sx > t[k].hi ? t[k].hi : sx);
        if (goal > FIELD_RIGHT - w || goal < FIELD_LEFT)
            break;
        int steps = ((goal > sx ? goal - sx : sx - goal) + STEP - 1) / STEP;
        int at = now + steps > t[k].first ? now + steps : t[k].first;
        if (at > t[k].last)
            break;
        // Walking in steps of 24 lands inside the range (it is at least 64 wide).
        if (sx < t[k].lo)
            sx += steps * STEP;
        else if (sx > t[k].hi)
            sx -= steps * STEP;
        if (sx > FIELD_RIGHT - w)
            sx = FIELD_RIGHT - w;
        if (sx < FIELD_LEFT)
            sx = FIELD_LEFT;
        lateness += now + steps;
        now = at;
        caught++;
    }
    return caught * 100000 - lateness;
}

// The next frame's move (-1, 0, 1): the one whose play-out catches the most
// bombs in order, then the quickest; with nothing in the air, towards the bomber.
static int plan_move(int w)
{
    Target t[MAX_BOMBS];
    int n = targets(t, w);
    int sx = players[player].x;
    if (n == 0) {
        int dx = bomber.x + 16 - w / 2 - sx;
        return dx < -12 ? -1 : (dx > 12 ? 1 : 0);
    }
    int best_move = 0, best = -1000000;
    const int moves[3] = {0, -1, 1};
    for (int m : moves) {
        int nx = sx + m * STEP;
        nx = nx < FIELD_LEFT ? FIELD_LEFT : (nx > FIELD_RIGHT - w ? FIELD_RIGHT - w : nx);
        int value = play_out(t, n, nx, w);
        if (value > best) {
            best = value;
            best_move = m;
        }
    }
    return best_move;
}

static void steer()
{
    int w = stack_width();
    if (!bot_playing) {
        hold(0);
        return;
    }
    if (!bot_miss) {
        hold(plan_move(w));
        return;
    }
    // Keep to the far side of the lowest bomb.
    int low = -1;
    for (int i = 0; i < MAX_BOMBS; i++)
        if (bombs[i].alive && (low < 0 || bombs[i].y > bombs[low].y))
            low = i;
    if (low < 0) {
        hold(0);
        return;
    }
    int goal = bombs[low].x >= 320 ? FIELD_LEFT : FIELD_RIGHT - w;
    int dx = goal - players[player].x;
    hold(dx < 0 ? -1 : (dx > 0 ? 1 : 0));
}

// Types bot_name at the name entry (the current letter starts at A and stays
// where it was after each commit), then finishes.
static void sign()
{
    int current = 0;
    for (const char *c = bot_name; *c; c++) {
        for (; current < *c - 'A'; current++)
            tap(BUTTON_RIGHT);
        for (; current > *c - 'A'; current--)
            tap(BUTTON_LEFT);
        tap(BUTTON_B);
    }
    tap(BUTTON_START);
    bot_signed = 1;
}

void bot_step()
{
    if (frame == seen_frame)
        return;  // a sleep inside the frame (explosion, pause): act once per frame
    seen_frame = frame;
    bot_frames++;
    if (players[player].level > bot_top_level)
        bot_top_level = players[player].level;

    if (left_game) {
        // The loop ends after this frame; queue the name entry's buttons when it follows.
        if (!bot_signed && bot_name &&
            (players[0].have_highscore == 1 || (num_players == 2 && players[1].have_highscore == 1)))
            sign();
        return;
    }
    int stop = bot_stop_at_level > 0 && bot_top_level >= bot_stop_at_level;
    if ((game_over == 1 && bot_leave_at_game_over) || stop) {
        hold(0);
        tap(BUTTON_R);
        left_game = 1;
        return;
    }
    steer();
    if (bot_fire && bomber.go == 0 && no_active_bombs == 1 && game_over == 0 &&
        (players[0].num_buckets > 0 || players[1].num_buckets > 0))
        tap(BUTTON_B);
}

int play_game(int mode, std::function<void(int)> each, bool with_bot)
{
    static std::function<void(int)> step;
    static int frames;
    static bool bot;
    step = each;
    frames = 0;
    bot = with_bot;
    harness_set_delay_hook([](Uint32 ms) {
        if (bot)
            bot_step();
        if (ms == 45)  // under the virtual clock a frame's own work takes no time
            step(++frames);
    });
    int result = game(mode);
    harness_set_delay_hook(nullptr);
    return result;
}
