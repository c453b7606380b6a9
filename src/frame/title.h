// The title menu.
#pragma once

// Shows the title screen and returns the confirmed item:
// 0 one player, 1 two players, 2 versus, 3 options, 4 high score, 5 exit.
int title();
