// The end of a run: release everything and hand over to the console's launcher.
#pragma once

// Frees the images, closes audio, quits SDL and execs the launcher;
// returns only when the launcher cannot be started.
void fw_shutdown();
// The end of a run whose display went away: makes the save a screen asked for
// (save_when_display_lost), writes the settings, says so on standard error and
// ends the process with status 1, touching nothing of SDL's.
[[noreturn]] void display_lost();
// The save that display_lost makes first while a screen holds something unsaved
// (the name entry, its best score with the name shown); null for none.
void save_when_display_lost(void (*save)());
// Called by display_lost before the process ends, where set (the game's recorder
// keeps the game played so far).
extern void (*display_lost_hook)();
