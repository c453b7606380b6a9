// A small player for the tests: reads the game's state once a frame and presses
// the console's buttons to catch (or dodge) the bombs, fire waves and sign the best score.
#pragma once
#include <functional>

// --- What the bot does; set before the game starts (bot_reset gives the defaults) ---
extern int bot_playing;       // 1: moves the stack under the bombs (default 1)
extern int bot_miss;          // 1: keeps the stack away from the bombs instead (default 0)
extern int bot_fire;          // 1: fires whenever a wave can start (default 1)
extern int bot_leave_at_game_over;  // 1: presses 11 once the game is over (default 1)
extern int bot_stop_at_level; // leaves (button 11) once this level is reached, 0 never (default 0)
extern const char *bot_name;  // letters A-Z signed at the name entry, then 8; null: none (default "BOT")

// --- What the bot saw ---
extern int bot_frames;        // game frames it has seen
extern int bot_top_level;     // highest level seen for any player
extern int bot_signed;        // 1 once it queued the name entry's buttons

// Runs the real game(mode); each() gets the number of every finished frame (from 1)
// at its 45 ms pacing sleep, after the bot has acted when with_bot is set.
// Returns game's result.
int play_game(int mode, std::function<void(int)> each, bool with_bot = false);
// Back to the defaults and a fresh count; call before each game.
void bot_reset();
// Call from the harness's delay hook; acts once per game frame (the first sleep in it).
void bot_step();
// Pushes one press (down 1) or release (0) of a console button of joystick 0.
void bot_button(int button, int down);
// For play_game's each() in versus: at frame n, holds each of the bomber's four keys
// in turn (frames 10 to 25 of every 40), and from frame 900 leaves at level 1.
void bot_steer_bomber(int n);
