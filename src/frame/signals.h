// The signals that end a run, each the way a closed window does, and the two
// that must never end it.
#pragma once

// Catches SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1 and SIGUSR2 (the handler only
// notes the signal; the screens' input turns it into SDL_QUIT, so every screen ends
// by its quit path) and ignores SIGPIPE and SIGXFSZ, so that a write fails with an
// error the save reports. Called by main before setup: a signal during start-up
// ends the run once start-up is done. SDL leaves a handler it finds in place.
void catch_ending_signals();
// 1 once for the ending signals that came since the last call, else 0.
int take_ending_signal();
