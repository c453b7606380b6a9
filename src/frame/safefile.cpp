// Write-then-rename where the old file can be replaced, in place where a plain
// open for writing would write into something that must not be replaced.
#include "frame/safefile.h"
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The temporary files of one target: "<file>.new.<pid>.<tag>", the pid the writer's
// and the tag random, so that two games saving into one folder never share one.
static const char TEMP_MARK[] = ".new.";
enum { LEFTOVER_AGE = 3600 };  // seconds after which any temporary file counts as left behind

// A temporary file of another writer is removed only when that writer cannot be
// writing it any longer: its process is gone, or it was last written an hour ago.
// The old single ".new" of a crash is taken by its age alone.
static bool left_behind(const char *name_tail, const struct stat &st, time_t now)
{
    if (now - st.st_mtime > LEFTOVER_AGE)
        return true;
    char *end;
    long pid = strtol(name_tail, &end, 10);
    if (end == name_tail || *end != '.' || pid <= 0 || pid > 0x7fffffff || (pid_t)pid == getpid())
        return false;
    return kill((pid_t)pid, 0) != 0 && errno == ESRCH;
}

// Removes the temporary files beside target that crashed writers left (never
// through a link, never a folder).
static void remove_leftovers(const char *target)
{
    const char *slash = strrchr(target, '/');
    char folder[PATH_MAX];
    const char *base = target;
    if (slash == nullptr) {
        strcpy(folder, ".");
    } else {
        size_t len = slash == target ? 1 : (size_t)(slash - target);
        memcpy(folder, target, len);
        folder[len] = '\0';
        base = slash + 1;
    }
    size_t base_len = strlen(base);
    int dir_fd = open(folder, O_RDONLY | O_DIRECTORY | O_NOCTTY);
    if (dir_fd < 0)
        return;
    DIR *dir = fdopendir(dir_fd);
    if (dir == nullptr) {
        close(dir_fd);
        return;
    }
    time_t now = time(nullptr);
    while (struct dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (strncmp(name, base, base_len) != 0 || strncmp(name + base_len, ".new", 4) != 0)
            continue;
        const char *tail = name + base_len + 4;
        bool old_style = *tail == '\0';
        if (!old_style && *tail != '.')
            continue;
        struct stat st;
        if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (old_style ? now - st.st_mtime > LEFTOVER_AGE : left_behind(tail + 1, st, now))
            unlinkat(dir_fd, name, 0);
    }
    closedir(dir);
}

// Makes a temporary file of this writer's own beside target: O_EXCL, so it is new
// and nobody else's. Returns the descriptor (its name in temp), or -1.
static int create_temp(const char *target, char temp[SAFEFILE_TEMP_MAX])
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 16; attempt++) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        unsigned tag = (unsigned)now.tv_nsec * 2654435761u ^ (unsigned)getpid() << 16 ^ ++counter * 40503u;
        int n = snprintf(temp, SAFEFILE_TEMP_MAX, "%s%s%ld.%08x", target, TEMP_MARK, (long)getpid(), tag);
        if (n <= 0 || n >= SAFEFILE_TEMP_MAX) {
            errno = ENAMETOOLONG;
            break;
        }
        int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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
    remove_leftovers(target);
    // Beside the file, so the rename cannot cross file systems.
    int fd = create_temp(target, temp);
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
    struct stat written;
    bool known = temp[0] != '\0' && fstat(fd, &written) == 0;
    if (fclose(file) != 0 && !failed) {
        failed = 1;
        saved = errno;
    }
    if (!failed && temp[0] != '\0') {
        char target[SAFEFILE_TEMP_MAX];
        const char *mark = nullptr;
        for (const char *at = strstr(temp, TEMP_MARK); at != nullptr; at = strstr(at + 1, TEMP_MARK))
            mark = at;
        size_t len = mark != nullptr ? (size_t)(mark - temp) : strlen(temp);
        memcpy(target, temp, len);
        target[len] = '\0';
        if (rename(temp, target) != 0) {
            saved = errno;
            // A rename that did happen though it reported an error (a network file
            // system answering a repeated request) leaves this writer's file there.
            struct stat now;
            failed = !(known && stat(target, &now) == 0 && now.st_dev == written.st_dev &&
                       now.st_ino == written.st_ino);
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
