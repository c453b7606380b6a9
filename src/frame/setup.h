// Start-up: display, joystick, audio and every asset, loaded once behind the loading bar.
#pragma once

// Opens SDL, the joystick and audio, sets the video mode and loads every asset into
// the globals of frame/assets.h. Called once by main; ends the process with status 1 on a
// fatal error.
void setup();
// Sets the window icon from data/images/icon.png; called by setup only.
void seticon();
