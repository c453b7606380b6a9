// The game's state hash: everything the next frame plays on.
#include "game/statehash.h"
#include "frame/dice.h"
#include "game/bomber.h"
#include "game/bombs.h"
#include "game/buckets.h"
#include "game/state.h"

static uint32_t mix(uint32_t h, const void *data, unsigned size)
{
    const uint8_t *p = (const uint8_t *)data;
    for (unsigned i = 0; i < size; i++) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

static uint32_t mix_int(uint32_t h, int v)
{
    uint32_t u = (uint32_t)v;
    uint8_t b[4] = {(uint8_t)u, (uint8_t)(u >> 8), (uint8_t)(u >> 16), (uint8_t)(u >> 24)};
    return mix(h, b, 4);
}

// The structs are all int: their fields go in one by one, little-endian, so that
// every build hashes the same bytes.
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
