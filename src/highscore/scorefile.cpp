// highscore.dat: one 20-byte record, the name (NUL-terminated in 16 bytes) then
// the score as a little-endian signed 32-bit integer; and the BMP screenshot.
#include "highscore/scorefile.h"
#include "frame/platform.h"
#include "frame/safefile.h"
#include <cerrno>
#include <cstdio>
#include <cstring>

enum { NAME_BYTES = 16, RECORD_BYTES = 20 };

static const char *const score_file = "highscore.dat";
const char *const default_highscorer = "CAPTAIN FUSE";

int highscore = DEFAULT_HIGHSCORE;
char highscorer[16] = "CAPTAIN FUSE";
static_assert(sizeof "CAPTAIN FUSE" <= sizeof highscorer, "the default name fits");

void set_default_score()
{
    highscore = DEFAULT_HIGHSCORE;
    memcpy(highscorer, default_highscorer, strlen(default_highscorer) + 1);
}

int loadscore()
{
    FILE *file = open_for_reading(score_file);
    if (file == nullptr) {
        set_default_score();
        return 1;
    }
    unsigned char record[RECORD_BYTES];
    size_t got = fread(record, 1, RECORD_BYTES, file);
    fclose(file);
    // A cut file or a name without its terminator would give a garbage score or an
    // unterminated name: keep what is held instead.
    if (got < RECORD_BYTES || memchr(record, 0, NAME_BYTES) == nullptr)
        return 0;
    Uint32 value = (Uint32)record[16] | (Uint32)record[17] << 8 |
                   (Uint32)record[18] << 16 | (Uint32)record[19] << 24;
    highscore = (Sint32)value;
    memcpy(highscorer, record, NAME_BYTES);
    return 0;
}

static int write_record(FILE *file, const void *record)
{
    return fwrite(record, 1, RECORD_BYTES, file) == RECORD_BYTES ? 0 : -1;
}

int savescore(int value)
{
    unsigned char record[RECORD_BYTES];
    memset(record, 0, sizeof record);
    // highscorer is always terminated within its 16 bytes; strnlen guards a caller that broke that.
    memcpy(record, highscorer, strnlen(highscorer, NAME_BYTES - 1));
    Uint32 bits = (Uint32)value;
    record[16] = bits & 0xFF;
    record[17] = (bits >> 8) & 0xFF;
    record[18] = (bits >> 16) & 0xFF;
    record[19] = (bits >> 24) & 0xFF;

    int result = replace_file(score_file, write_record, record);
    // A failure says nothing, as ever, but for one that the game cannot explain to
    // the player otherwise: another writer took the temporary file twice running.
    if (result == SAVE_FAILED && errno == ENOENT)
        fprintf(stderr, "\nWarning: I could not write the high score file:\n%s\nThe error that occured was:\n%s\n\n",
                score_file, strerror(errno));
    saves_written();
    return result == SAVE_DONE ? 0 : 1;
}

void screencapture(SDL_Surface *surface, const char *file)
{
    write_screenshot(surface, file);
    sync_files();
}
