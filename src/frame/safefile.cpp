// Write-then-rename: the old file stays whole until the new one is on disk.
#include "frame/safefile.h"
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FILE *open_replacement(const char *path, char temp[SAFEFILE_TEMP_MAX])
{
    int n = snprintf(temp, SAFEFILE_TEMP_MAX, "%s.new", path);
    if (n < 0 || n >= SAFEFILE_TEMP_MAX) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    // A file that may not be written stays as it is, as under a plain fopen "w":
    // the rename alone would replace a read-only file in a writable folder.
    if (access(path, W_OK) != 0 && errno != ENOENT)
        return nullptr;
    // Same folder as path, so the rename cannot cross file systems.
    int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return nullptr;
    FILE *file = fdopen(fd, "w");
    if (file == nullptr) {
        int saved = errno;
        close(fd);
        unlink(temp);
        errno = saved;
    }
    return file;
}

int commit_replacement(FILE *file, const char *temp, const char *path)
{
    int failed = ferror(file) || fflush(file) != 0 || fsync(fileno(file)) != 0;
    int saved = errno;
    if (fclose(file) != 0 && !failed) {
        failed = 1;
        saved = errno;
    }
    if (!failed && rename(temp, path) != 0) {
        failed = 1;
        saved = errno;
    }
    if (failed) {
        unlink(temp);
        errno = saved;
        return -1;
    }
    return 0;
}
