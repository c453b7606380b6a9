// glibc's additive generator: r[i] = r[i-31] + r[i-3] (mod 2^32), each draw r[i] >> 1.
#include "frame/dice.h"

Dice dice;

enum { FRONT_LAG = 3, DISCARDED = 10 * DICE_WORDS };

void dice_seed(unsigned seed)
{
    if (seed == 0)
        seed = 1;
    // glibc fills the words with 16807 * r[i-1] mod (2^31 - 1) in 32-bit words,
    // Schrage's way so that nothing overflows, from the seed taken as signed.
    int32_t word = (int32_t)seed;
    dice.r[0] = (uint32_t)word;
    for (int i = 1; i < DICE_WORDS; i++) {
        int64_t hi = word / 127773;
        int64_t lo = word % 127773;
        word = (int32_t)(16807 * lo - 2836 * hi);
        if (word < 0)
            word += 2147483647;
        dice.r[i] = (uint32_t)word;
    }
    // r[31..33] are r[0..2] again, so the ring's oldest word is r[3] and the
    // first sum r[34] = r[3] + r[31]; glibc throws the first 310 sums away.
    dice.oldest = FRONT_LAG;
    for (int i = 0; i < DISCARDED; i++)
        dice_rand();
}

int dice_rand()
{
    int back = dice.oldest + DICE_WORDS - FRONT_LAG;
    if (back >= DICE_WORDS)
        back -= DICE_WORDS;
    uint32_t sum = dice.r[dice.oldest] + dice.r[back];
    dice.r[dice.oldest] = sum;
    dice.oldest = dice.oldest + 1 == DICE_WORDS ? 0 : dice.oldest + 1;
    return (int)(sum >> 1);
}
