// The end of a run: everything released, then the console's launcher takes over.
#include "frame/shutdown.h"
#include "frame/assets.h"
#include "frame/optionsfile.h"
#include "frame/platform.h"
#include "sound/sound.h"
#include <cstdio>
#include <unistd.h>

void fw_shutdown()
{
    for (int i = 0; i < IMG_COUNT; i++)
        SDL_FreeSurface(images[i]);
    SDL_FreeSurface(background_copy);
    close_audio();
    SDL_Quit();
    run_ended();
}

static void (*pending_save)() = nullptr;

void save_when_display_lost(void (*save)())
{
    pending_save = save;
}

void (*display_lost_hook)();

void display_lost()
{
    if (pending_save != nullptr)
        pending_save();
    write_options();
    if (display_lost_hook != nullptr)
        display_lost_hook();
    fputs("\nError: I lost the connection to the display.\n\n", stderr);
    fflush(stderr);
    // Not exit: what SDL and its libraries do at exit would talk to the display again.
    _exit(1);
}
