// The missed-bomb explosion sequence.
#pragma once

// Blows up every bomb in the air, lowest first, flashes, and redraws the scene
// one bucket shorter. Called by the frame loop; blocks until the sequence is over.
void explodebombs();
