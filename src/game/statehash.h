// A 32-bit hash of the game's state: a replay keeps one every 64 frames, so that a
// game that goes another way when played again says at which frame.
#pragma once
#include <stdint.h>

// FNV-1a over 32-bit words: the players, the turn, the bomber and its wave, the bombs and drops
// in flight, the held directions and the dice.
uint32_t game_state_hash();
