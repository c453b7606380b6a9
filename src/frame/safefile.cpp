// Write-then-rename: the old file stays whole until the new one is on disk.
#include "frame/safefile.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const char TEMP_SUFFIX[] = ".new";

FILE *open_replacement(const char *path, char temp[SAFEFILE_TEMP_MAX])
{
    // A symlinked file (kept elsewhere by its owner) is replaced where it really lies.
    char resolved[PATH_MAX];
    struct stat link;
    const char *target = path;
    if (lstat(path, &link) == 0 && S_ISLNK(link.st_mode) && realpath(path, resolved) != nullptr)
        target = resolved;
    int n = snprintf(temp, SAFEFILE_TEMP_MAX, "%s%s", target, TEMP_SUFFIX);
    if (n < 0 || n >= SAFEFILE_TEMP_MAX) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    // A file that may not be written stays as it is, as under a plain fopen "w":
    // the rename alone would replace a read-only file in a writable folder.
    if (access(target, W_OK) != 0 && errno != ENOENT)
        return nullptr;
    // Same folder as the file, so the rename cannot cross file systems.
    int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return nullptr;
    // The new file keeps the permissions the player gave the old one.
    struct stat old;
    if (stat(target, &old) == 0)
        fchmod(fd, old.st_mode & 07777);
    FILE *file = fdopen(fd, "w");
    if (file == nullptr) {
        int saved = errno;
        close(fd);
        unlink(temp);
        errno = saved;
    }
    return file;
}

int commit_replacement(FILE *file, const char *temp)
{
    char target[SAFEFILE_TEMP_MAX];
    size_t len = strlen(temp) - (sizeof TEMP_SUFFIX - 1);
    memcpy(target, temp, len);
    target[len] = '\0';

    int failed = ferror(file) || fflush(file) != 0 || fsync(fileno(file)) != 0;
    int saved = errno;
    if (fclose(file) != 0 && !failed) {
        failed = 1;
        saved = errno;
    }
    if (!failed && rename(temp, target) != 0) {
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
