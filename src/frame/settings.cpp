// The settings globals; main gives them their defaults before the options file is read.
#include "frame/settings.h"

int use_sound = 1;
int use_fullscreen = 0;

int zen = 0;
int width[2] = {2, 2};
int effects_volume = 7;
int music_volume = 5;
