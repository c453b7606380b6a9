// fizzwick-replay: plays a kept game again, in a window as it was played, or
// headless to check it (--verify) and print how it ended.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "frame/buttons.h"
#include "frame/display.h"
#include "frame/draw.h"
#include "frame/optionsfile.h"
#include "frame/platform.h"
#include "frame/settings.h"
#include "frame/setup.h"
#include "frame/signals.h"
#include "game/game.h"
#include "game/state.h"
#include "sound/sound.h"
#include "replay/files.h"
#include "replay/format.h"
#include "replay/tape.h"
#include "replay/watch.h"

// Plays one replay through the real game, in a window or, with --verify, without one. main reads
// the command line, loads and checks the file, prepares the settings for the chosen way and hands
// the tape to the playback before it starts the game. The playback reports back through callbacks,
// and these end in stop, which shuts down sound and SDL and exits with the status.
enum { EXIT_OK = 0, EXIT_REFUSED = 1, EXIT_USAGE = 2 };

static const char *file_name;
static ReplayInfo info;
static int verifying;
// Static because it is over 2 MiB, too much for many stacks. The tape points into it, so it must
// stay unchanged while the game plays.
static uint8_t file[REPLAY_FILE_MAX];

[[noreturn]] static void stop(int status)
{
    fflush(stdout);
    close_audio();
    SDL_Quit();
    exit(status);
}

// Escape or a closed window in the window.
static void watcher_ended()
{
    stop(EXIT_OK);
}

static void went_another_way(uint32_t at)
{
    fprintf(stderr, "%s: frame %u: the game went another way than when it was recorded", file_name,
            (unsigned)at);
    if (strcmp(info.game_version, FIZZWICK_VERSION) != 0)
        fprintf(stderr, " (recorded by version %s, played by version %s)", info.game_version, FIZZWICK_VERSION);
    fputc('\n', stderr);
    stop(EXIT_REFUSED);
}

static void finished(uint32_t)
{
    if (verifying) {
        char line[128];
        // Uses the trailer's frame count, not the argument: at a cut-off end the playback may have
        // begun one frame more.
        replay_line(info.mode, (unsigned)info.frames, line, sizeof line);
        printf("%s\n", line);
    } else {
        show_final_scores(info.mode);
    }
    stop(EXIT_OK);
}

// --- Command line ---

static void usage(FILE *stream, const char *program)
{
    fprintf(stream, "Usage: %s [--verify] FILE\n", program);
}

int main(int argc, char *argv[])
{
    int files = 0;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-?") == 0) {
            usage(stdout, argv[0]);
            printf("Plays a kept Fizzwick game (a .fwr file) in a window as it was played:\n"
                   "Space pauses, Right held plays four times as fast, Escape ends.\n"
                   "  --verify   play it without a window, print how it ended, exit 0;\n"
                   "             exit 1 for a file that is no whole replay or a game\n"
                   "             that goes another way than when it was recorded\n");
            return EXIT_OK;
        }
        // A second --verify fails this test and falls to the next branch, which refuses it as an
        // unknown option. A lone "-" is taken as a file name.
        if (strcmp(argv[i], "--verify") == 0 && !verifying) {
            verifying = 1;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            usage(stderr, argv[0]);
            return EXIT_USAGE;
        } else {
            file_name = argv[i];
            files++;
        }
    }
    if (files != 1) {
        usage(stderr, argv[0]);
        return EXIT_USAGE;
    }

    const uint8_t *tape;
    size_t tape_bytes;
    char reason[128];
    if (load_replay(file_name, file, sizeof file, &info, &tape, &tape_bytes, reason, sizeof reason) != 0) {
        fprintf(stderr, "%s: %s\n", file_name, reason);
        return EXIT_REFUSED;
    }

    set_default_settings();
    if (verifying) {
        // No window, no sound, no waits: only what the game does.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        use_sound = 0;
        set_waits(WAITS_SKIPPED);
    } else {
        if (access("fizzwick.dat", R_OK) == 0)
            read_options();  // the watcher's volumes (nothing is ever written)
        catch_ending_signals();
        watcher_left = watcher_ended;
        set_waits(WAITS_WATCHED);
    }
    setup();
    apply_start_volumes();

    // finished serves a cut-off recording whose tape runs out inside the game as well as a normal
    // return below. It does not return, so the game stops there.
    TapeEnds ends = {went_another_way, finished};
    // Called after the options and setup, so that the recording's zen, widths, high score and dice
    // are the ones the game starts with.
    start_playback(&info, tape, tape_bytes, &ends);
    game(info.mode);
    finished(0);
}
