// The signals that end a run, each the way a closed window does, and the two
// that must never end it.
#pragma once

// Catches SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1 and SIGUSR2 and ignores SIGPIPE
// and SIGXFSZ, so that a write fails with an error the save reports. A signal the
// process was started with ignored (SIGHUP under nohup) stays ignored. Called by
// main before anything is read. Until a screen first takes its input (start-up,
// which may block or spin in a library), an ending signal ends the process at once
// with status 1; after that the handler only notes it, the screens' input turns it
// into SDL_QUIT and every screen ends by its quit path, and a second one before
// that is taken ends the process at once. Nothing on disk is then half written: a
// save is a rename, or is written in place with these signals held off.
// SDL leaves a handler it finds in place.
void catch_ending_signals();
// 1 once for the ending signal that came since the last call, else 0. The first
// call marks the screens as running.
int take_ending_signal();
// Holds the ending signals off while a file is written in place (1), and lets them
// through again (0), so that none ends the process with a file half written.
void hold_ending_signals(int holding);
