// How the input layer's parts send console buttons.
#pragma once
#include <SDL.h>

// Queues a press (down 1) or release (0) of a console button of joystick 0.
void push_console_button(int button, int down);
