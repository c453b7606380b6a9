/* Test-only preload for the handheld port's test: a pad for a machine that has
 * none (no /dev/uinput). Before the game's SDL 1.2 (sdl12-compat) starts its
 * joysticks, an SDL2 virtual joystick is attached; then, each time the file named
 * by FIZZWICK_VPAD_PRESS appears, the button number written in it is pressed for
 * a fifth of a second and the file is removed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

enum { SDL2_INIT_JOYSTICK = 0x200, SDL2_JOYSTICK_TYPE_GAMECONTROLLER = 1 };

static void *pad;
static int (*set_button)(void *joystick, int button, unsigned char value);

static void *watch(void *unused)
{
    const char *file = getenv("FIZZWICK_VPAD_PRESS");
    (void)unused;
    for (;;) {
        FILE *request = fopen(file, "r");
        int button = -1;
        if (request != NULL) {
            if (fscanf(request, "%d", &button) != 1)
                button = -1;
            fclose(request);
            unlink(file);
        }
        if (button >= 0) {
            set_button(pad, button, 1);
            usleep(200000);
            set_button(pad, button, 0);
            fprintf(stderr, "vpad: pressed button %d\n", button);
        }
        usleep(50000);
    }
    return NULL;
}

static void attach(void)
{
    void *sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (sdl2 == NULL || getenv("FIZZWICK_VPAD_PRESS") == NULL) {
        fprintf(stderr, "vpad: no SDL2 (%s) or no FIZZWICK_VPAD_PRESS\n", dlerror());
        return;
    }
    /* SDL2 drops pad events while no window of the program has the keyboard's
     * focus, and without a window manager in the test's X server none has. */
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
    int (*init_subsystem)(unsigned) = (int (*)(unsigned))dlsym(sdl2, "SDL_InitSubSystem");
    int (*attach_virtual)(int, int, int, int) = (int (*)(int, int, int, int))dlsym(sdl2, "SDL_JoystickAttachVirtual");
    void *(*open)(int) = (void *(*)(int))dlsym(sdl2, "SDL_JoystickOpen");
    set_button = (int (*)(void *, int, unsigned char))dlsym(sdl2, "SDL_JoystickSetVirtualButton");
    if (init_subsystem == NULL || attach_virtual == NULL || open == NULL || set_button == NULL ||
        init_subsystem(SDL2_INIT_JOYSTICK) != 0) {
        fprintf(stderr, "vpad: SDL2 has no virtual joysticks\n");
        return;
    }
    /* A handheld's pad: two sticks, seventeen buttons, no hat (its d-pad is buttons). */
    int index = attach_virtual(SDL2_JOYSTICK_TYPE_GAMECONTROLLER, 4, 17, 0);
    pad = index >= 0 ? open(index) : NULL;
    if (pad == NULL) {
        fprintf(stderr, "vpad: attaching failed\n");
        return;
    }
    pthread_t thread;
    pthread_create(&thread, NULL, watch, NULL);
    fprintf(stderr, "vpad: virtual pad attached as joystick %d\n", index);
}

/* SDL 1.2's SDL_Init, as the game calls it; sdl12-compat lists SDL2's joysticks in it. */
int SDL_Init(unsigned flags)
{
    static int (*real)(unsigned);
    if (real == NULL)
        real = (int (*)(unsigned))dlsym(RTLD_NEXT, "SDL_Init");
    if (pad == NULL && (flags & SDL2_INIT_JOYSTICK))
        attach();
    return real(flags);
}
