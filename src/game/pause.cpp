// The pause screen: IMG_PAUSED over the frozen game until the player resumes,
// leaves the game or quits. Volume buttons act when they are let go.
#include "game/pause.h"

#include "frame/buttons.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/screens.h"
#include "frame/settings.h"
#include "sound/sound.h"

enum { NO_BUTTON = -1 };

// A left click resumes, as Start does; a right click leaves, as R does.
static const int pause_mouse[] = {
    /* MOUSE_NONE       */ MOUSE_IGNORED,
    /* MOUSE_MOVED      */ MOUSE_IGNORED,
    /* MOUSE_LEFT       */ BUTTON_PAUSE,
    /* MOUSE_RIGHT      */ BUTTON_BACK,
    /* MOUSE_WHEEL_UP   */ MOUSE_IGNORED,
    /* MOUSE_WHEEL_DOWN */ MOUSE_IGNORED,
};
static_assert(mouse_rows(pause_mouse) == MOUSE_ACTIONS, "pause_mouse: one row per mouse action");

int pausescreen()
{
    halt_sounds();

    SDL_Rect area = centred_rect(IMG_PAUSED);
    SDL_Rect drawn = area;
    my_blit(images[IMG_PAUSED], NULL, screen, &drawn);
    my_updaterect(screen, area.x, area.y, area.w, area.h);

    int done = 0;
    int result = PAUSE_RESUME;
    int last_pressed = NO_BUTTON;
    ScreenInput in = screen_input(pause_mouse, 0);
    for (;;) {
        // The whole batch is read before done is looked at: R then Start still leaves.
        while (read_input(&in)) {
            if (in.kind == INPUT_PRESS) {
                last_pressed = in.button;
                if (last_pressed == BUTTON_PAUSE) {
                    done = 1;
                } else if (last_pressed == BUTTON_BACK) {
                    done = 1;
                    result = PAUSE_LEAVE;
                }
            } else if (in.kind == INPUT_RELEASE && in.button == BUTTON_QUIT) {
                // The stick press quits on its release.
                done = 1;
                result = PAUSE_QUIT;
            } else if (in.kind == INPUT_RELEASE) {
                // Every release after a volume press steps again, until another press.
                if (last_pressed == BUTTON_VOLUME_DOWN)
                    volume_step(-1);
                else if (last_pressed == BUTTON_VOLUME_UP)
                    volume_step(+1);
            } else if (in.kind == INPUT_QUIT) {
                // A closed window or a signal on the desktop quits as Q does.
                done = 1;
                result = PAUSE_QUIT;
            }
        }

        screen_wait(SCREEN_PASS_MS);

        keep_game_tune_playing();

        if (done)
            break;
    }

    erase(area);
    my_updaterect(screen, area.x, area.y, area.w, area.h);
    if (in.quitting)
        pass_quit_on();  // so that the game, too, knows the window was closed
    return result;
}
