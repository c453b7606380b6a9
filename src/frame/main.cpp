// Entry point: command line, defaults, start-up, the menu loop and the hand-over.
#include "frame/optionsfile.h"
#include "frame/platform.h"
#include "frame/settings.h"
#include "frame/setup.h"
#include "frame/shutdown.h"
#include "frame/signals.h"
#include "frame/title.h"
#include "game/game.h"
#include "highscore/highscorescreen.h"
#include "highscore/scorefile.h"
#include "highscore/spray.h"
#include "options/optionscreen.h"
#include "replay/watch.h"
#include "sound/sound.h"
#include <cstdio>

// The title's first three items start a game in that mode.
static_assert((int)TITLE_ONE_PLAYER == (int)GAME_ONE_PLAYER &&
                  (int)TITLE_TWO_PLAYERS == (int)GAME_TWO_PLAYERS &&
                  (int)TITLE_VERSUS == (int)GAME_VERSUS, "title items and game modes");
#include <cstring>

static const char *const rule =
    "-------------------------------------------------------------------";

// One literal joined from its lines, so each needs its own \n. print_help passes it to printf as
// an argument, not as the format, so a percent sign added here would print as it stands.
static const char *const help_body =
    "Game options\n"
    "  --disable-sound    Disable sound\n"
    "  --fullscreen       (Try to) run in fullscreen\n"
    "\n"
    "Help options\n"
    "  -?, --help         Show this help message\n"
    "  --usage            Display brief usage message\n"
    "\n"
    "Title screen controls\n"
    "  Up/Down            Choose option\n"
    "  Space/Return       Activate option\n"
    "  Mouse-click        Activate option under mouse pointer\n"
    "  Escape             Quit program\n"
    "\n"
    "Option screen controls\n"
    "  Up/Down Arrows     Choose option\n"
    "  Space/Return       Activate option\n"
    "  Mouse-click        Activate option under mouse pointer\n"
    "  Escape             Return to title screen\n"
    "\n"
    "Game controls\n"
    "  Left/Right Arrows  Move buckets\n"
    "  Mouse-motion       Move buckets\n"
    "  Space/Return       Fire\n"
    "  Mouse-click        Fire\n"
    "  1/2/3/4            (in Vs. mode) Move Fizzwick\n"
    "                     (1 = left, fast\n"
    "                      2 = left, slow\n"
    "                      3 = right, slow\n"
    "                      4 = right, fast)\n"
    "  Tab/P              Pause\n"
    "  Escape             Quit game (return to title screen)\n"
    "\n";

// The caller picks the stream: stdout when --usage asked for the line, stderr when the command
// line was refused.
static void print_usage(FILE *stream, const char *program)
{
    fprintf(stream, "Usage: %s [-?] [--help] [--usage] [--disable-sound] [--fullscreen]\n", program);
}

static void print_help(const char *program)
{
    printf("\n%s\n", rule);
    printf("Fizzwick, version %s\n", FIZZWICK_VERSION);
    printf("Made by the Fizzwick developers\n");
    printf("%s\n", rule);
    printf("\n");
    printf("This program is free software; you may copy, change and pass it on\n"
           "under the terms of its licence, which comes with the source code.\n"
           "It comes with no warranty of any kind.\n");
    printf("\n");
    printf("Usage: %s [OPTION]\n\n", program);
    printf("%s", help_body);
}

// Returns -1 to start the game, or the exit status to stop with.
static int read_command_line(int argc, char *argv[])
{
    // At most one option is taken. argc counts the program's name too, so --disable-sound with
    // --fullscreen makes 3 and ends here with status 1, before either is applied.
    if (argc > 2) {
        print_usage(stderr, argv[0]);
        return 1;
    }
    if (argc < 2)
        return -1;
    const char *arg = argv[1];
    if (strcmp(arg, "--help") == 0 || strcmp(arg, "-?") == 0) {
        print_help(argv[0]);
        return 0;
    }
    if (strcmp(arg, "--usage") == 0) {
        print_usage(stdout, argv[0]);
        return 0;
    }
    // fw_shutdown reads use_sound again at the end and leaves the mixer alone unless it is 1.
    if (strcmp(arg, "--disable-sound") == 0) {
        use_sound = 0;
        return -1;
    }
    if (strcmp(arg, "--fullscreen") == 0) {
        use_fullscreen = 1;
        return -1;
    }
    // strcmp compares whole words, so a shortened option such as --full ends up here as well.
    print_usage(stderr, argv[0]);
    return 1;
}

int main(int argc, char *argv[])
{
    // The defaults must come first: the command line and the options file change only what they
    // name, and apply_option can turn zen and the widths on but never off.
    set_default_settings();
    int status = read_command_line(argc, argv);
    // Help, usage and a refused command line leave before setup and write_options, so fizzwick.dat
    // is not rewritten.
    if (status >= 0)
        return status;

    catch_ending_signals();
    set_default_score();

    loadscore();
    read_options();
    setup();
    reset_lettering();
    watch_display(1);

    // Starts as SCREEN_BACK so that the loop below is entered. A replay's result never goes into
    // it, so the title follows even a failed replay.
    int quit = SCREEN_BACK;
    apply_start_volumes();

    // The page's link to a game, or its Watch buttons: that game first.
    char replay[256];
    // Has no value until replay_at_start fills it in, so it is read only inside the branch.
    int verify;
    if (replay_at_start(replay, sizeof replay, &verify)) {
        char said[128];
        int failed = play_replay(replay, verify, said, sizeof said);
        replay_played(said, failed);
    }

    while (quit == SCREEN_BACK) {
        // An item without a case leaves quit at SCREEN_BACK, and the title simply comes round
        // again.
        int item = title();
        switch (item) {
        case TITLE_ONE_PLAYER:
        case TITLE_TWO_PLAYERS:
        case TITLE_VERSUS:
            // The title tune stops for every game.
            halt_music();
            quit = game(item);
            break;
        case TITLE_OPTIONS:
            quit = optionscreen();
            break;
        case TITLE_HIGHSCORE:
            quit = highscorescreen();
            break;
        case TITLE_EXIT:
            // Exit opens no screen, so it sets the result itself and ends the run by the same path
            // as a screen that quits.
            quit = SCREEN_QUIT;
            break;
        }
    }

    watch_display(0);
    // Must come before fw_shutdown: once its execl succeeds, the launcher replaces this process
    // and nothing after the call runs.
    write_options();
    fw_shutdown();
    return 0;
}
