// The settings globals and their defaults.
#include "frame/settings.h"

// Plain global settings start at their defaults and return to them in one call; nothing checks an
// assignment, so callers clamp volumes themselves.
int use_sound = DEFAULT_USE_SOUND;
int use_fullscreen = DEFAULT_USE_FULLSCREEN;

int zen = DEFAULT_ZEN;
int width[2] = {DEFAULT_WIDTH, DEFAULT_WIDTH};
int effects_volume = DEFAULT_EFFECTS_VOLUME;
int music_volume = DEFAULT_MUSIC_VOLUME;

void set_default_settings()
{
    // A new setting needs its line here too, or a reset leaves it changed.
    use_sound = DEFAULT_USE_SOUND;
    use_fullscreen = DEFAULT_USE_FULLSCREEN;
    zen = DEFAULT_ZEN;
    width[0] = DEFAULT_WIDTH;
    width[1] = DEFAULT_WIDTH;
    effects_volume = DEFAULT_EFFECTS_VOLUME;
    music_volume = DEFAULT_MUSIC_VOLUME;
}

int clamp_volume(int value)
{
    // With MAX_VOLUME 8, -1 gives 0 and 9 gives 8.
    if (value < 0) return 0;
    if (value > MAX_VOLUME) return MAX_VOLUME;
    return value;
}
