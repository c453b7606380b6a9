// The end of a run: release everything and hand over to the console's launcher.
#pragma once

// Frees the images, closes audio, quits SDL and execs the launcher;
// returns only when the launcher cannot be started.
void fw_shutdown();
// The end of a run whose display went away: writes the settings, says so on
// standard error and ends the process with status 1, touching nothing of SDL's.
[[noreturn]] void display_lost();
