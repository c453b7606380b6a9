// The game: the frame loop and its own steps; the state it plays on is in state.cpp.
#include "game/game.h"
#include "game/state.h"

#include <cstdlib>
#include <SDL.h>

#include "frame/buttons.h"
#include "frame/assets.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/layout.h"
#include "frame/platform.h"
#include "frame/screens.h"
#include "frame/settings.h"
#include "sound/sound.h"
#include "game/bomber.h"
#include "game/bombs.h"
#include "game/buckets.h"
#include "game/explosion.h"
#include "game/framemark.h"
#include "game/pause.h"
#include "game/score.h"
#include "highscore/nameentry.h"
#include "highscore/scorefile.h"
#include "replay/tape.h"

// The mouse steers the stack and fires as B, or after game over goes on as R (the
// press-escape prompt), so the mouse alone gets back to the title.
static const int game_mouse[] = {
    /* MOUSE_NONE       */ MOUSE_IGNORED,
    /* MOUSE_MOVED      */ MOUSE_IS_POINTER,
    /* MOUSE_LEFT       */ MOUSE_IS_POINTER,
    /* MOUSE_RIGHT      */ MOUSE_IGNORED,
    /* MOUSE_WHEEL_UP   */ MOUSE_IGNORED,
    /* MOUSE_WHEEL_DOWN */ MOUSE_IGNORED,
};
static_assert(mouse_rows(game_mouse) == MOUSE_ACTIONS, "game_mouse: one row per mouse action");

// --- State of the running game call ---
static int leave;        // end the game after this frame
static int quit;         // 1: the game's result is SCREEN_QUIT
static int fire;         // B was pressed in this frame
static ScreenInput input;  // its quitting: the window was closed (or a signal came)
static Uint32 frame_start;

enum { FRAME_MS = 45, NO_SLEEP_AFTER_MS = 33 };

static void start_game(int mode)
{
    reset_game_state(mode);
    reset_bomber();
    reset_bombs();
    reset_buckets();
    leave = 0;
    quit = 0;
    input = screen_input(game_mouse, 1);  // the versus bomber's keys are the game's

    // The mouse steers the stack: no pointer over the game. Hidden before the
    // backdrop goes up, so that a drawn pointer puts back what it covered first.
    SDL_ShowCursor(SDL_DISABLE);
    erase(make_rect(0, 0, SCREEN_W, SCREEN_H));
    clear_rects();
    drawscore(players[0].score, 0);
    my_updaterect(screen, 0, 0, SCREEN_W, SCREEN_H);
    clear_rects();  // the whole screen is already out
    tape_game_begins(mode);
}

static void begin_frame()
{
    begin_dirty_frame();
    frame_start = SDL_GetTicks();
    frame += 1;
    fire = 0;
    tape_frame_begins();
    fizzwick_frame_begin(frame);
}

static void press(int button)
{
    if (bucket_button(button, 1) || bomber_button(button, 1))
        return;
    switch (button) {
    case BUTTON_CONFIRM:
        fire = 1;
        break;
    case BUTTON_PAUSE:
        if (game_over == 1)
            break;
        leave = pausescreen();
        if (leave == PAUSE_QUIT)
            quit = 1;
        // The pause screen swallowed the releases of what was held.
        reset_buckets();
        release_bomber_controls();
        break;
    case BUTTON_SCREENSHOT:
        if (!tape_playing())  // a replay writes no file
            screencapture(screen, "screenshot.bmp");
        break;
    case BUTTON_BACK:
        leave = 1;
        break;
    case BUTTON_VOLUME_UP:
        volume_step(1);
        break;
    case BUTTON_VOLUME_DOWN:
        volume_step(-1);
        break;
    }
}

static void read_buttons()
{
    while (read_input(&input)) {
        if (input.kind == INPUT_PRESS)
            press(input.button);
        else if (input.kind == INPUT_RELEASE && !bucket_button(input.button, 0))
            bomber_button(input.button, 0);
        else if (input.kind == INPUT_QUIT)
            leave = quit = 1;  // a closed window ends the program, as on the title
        else if (input.kind == INPUT_POINTER && input.pointer == MOUSE_MOVED)
            steer_buckets(input.x);
        else if (input.kind == INPUT_POINTER)
            press(game_over == 1 ? BUTTON_BACK : BUTTON_CONFIRM);
        else if (input.kind == INPUT_FOCUS_LOST)
            press(BUTTON_PAUSE);  // a window that loses the focus pauses (not after game over)
    }
}

static void erase_sprites()
{
    erase_bombs_and_drops();
    erase_buckets();
    erase_bomber();
}

static void blink(int img)
{
    SDL_Rect r = bottom_centred_rect(img);
    if (frame % 30 == 0) {
        SDL_Rect drawn = r;
        my_blit(images[img], nullptr, screen, &drawn);
    } else if (frame % 30 == 15) {
        erase(r);
    } else {
        return;
    }
    reserve_rects(1);
    addrect(r);
}

static void game_over_display()
{
    if (players[0].num_buckets != 0 || players[1].num_buckets != 0)
        return;
    if (game_over == 0) {
        game_over = 1;
        bomber.happy = 1;
        SDL_Rect r = centred_rect(IMG_GAME_OVER);
        SDL_Rect drawn = r;
        my_blit(images[IMG_GAME_OVER], nullptr, screen, &drawn);
        reserve_rects(1);
        addrect(r);
    }
    if (num_players == 2 && frame % 40 == 0) {
        player = 1 - player;
        reserve_rects(2);
        drawscore(players[player].score, player);
    }
    blink(IMG_PRESS_ESCAPE);
}

static void press_fire_prompt()
{
    if (bomber.go == 0 && (players[0].num_buckets != 0 || players[1].num_buckets != 0) && no_active_bombs == 1)
        blink(IMG_PRESS_FIRE);
}

static void handle_miss()
{
    if (explode_the_bombs != 1)
        return;
    push_rects();
    clear_rects();
    // The bomber cheers while its bombs go off.
    SDL_Rect r = show_bomber(bomber_face(1));
    my_updaterect(screen, r.x, r.y, r.w, r.h);
    explodebombs();
    clear_bombs();  // the one on the ground with them: the miss is handled
    bomber.go = 0;
    lower_level();
    players[player].num_buckets -= 1;
    if (num_players == 2 && players[1 - player].num_buckets > 0) {
        SDL_Rect stack = make_rect(players[player].x, STACK_TOP, STACK_AREA_W, STACK_AREA_H);
        reserve_rects(1);
        erase(stack);
        addrect(stack);
        player = 1 - player;
        reserve_rects(2);
        drawscore(players[player].score, player);
    }
}

static void pace()
{
    if (SDL_GetTicks() >= frame_start + NO_SLEEP_AFTER_MS) {
        frame_wait(0);
        return;
    }
    int wait = (int)(frame_start + FRAME_MS - SDL_GetTicks());
    frame_wait(wait > 0 ? wait : 0);
}

// Who signs the best score: player 0 first, then player 1; -1 for nobody.
static int signer()
{
    if (players[0].have_highscore == 1)
        return 0;
    if (num_players == 2 && players[1].have_highscore == 1)
        return 1;
    return -1;
}

static int end_game()
{
    halt_sounds();
    halt_music();
    SDL_ShowCursor(SDL_ENABLE);
    // Played back, the game ends with its last frame: no name entry.
    if (tape_game_ends())
        return quit ? SCREEN_QUIT : SCREEN_BACK;
    int who = signer();
    if (input.quitting && who >= 0)
        pass_quit_on();  // the name entry saves the score at once and passes the quit on
    int result = who >= 0 ? sign_highscore(who) : (quit ? SCREEN_QUIT : SCREEN_BACK);
    halt_sounds();
    halt_music();
    return result;
}

int game(int mode)
{
    start_game(mode);
    do {
        // 1. A new frame: empty the dirty list, note the time, count it.
        begin_frame();
        // 2. Buttons: movement flags, fire, pause, screenshot, leave, volume.
        read_buttons();
        // 3. Fire starts a wave.
        start_wave(fire);
        // 4. The bucket stack follows the held direction.
        move_buckets();
        // 5. The bomber walks (or is steered in versus mode).
        move_bomber();
        // 6. A bomb leaves on the level's cadence.
        drop_bombs();
        // 7. Is any bomb still in flight?
        count_active_bombs();
        // 8. A wave whose bombs are all down and caught ends.
        end_wave();
        // 9. Erase last frame's bombs, drops, buckets and a moved bomber.
        erase_sprites();
        // 10. Erase the level announcement and step its size.
        erase_flying_number();
        // 11. Bombs fall; ground and catches.
        fall_bombs();
        // 12. Drops fly.
        move_drops();
        // 13. Buckets.
        draw_buckets();
        // 14. Bomber.
        draw_bomber();
        // 15. Bombs.
        draw_bombs();
        // 16. Drops.
        draw_drops();
        // 17. Game over, alternating scores, the press-escape prompt.
        game_over_display();
        // 18. Level announcement.
        draw_flying_number();
        // 19. The press-fire prompt between waves.
        press_fire_prompt();
        // 20. A bomb on the ground: explosion, level and bucket lost, turn change.
        handle_miss();
        // 21. Everything that changed reaches the screen.
        push_rects();
        // 22. Fuse sound.
        fuse_sound();
        // 23. A new random tune when the last one ended.
        keep_game_tune_playing();
        tape_frame_ends();
        fizzwick_frame_end(frame);
        // 24. Hold the frame to 45 ms.
        pace();
        // 25. Until the player leaves or quits.
    } while (leave == 0 && quit == 0);
    return end_game();
}
