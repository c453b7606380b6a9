// The test bot. It only reads the game's globals and pushes joystick events, so
// the game it plays is the real one, frame loop and all.
#include "bot.h"

#include <SDL.h>

#include "frame/settings.h"
#include "game/bomber.h"
#include "game/bombs.h"
#include "game/game.h"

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
static int holding;      // -1 left (button 2) held, 1 right (button 6), 0 none
static int left_game;    // 11 already pushed

enum { BUTTON_LEFT = 2, BUTTON_RIGHT = 6, BUTTON_FIRE = 13, BUTTON_LEAVE = 11, BUTTON_FINISH = 8,
       BUTTON_NEXT_LETTER = 6 };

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
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.type = event.type;
    event.jbutton.which = 0;
    event.jbutton.button = (Uint8)button;
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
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

enum { HORIZON = 64, STEP = 24 };

// Plans the stack's next moves over the bombs in the air. One missed bomb sets
// off all the others, so a bomb is worth more than every later one together:
// for every frame ahead and every place, the best sum of catch weights still to
// come (each bomb counted at the last frame it can be caught before the ground).
// Ties go to ending near the bomber, where the next bombs come from. Returns -1, 0 or 1.
static int plan_move(int w)
{
    static long long value[HORIZON + 2][640];
    int v = 2 * level[player] + 2;
    int bottom = 336 + 32 * num_buckets[player];
    if (bottom > 415)
        bottom = 415;
    int last[MAX_BOMBS];
    int horizon = 0;
    for (int i = 0; i < MAX_BOMBS; i++) {
        last[i] = 0;
        if (!bombs[i].alive)
            continue;
        for (int j = 1; j <= HORIZON && bombs[i].y + j * v <= bottom; j++)
            if (bombs[i].y + j * v >= 336)
                last[i] = j;
        if (last[i] > horizon)
            horizon = last[i];
    }
    // Per frame: the bombs due then and their weights (earlier bombs outweigh later ones).
    int due_x[HORIZON + 1][MAX_BOMBS];
    long long due_weight[HORIZON + 1][MAX_BOMBS];
    int due_count[HORIZON + 1] = {0};
    for (int i = 0; i < MAX_BOMBS; i++) {
        if (last[i] == 0)
            continue;
        int rank = 0;
        for (int k = 0; k < MAX_BOMBS; k++)
            if (last[k] != 0 && last[k] < last[i])
                rank++;
        int f = last[i];
        due_x[f][due_count[f]] = bombs[i].x;
        due_weight[f][due_count[f]] = 1LL << (50 - (rank < 40 ? rank : 40));
        due_count[f]++;
    }
    int leftmost = 32, rightmost = 608 - w;
    int home = bomber_x + 16 - w / 2;
    for (int f = horizon; f >= 1; f--) {
        for (int sx = leftmost; sx <= rightmost; sx++) {
            long long best;
            if (f == horizon) {
                best = -(home > sx ? home - sx : sx - home);
            } else {
                best = value[f + 1][sx];
                int l = sx - STEP < leftmost ? leftmost : sx - STEP;
                int r = sx + STEP > rightmost ? rightmost : sx + STEP;
                if (value[f + 1][l] > best)
                    best = value[f + 1][l];
                if (value[f + 1][r] > best)
                    best = value[f + 1][r];
            }
            for (int k = 0; k < due_count[f]; k++)
                if (due_x[f][k] >= sx - 32 && due_x[f][k] <= sx + w)
                    best += due_weight[f][k];
            value[f][sx] = best;
        }
    }
    int sx = x[player];
    if (horizon == 0) {
        int dx = home - sx;
        return dx < -12 ? -1 : (dx > 12 ? 1 : 0);
    }
    int l = sx - STEP < leftmost ? leftmost : sx - STEP;
    int r = sx + STEP > rightmost ? rightmost : sx + STEP;
    int move = 0;
    long long best = value[1][sx];
    if (value[1][l] > best) {
        best = value[1][l];
        move = -1;
    }
    if (value[1][r] > best)
        move = 1;
    return move;
}

static void steer()
{
    int w = 32 * width[player];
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
    int goal = bombs[low].x >= 320 ? 32 : 608 - w;
    int dx = goal - x[player];
    hold(dx < 0 ? -1 : (dx > 0 ? 1 : 0));
}

// Types bot_name at the name entry (the current letter starts at A and stays
// where it was after each commit), then finishes.
static void sign()
{
    int current = 0;
    for (const char *c = bot_name; *c; c++) {
        for (; current < *c - 'A'; current++)
            tap(BUTTON_NEXT_LETTER);
        tap(BUTTON_FIRE);
    }
    tap(BUTTON_FINISH);
    bot_signed = 1;
}

void bot_step()
{
    if (frame == seen_frame)
        return;  // a sleep inside the frame (explosion, pause): act once per frame
    seen_frame = frame;
    bot_frames++;
    if (level[player] > bot_top_level)
        bot_top_level = level[player];

    if (left_game) {
        // The loop ends after this frame; queue the name entry's buttons when it follows.
        if (!bot_signed && bot_name &&
            (have_highscore[0] == 1 || (num_players == 2 && have_highscore[1] == 1)))
            sign();
        return;
    }
    int stop = bot_stop_at_level > 0 && bot_top_level >= bot_stop_at_level;
    if ((game_over == 1 && bot_leave_at_game_over) || stop) {
        hold(0);
        tap(BUTTON_LEAVE);
        left_game = 1;
        return;
    }
    steer();
    if (bot_fire && bomber_go == 0 && no_active_bombs == 1 && game_over == 0 &&
        (num_buckets[0] > 0 || num_buckets[1] > 0))
        tap(BUTTON_FIRE);
}
