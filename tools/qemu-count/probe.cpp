// A program for the counting plugin's own test (test.sh): the frame markers
// around loops of 1000, 2000 and 3000 rounds, so the counts must step evenly.
#include <cstdio>
#include <cstdlib>

extern "C" {
__attribute__((noinline)) void fizzwick_frame_begin(int frame) { asm volatile("" : : "r"(frame) : "memory"); }
__attribute__((noinline)) void fizzwick_frame_end(int frame) { asm volatile("" : : "r"(frame) : "memory"); }
}

static volatile unsigned sink;

int main(int argc, char **argv)
{
    (void)argv;
    for (int frame = 1; frame <= 3; frame++) {
        fizzwick_frame_begin(frame);
        for (int i = 0; i < 1000 * frame * argc; i++)
            sink = sink + (unsigned)i;
        fizzwick_frame_end(frame);
    }
    // Outside any interval: must not be counted.
    for (int i = 0; i < 100000; i++)
        sink = sink + (unsigned)i;
    std::printf("%u\n", sink);
    return EXIT_SUCCESS;
}
