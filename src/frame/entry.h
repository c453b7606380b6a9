// The end of a run: release everything and hand over to the console's launcher.
#pragma once

// Frees the images, closes audio, quits SDL and execs the launcher;
// returns only when the launcher cannot be started.
void fw_shutdown();
