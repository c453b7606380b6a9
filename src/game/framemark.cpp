// Empty on purpose: only the calls matter (see framemark.h).
#include "game/framemark.h"

extern "C" {

__attribute__((noinline)) void fizzwick_frame_begin(int frame)
{
    asm volatile("" : : "r"(frame) : "memory");
}

__attribute__((noinline)) void fizzwick_frame_end(int frame)
{
    asm volatile("" : : "r"(frame) : "memory");
}

}
