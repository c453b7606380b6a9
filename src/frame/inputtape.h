// The game's tape: what the replays hook into the screens' input step and the tune
// upkeep while a game is recorded or played back. Includes nothing, so that the
// input step (frame/screens) and the tune upkeep (sound/sound) both reach it.
#pragma once

struct ScreenInput;

struct InputTape {
    // Recording: every input read_input hands a screen, and null at each batch's end.
    void (*handed)(const ScreenInput *in);
    // Playback: takes the place of SDL's queue for read_input (0 ends a batch).
    int (*next)(ScreenInput *in);
    // Recording: the tune upkeep drew tune. Playback: it drew tune where the tape
    // said a draw came (tune_due).
    void (*tune_drawn)(int tune);
    // Playback: 1 where the tape has the tune upkeep draw now, whatever plays.
    int (*tune_due)();
};
// All null while no game is on tape.
extern InputTape input_tape;
