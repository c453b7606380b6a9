// The end of a run: everything released, then the console's launcher takes over.
#include "frame/entry.h"
#include "frame/display.h"
#include "frame/platform.h"
#include "frame/settings.h"
#include <unistd.h>

void fw_shutdown()
{
    for (int i = 0; i < IMG_COUNT; i++)
        SDL_FreeSurface(images[i]);
    SDL_FreeSurface(background_copy);
    if (use_sound == 1)
        Mix_CloseAudio();
    SDL_Quit();
    // Neither result is checked: on a desktop there is no launcher, and the run just ends.
    int moved = chdir("/usr/gp2x");
    (void)moved;
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", (char *)nullptr);
    run_ended();
}
