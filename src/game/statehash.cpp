// The game's state hash: everything the next frame plays on.
#include "game/statehash.h"
#include "frame/dice.h"
#include "game/bomber.h"
#include "game/bombs.h"
#include "game/buckets.h"
#include "game/state.h"

// FNV-1a a word at a time: each value xored in whole, then the FNV prime. A byte at
// a time would cost four times as much for no better check.
static uint32_t mix_int(uint32_t h, int v)
{
    return (h ^ (uint32_t)v) * 16777619u;
}

// The structs are all int: their fields go in one by one, so that every build
// hashes the same values whatever its padding.
static uint32_t mix_ints(uint32_t h, const int *v, unsigned count)
{
    for (unsigned i = 0; i < count; i++)
        h = mix_int(h, v[i]);
    return h;
}

#define MIX_STRUCT(h, s) mix_ints(h, (const int *)&(s), sizeof(s) / sizeof(int))

uint32_t game_state_hash()
{
    static_assert(sizeof(Player) % sizeof(int) == 0 && sizeof(Bomber) % sizeof(int) == 0 &&
                      sizeof(Wave) % sizeof(int) == 0 && sizeof(Bomb) % sizeof(int) == 0 &&
                      sizeof(Drop) % sizeof(int) == 0, "the hashed records are ints only");
    uint32_t h = 2166136261u;
    for (const Player &p : players)
        h = MIX_STRUCT(h, p);
    const int game_wide[] = {player, num_players, vs_mode, game_over, frame, flying_size,
                             no_active_bombs, explode_the_bombs, left_down, right_down,
                             bomber_left_left_down, bomber_left_down, bomber_right_right_down,
                             bomber_right_down};
    h = mix_ints(h, game_wide, sizeof game_wide / sizeof game_wide[0]);
    h = MIX_STRUCT(h, bomber);
    h = MIX_STRUCT(h, wave);
    for (int i = 0; i < MAX_BOMBS; i++)
        if (bombs[i].alive) {
            h = mix_int(h, i);
            h = MIX_STRUCT(h, bombs[i]);
        }
    for (int i = 0; i < MAX_DROPS; i++)
        if (drops[i].alive) {
            h = mix_int(h, i);
            h = MIX_STRUCT(h, drops[i]);
        }
    for (uint32_t word : dice.r)
        h = mix_int(h, (int)word);
    return mix_int(h, dice.oldest);
}
