// The game's tape: empty until the replays hook in.
#include "frame/inputtape.h"

InputTape input_tape;
