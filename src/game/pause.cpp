// The pause screen: IMG_PAUSED over the frozen game until the player resumes,
// leaves the game or quits. Volume buttons act when they are let go.
#include "game/pause.h"

#include "frame/pointer.h"
#include "frame/buttons.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/screens.h"
#include "frame/settings.h"

enum { PASS_MS = 50, NO_BUTTON = -1 };

int pausescreen()
{
    if (use_sound == 1)
        Mix_HaltChannel(-1);

    SDL_Rect area = centred_rect(IMG_PAUSED);
    SDL_Rect drawn = area;
    my_blit(images[IMG_PAUSED], NULL, screen, &drawn);
    my_updaterect(screen, area.x, area.y, area.w, area.h);

    int done = 0;
    int result = PAUSE_RESUME;
    int last_pressed = NO_BUTTON;
    int closed = 0;
    for (;;) {
        // The whole batch is read before done is looked at: R then Start still leaves.
        SDL_Event ev;
        while (poll_unless_quitting(&ev, closed)) {
            int px, py;
            if ((ev.type == SDL_JOYBUTTONDOWN || ev.type == SDL_JOYBUTTONUP) &&
                !is_console_button(ev.jbutton.button))
                continue;  // the versus bomber's keys: neither a press nor a release here
            if (ev.type == SDL_JOYBUTTONDOWN) {
                last_pressed = ev.jbutton.button;
                if (last_pressed == BUTTON_START) {
                    done = 1;
                } else if (last_pressed == BUTTON_R) {
                    done = 1;
                    result = PAUSE_LEAVE;
                }
            } else if (ev.type == SDL_JOYBUTTONUP && ev.jbutton.button == BUTTON_STICK_PRESS) {
                // The stick press quits on its release.
                done = 1;
                result = PAUSE_QUIT;
            } else if (ev.type == SDL_JOYBUTTONUP) {
                // Every release after a volume press steps again, until another press.
                if (last_pressed == BUTTON_VOLUME_DOWN)
                    volume_step(-1);
                else if (last_pressed == BUTTON_VOLUME_UP)
                    volume_step(+1);
            } else if (ev.type == SDL_QUIT) {
                // A closed window or a signal on the desktop quits as Q does.
                done = 1;
                result = PAUSE_QUIT;
                closed = 1;
            } else {
                // A left click resumes, as Start does; a right click leaves, as R does.
                int action = mouse_action(&ev, &px, &py);
                if (action == MOUSE_LEFT || action == MOUSE_RIGHT)
                    done = 1;
                if (action == MOUSE_RIGHT)
                    result = PAUSE_LEAVE;
            }
        }

        SDL_Delay(PASS_MS);

        keep_game_tune_playing();

        if (done)
            break;
    }

    erase(area);
    my_updaterect(screen, area.x, area.y, area.w, area.h);
    if (closed)
        pass_quit_on();  // so that the game, too, knows the window was closed
    return result;
}
