// fizzwick.dat: read once at start-up, written once at the end of a run.
#include "frame/optionsfile.h"
#include "frame/platform.h"
#include "frame/safefile.h"
#include "frame/settings.h"
#include <cctype>
#include <cerrno>
#include <cstring>

static const char *const options_file = "fizzwick.dat";

// The temporary file behind the stream open_option_file("w") returned;
// write_options renames it over fizzwick.dat once everything is written.
static char pending_temp[SAFEFILE_TEMP_MAX];

// A file that never ends (a link to /dev/zero) must not hold up the start.
enum { READ_LIMIT = 1 << 20 };

// what: "open the options file for read:", "... for write:" or "write the options file:".
static void warn_options(const char *what, int error)
{
    fprintf(stderr, "\nWarning: I could not %s", what);
    fprintf(stderr, "\n%s\nThe error that occured was:\n%s\n\n", options_file, strerror(error));
}

FILE *open_option_file(const char *mode)
{
    FILE *file;
    if (strcmp(mode, "w") == 0)
        file = open_replacement(options_file, pending_temp);
    else
        file = open_for_reading(options_file);
    if (file == nullptr)
        warn_options(strcmp(mode, "r") == 0 ? "open the options file for read:"
                                            : "open the options file for write:", errno);
    return file;
}

// The number at the start of text as atoi reads it (blanks, a sign, the digits),
// limited to 0..MAX_VOLUME; a number too large for an int must not wrap around into range.
static int read_volume(const char *text)
{
    while (isspace((unsigned char)*text))
        text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    int value = 0;
    for (; isdigit((unsigned char)*text); text++)
        if (value <= MAX_VOLUME)
            value = value * 10 + (*text - '0');
    return negative ? 0 : clamp_volume(value);
}

// Applies one line (its newline already removed) to the settings.
static void apply_option(const char *line)
{
    if (strncmp(line, "details=", 8) == 0) {
        if (strcmp(line + 8, "zen") == 0) zen = 1;
    } else if (strncmp(line, "diff1=", 6) == 0) {
        if (strcmp(line + 6, "hard") == 0) width[0] = 1;
    } else if (strncmp(line, "diff2=", 6) == 0) {
        if (strcmp(line + 6, "hard") == 0) width[1] = 1;
    } else if (strncmp(line, "effects=", 8) == 0) {
        effects_volume = read_volume(line + 8);
    } else if (strncmp(line, "music=", 6) == 0) {
        music_volume = read_volume(line + 6);
    }
}

void read_options()
{
    FILE *file = open_option_file("r");
    if (file == nullptr)
        return;
    char line[512];
    long taken = 0;
    // A read that ends at the end of the file is not used: a last line
    // without its newline counts for nothing.
    while (taken < READ_LIMIT) {
        memset(line, 'x', sizeof line);  // so that only this read's newline is found
        if (fgets(line, sizeof line, file) == nullptr || feof(file))
            break;
        // A read takes everything up to its newline, else a whole piece (NUL bytes included).
        const char *newline = (const char *)memchr(line, '\n', sizeof line - 1);
        taken += newline != nullptr ? newline - line + 1 : (long)sizeof line - 1;
        size_t len = strlen(line);
        if (len == 0)
            continue;
        line[len - 1] = '\0';
        apply_option(line);
    }
    fclose(file);
    // As on the console, which syncs after every use of its card: nothing of ours
    // is pending after a read, but a run that is switched off at the title then
    // loses nothing an earlier run or the launcher left in the buffers.
    sync_files();
}

// The 30 lines of the options file; 0 when all went into the stream.
static int write_settings(FILE *file, const void *)
{
    fprintf(file,
            "# Fizzwick options file\n"
            "\n"
            "# Set \"details\" to \"zen\" for plain background,\n"
            "# or \"normal\" for photorealistic background.\n"
            "\n"
            "# (Default: normal)\n"
            "\n"
            "details=%s\n"
            "\n"
            "\n"
            "# Set \"diff#\" to \"hard\" for thin buckets, or\n"
            "# \"normal\" for wide buckets.\n"
            "# Where \"#\" is \"1\" or \"2\", for player one or two.\n"
            "\n"
            "# (Default: normal)\n"
            "\n"
            "diff1=%s\n"
            "diff2=%s\n"
            "\n"
            "# Set \"effects\" and \"music\" to a value between 0 and 8.\n"
            "# Where \"0\" is silent and \"8\" is maximum volume (loud).\n"
            "# Where \"effects\" sets sound effects volume, and\n"
            "# where \"music\" sets music volume.\n"
            "\n"
            "# (Default: %d and %d, respectively)\n"
            "\n"
            "effects=%d\n"
            "music=%d\n"
            "\n"
            "# (File automatically created.)\n",
            zen == 1 ? "zen" : "normal",
            width[0] == 1 ? "hard" : "normal",
            width[1] == 1 ? "hard" : "normal",
            DEFAULT_EFFECTS_VOLUME, DEFAULT_MUSIC_VOLUME,
            effects_volume, music_volume);
    return ferror(file) ? -1 : 0;
}

void write_options()
{
    // A full disk or a failed rename keeps the old file whole (or, written in
    // place, as much of it as the disk allowed).
    int result = replace_file(options_file, write_settings, nullptr);
    if (result == SAVE_NOT_OPENED)
        warn_options("open the options file for write:", errno);
    else if (result != SAVE_DONE)
        warn_options("write the options file:", errno);
    saves_written();
}
