// Write-then-rename where the old file can be replaced, in place where a plain
// open for writing would write into something that must not be replaced.
#include "frame/safefile.h"
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const char TEMP_SUFFIX[] = ".new";
enum { MAX_LINK_HOPS = 40 };  // the system's own limit

// Follows the symlinks of path to the name a plain open would write to (which need
// not exist yet: a dangling link names a file still to be made). Returns 0, or -1
// with errno set for a loop or an overlong name.
static int follow_links(const char *path, char out[PATH_MAX])
{
    if (strlen(path) >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    strcpy(out, path);
    for (int hops = 0;; hops++) {
        char link[PATH_MAX];
        ssize_t n = readlink(out, link, sizeof link);
        if (n < 0)
            return 0;  // not a link: this is the name (whether it is there is for the open to say)
        if (hops == MAX_LINK_HOPS) {
            errno = ELOOP;
            return -1;
        }
        // A relative link is read from the folder that holds it.
        const char *slash = strrchr(out, '/');
        size_t folder = link[0] == '/' || slash == nullptr ? 0 : (size_t)(slash - out + 1);
        if ((size_t)n >= sizeof link || folder + (size_t)n >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return -1;
        }
        memcpy(out + folder, link, (size_t)n);
        out[folder + (size_t)n] = '\0';
    }
}

static FILE *stream_for(int fd, const char *temp)
{
    if (fd < 0)
        return nullptr;
    FILE *file = fdopen(fd, "w");  // "w" on a descriptor cuts nothing
    if (file == nullptr) {
        int saved = errno;
        close(fd);
        if (temp[0] != '\0')
            unlink(temp);
        errno = saved;
    }
    return file;
}

FILE *open_replacement(const char *path, char temp[SAFEFILE_TEMP_MAX])
{
    temp[0] = '\0';
    char target[PATH_MAX];
    if (follow_links(path, target) != 0)
        return nullptr;
    struct stat old;
    bool exists = stat(target, &old) == 0;
    // A device or a FIFO (a link to /dev/null to stop saving) is written into,
    // never replaced; a FIFO without a reader fails now rather than hang the exit.
    if (exists && !S_ISREG(old.st_mode))
        return stream_for(open(target, O_WRONLY | O_NONBLOCK | O_NOCTTY), temp);

    // Opening the file itself asks whether the ids the game runs as may write it:
    // a read-only file stays as it is, as under a plain open for writing.
    int in_place = -1;
    if (exists) {
        in_place = open(target, O_WRONLY | O_NOCTTY);
        if (in_place < 0)
            return nullptr;
    }
    // Beside the file, so the rename cannot cross file systems.
    int n = snprintf(temp, SAFEFILE_TEMP_MAX, "%s%s", target, TEMP_SUFFIX);
    int fd = -1;
    if (n > 0 && n < SAFEFILE_TEMP_MAX) {
        // One left by a crash goes; anything else there (a link, a folder) is never written through.
        struct stat stale;
        if (lstat(temp, &stale) == 0 && S_ISREG(stale.st_mode))
            unlink(temp);
        fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0666);
    }
    if (fd >= 0) {
        if (exists) {
            // The new file keeps the permissions the player gave the old one.
            fchmod(fd, old.st_mode & 07777);
            close(in_place);
        }
        return stream_for(fd, temp);
    }
    // No temporary file can be made (a folder the player may not write): write into
    // the file itself, over its old content, and cut it to length at the end.
    temp[0] = '\0';
    if (in_place < 0)
        in_place = open(target, O_WRONLY | O_CREAT | O_NOCTTY, 0666);
    return stream_for(in_place, temp);
}

int commit_replacement(FILE *file, const char *temp)
{
    int fd = fileno(file);
    int failed = ferror(file) || fflush(file) != 0;
    if (!failed && temp[0] == '\0') {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            // Written over the old content: what is left beyond the new end goes.
            off_t end = lseek(fd, 0, SEEK_CUR);
            failed = end < 0 || ftruncate(fd, end) != 0 || fsync(fd) != 0;
        }
    } else if (!failed) {
        failed = fsync(fd) != 0;
    }
    int saved = errno;
    if (fclose(file) != 0 && !failed) {
        failed = 1;
        saved = errno;
    }
    if (!failed && temp[0] != '\0') {
        char target[SAFEFILE_TEMP_MAX];
        size_t len = strlen(temp) - (sizeof TEMP_SUFFIX - 1);
        memcpy(target, temp, len);
        target[len] = '\0';
        if (rename(temp, target) != 0) {
            failed = 1;
            saved = errno;
        }
    }
    if (failed) {
        if (temp[0] != '\0')
            unlink(temp);
        errno = saved;
        return -1;
    }
    return 0;
}

FILE *open_for_reading(const char *path)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    // Once open, reads wait as usual, so a FIFO with a writer gives all it writes.
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE *file = fdopen(fd, "r");
    if (file == nullptr) {
        int saved = errno;
        close(fd);
        errno = saved;
    }
    return file;
}
