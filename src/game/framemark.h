// Frame markers: the game loop calls these at the start and at the end of every
// game frame, so that measuring tools can cut a run into frames. The benchmark
// (bench/) wraps them at link time and runs under callgrind; an instruction
// counter on ARM (a QEMU plugin) finds them by these exact symbol names.
// Keep the names, keep them extern "C" and out of line, and call nothing else here.
#pragma once

extern "C" {
// After the frame counter has stepped: frame is the number of the frame starting.
void fizzwick_frame_begin(int frame);
// After the frame's push and sound upkeep, just before the pacing sleep.
void fizzwick_frame_end(int frame);
}
