// last-game.fwr and best-game.fwr, written as highscore.dat is.
#include "replay/files.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "frame/platform.h"
#include "frame/safefile.h"

// Keeps replays on disk and brings them back. Saving goes through a temporary file that takes the
// old one's place at the commit. Loading reads the file into the caller's buffer and parses it
// there, so the tape handed back points into that buffer and lasts no longer than it.
int save_replay(const char *path, const uint8_t *bytes, size_t size)
{
    char temp[SAFEFILE_TEMP_MAX];
    FILE *file = open_replacement(path, temp);
    if (file == nullptr)
        return -1;
    fwrite(bytes, 1, size, file);
    int result = commit_replacement(file, temp);
    saves_written();
    return result;
}

void forget_replay(const char *path)
{
    if (unlink(path) == 0)
        saves_written();
}

int read_replay_file(const char *path, uint8_t *bytes, size_t max, size_t *size)
{
    FILE *file = open_for_reading(path);
    if (file == nullptr)
        return -1;
    *size = fread(bytes, 1, max, file);
    // A full buffer does not tell whether the file went on, so one more byte is asked for: a file
    // of exactly max bytes passes, one of max + 1 fails with EFBIG.
    int more = fgetc(file) != EOF;
    int failed = ferror(file);
    fclose(file);
    if (failed) {
        errno = EIO;
        return -1;
    }
    if (more) {
        errno = EFBIG;
        return -1;
    }
    return 0;
}

int load_replay(const char *path, uint8_t *bytes, size_t max, ReplayInfo *info, const uint8_t **tape,
                size_t *tape_bytes, char *reason, size_t size)
{
    size_t length;
    if (read_replay_file(path, bytes, max, &length) != 0) {
        snprintf(reason, size, "%s", errno == EFBIG ? "damaged" : strerror(errno));
        return -1;
    }
    int error = replay_read(bytes, length, info, tape, tape_bytes);
    if (error != REPLAY_OK) {
        char text[96];
        snprintf(reason, size, "%s", replay_error_text(error, info, text, sizeof text));
        return -1;
    }
    return 0;
}
