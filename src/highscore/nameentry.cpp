// The name-entry screen: the player steps a current letter through the alphabet,
// sees it as a preview at the end of the name, adds or deletes letters, and
// finishes; the best score is then saved with the name as shown.
#include "highscore/nameentry.h"

#include <cstring>

#include "frame/buttons.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "frame/screens.h"
#include "frame/settings.h"
#include "frame/shutdown.h"
#include "sound/sound.h"
#include "highscore/scorefile.h"
#include "replay/tape.h"

enum {
    MAX_COMMITTED = 13,  // a fourteenth letter can still be previewed
    STRIP_CELLS = 36,    // digits 0-9, then A-Z
    FIRST_LETTER_CELL = 10,
    FINISH_MS = 2000,
};
static_assert(MAX_COMMITTED + 2 <= (int)sizeof highscorer, "preview and terminator fit");

// The button each mouse action stands for here. A motion is no input: a moving
// mouse would otherwise queue a pass of 50 ms for each of its steps.
static const int name_entry_mouse[] = {
    /* MOUSE_NONE       */ MOUSE_IGNORED,
    /* MOUSE_MOVED      */ MOUSE_IGNORED,
    /* MOUSE_LEFT       */ BUTTON_CONFIRM,  // add the letter
    /* MOUSE_RIGHT      */ BUTTON_START,    // finish
    /* MOUSE_WHEEL_UP   */ BUTTON_RIGHT,    // next letter
    /* MOUSE_WHEEL_DOWN */ BUTTON_LEFT,     // previous letter
};
static_assert(mouse_rows(name_entry_mouse) == MOUSE_ACTIONS, "name_entry_mouse: one row per mouse action");

// --- State of one call ---
static int committed;  // letters committed, 0..13
static int current;    // current letter, 0 (A) to 25 (Z)
static int redraw;     // the name changed since it was last drawn

static void draw_name()
{
    SDL_Surface *strip = images[IMG_LETTERS];
    int cell = strip->w / STRIP_CELLS;
    SDL_Rect line = {0, NAME_Y, SCREEN_W, (Uint16)strip->h};
    my_fillrect(screen, &line, SDL_MapRGB(screen->format, 0, 0, 0));

    int n = (int)strlen(highscorer);
    for (int i = 0; i < n; i++) {
        int k = FIRST_LETTER_CELL + (highscorer[i] - 'A');
        SDL_Rect src = {(Sint16)(k * strip->w / STRIP_CELLS), 0, (Uint16)cell, (Uint16)strip->h};
        SDL_Rect dst = {(Sint16)((SCREEN_W - n * cell) / 2 + i * strip->w / STRIP_CELLS), NAME_Y, 0, 0};
        my_blit(strip, &src, screen, &dst);
    }
    my_updaterect(screen, 0, NAME_Y, SCREEN_W, strip->h);
}

// Shows the current letter as the preview after the committed ones.
static void preview(int step)
{
    playsound(SND_SELECT, CHANNEL_NAME_ENTRY);
    current += step;
    highscorer[committed] = (char)('A' + current);
    highscorer[committed + 1] = '\0';
    redraw = 1;
}

// Acts on one button press; returns 1 when the player has finished.
static int press(int button)
{
    switch (button) {
    case BUTTON_LEFT:
        if (current > 0)
            preview(-1);
        return 0;
    case BUTTON_RIGHT:
        if (current < 25)
            preview(+1);
        return 0;
    case BUTTON_CONFIRM:
        if (committed == MAX_COMMITTED)
            return 1;
        highscorer[committed] = (char)('A' + current);
        committed++;
        highscorer[committed] = '\0';
        redraw = 1;
        playsound(SND_SELECT, CHANNEL_NAME_ENTRY);
        return 0;
    case BUTTON_DELETE:
        if (committed > 0) {
            committed--;
            highscorer[committed] = '\0';
            redraw = 1;
            playsound(SND_CONFIRM, CHANNEL_NAME_ENTRY);
        }
        return 0;
    case BUTTON_START:
    case BUTTON_A:
        return 1;
    case BUTTON_VOLUME_UP:
        volume_step(+1);
        return 0;
    case BUTTON_VOLUME_DOWN:
        volume_step(-1);
        return 0;
    default:
        return 0;
    }
}

// A display lost while the name is signed keeps the best score with the name shown,
// and its game.
static void save_name_shown()
{
    if (savescore(highscore) == 0)
        keep_best_game();
}

int sign_highscore(int who)
{
    (void)who;

    SDL_Rect whole = {0, 0, SCREEN_W, SCREEN_H};
    my_fillrect(screen, &whole, SDL_MapRGB(screen->format, 0, 0, 0));
    SDL_Rect corner = {0, 0, 0, 0};
    my_blit(images[IMG_HIGHSCORE_TITLE], NULL, screen, &corner);
    my_updaterect(screen, 0, 0, SCREEN_W, SCREEN_H);

    highscorer[0] = '\0';
    committed = 0;
    current = 0;
    redraw = 0;
    save_when_display_lost(save_name_shown);

    ScreenInput in = screen_input(name_entry_mouse, 0);
    for (;;) {
        wait_input(&in);
        if (in.kind == INPUT_PRESS && press(in.button))
            break;
        if (in.kind == INPUT_QUIT) {
            // A closed window saves what is shown at once and passes the quit on,
            // so that the title ends the program.
            save_when_display_lost(nullptr);
            if (savescore(highscore) == 0)
                keep_best_game();
            pass_quit_on();
            return SCREEN_BACK;
        }

        if (redraw) {
            draw_name();
            redraw = 0;
        }
        keep_tune_playing(highscore_music);
        screen_wait(SCREEN_PASS_MS);
    }

    playsound(SND_EXPLOSION, CHANNEL_NAME_ENTRY);
    save_when_display_lost(nullptr);
    if (savescore(highscore) == 0)
        keep_best_game();  // the replay of the score just signed
    screen_wait(FINISH_MS);
    return SCREEN_BACK;
}
