// The high score screen: the best score sprayed onto the wall, then the bomber
// rises behind it with a face that tells how good that score is.
#include "highscore/highscorescreen.h"
#include <SDL.h>
#include <cstdio>
#include "frame/buttons.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "frame/screens.h"
#include "frame/settings.h"
#include "sound/sound.h"
#include "highscore/scorefile.h"
#include "highscore/spray.h"

// This screen's pass, shorter than the other screens' SCREEN_PASS_MS: the bomber rises a step a pass.
enum { RISE_FRAMES = 64, RISE_W = 32, HIGHSCORE_PASS_MS = 33 };

static char score_text[16];  // highscore as "%d"; room for any 32-bit value

// The three texts, sprayed in this order; each is centred by spraytext.
struct SprayedText {
    const char *text;
    int paint;
    int top;
    int scale;
};
static const SprayedText sprayed_texts[3] = {
    /* text          paint            top y  scale */
    {"HIGH SCORE",   IMG_SPRAY_CYAN,  SPRAY_TITLE_Y, 5},
    {highscorer,     IMG_SPRAY_BLACK, SPRAY_NAME_Y,  7},
    {score_text,     IMG_SPRAY_BLUE,  SPRAY_SCORE_Y, 7},
};

// The bomber's face, from the best score.
static int face_for(int best)
{
    if (best >= 10000)
        return IMG_BOMBER_AMAZED;
    if (best >= 5001)
        return IMG_BOMBER_SAD;
    return IMG_BOMBER_HAPPY;
}

// Rise frame k (1..64): the face climbs a row per frame until frame 60, then
// its top stays one row below the highest point and more of it shows below.
static void draw_rise_frame(int k, int face)
{
    SDL_Rect target = {RISE_X, (Sint16)(k <= 60 ? 126 - k : BOMBER_Y), RISE_W, (Uint16)k};
    SDL_Rect back = target, dst = target;  // my_blit writes the clipped rect back
    my_blit(images[IMG_BACKGROUND], &back, screen, &dst);
    SDL_Rect src = {0, 0, RISE_W, (Uint16)k};
    dst = target;
    my_blit(images[face], &src, screen, &dst);
    my_updaterect(screen, target.x, target.y, target.w, target.h);
}

int highscorescreen()
{
    int state = SPRAY_DONE;  // until SPRAY_LEAVE (back to the title menu) or SPRAY_QUIT

    loadscore();  // show what the file holds, whatever this run has in memory

    // Always the picture: the lettering belongs on the wall, also with the plain backdrop.
    SDL_Rect whole = {0, 0, SCREEN_W, SCREEN_H};
    my_blit(images[IMG_BACKGROUND], NULL, screen, &whole);
    my_updaterect(screen, 0, 0, SCREEN_W, SCREEN_H);

    for (int i = 0; i < MAX_SPRAYDRIPS; i++)
        spraydrips[i].alive = 0;
    quick_spray = 0;

    // A leave or a quit during the lettering ends the visit: no more texts, no bomber.
    snprintf(score_text, sizeof score_text, "%d", highscore);
    for (int i = 0; i < 3 && state == SPRAY_DONE; i++) {
        const SprayedText *t = &sprayed_texts[i];
        state = spraytext(t->text, t->top, t->paint, t->scale);
    }

    int face = face_for(highscore);
    int risen = 0;
    ScreenInput in = screen_input(click_confirms, 0);  // a click goes back to the title;
    while (state == SPRAY_DONE) {
        // 1. Every pending event; a screenshot and a leave in one frame both happen.
        while (read_input(&in)) {
            if (in.kind == INPUT_QUIT)
                state = SPRAY_QUIT;  // a closed window or a SIGTERM quits, as the stick press does
            if (in.kind != INPUT_PRESS)
                continue;
            switch (in.button) {
            case BUTTON_TO_EXIT: case BUTTON_BACK: case BUTTON_CONFIRM: state = SPRAY_LEAVE; break;
            case BUTTON_QUIT: state = SPRAY_QUIT; break;
            case BUTTON_SCREENSHOT: screencapture(screen, "screenshot.bmp"); break;
            case BUTTON_VOLUME_DOWN: volume_step(-1); break;
            case BUTTON_VOLUME_UP: volume_step(+1); break;
            default: break;
            }
        }
        // 2. Drips left from the lettering run out.
        handle_spraydrips();
        // 3. The bomber rises.
        if (risen < RISE_FRAMES)
            draw_rise_frame(++risen, face);
        // 4. The title tune starts again whenever it ends.
        keep_tune_playing(title_music);
        // 5. Hold the pace.
        screen_wait(HIGHSCORE_PASS_MS);
    }
    return state == SPRAY_QUIT ? SCREEN_QUIT : SCREEN_BACK;
}
