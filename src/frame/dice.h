// The game's own dice: every random number of the game, the lettering and the
// tune upkeep comes from here, so that a seed gives the same numbers on every
// build (the browser's libc draws other numbers than glibc for the same seed).
// The generator is glibc's default one (srandom/rand, the additive generator of
// 31 words): on glibc a seed gives exactly the numbers rand gave it.
#pragma once
#include <stdint.h>

enum { DICE_WORDS = 31 };

// The whole state: the last 31 sums and where the oldest one is. A replay keeps it
// at its first frame, and the state's hash covers it.
struct Dice {
    uint32_t r[DICE_WORDS];
    int oldest;  // 0..30: r[oldest] is the sum of 31 draws ago
};
extern Dice dice;

// Seeds the dice as srandom(seed) seeds glibc's rand (0 counts as 1).
void dice_seed(unsigned seed);
// The next number, 0 to 2^31 - 1, as glibc's rand() gives it after that seed.
int dice_rand();
