// What every screen shares besides drawing: its result, the tune that keeps
// playing, and a quit passed on to the screen below.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

// What a screen function returns to its caller (the title menu, or the game for the
// name entry): back to the menu, or the program quits.
enum { SCREEN_BACK = 0, SCREEN_QUIT = 1 };

// Starts tune at the music volume whenever no music plays (it ended, or none ran yet);
// nothing when sound is off. Called once a pass by each screen's loop.
void keep_tune_playing(Mix_Music *tune);
// The same with one of the game's tunes, chosen at random only when one starts.
void keep_game_tune_playing();
// SDL_PollEvent for a screen's batch of events, with a quit that stands: once
// quitting is set (the screen has seen SDL_QUIT), the rest of the batch is taken
// from the queue and dropped, so that no later press can undo the quit.
int poll_unless_quitting(SDL_Event *event, int quitting);
// Queues SDL_QUIT again after a screen took it from the queue, so that the screen
// below it ends the program too.
void pass_quit_on();
