// Write-then-rename where the old file can be replaced, in place where a plain
// open for writing would write into something that must not be replaced.
#include "frame/safefile.h"
#include "frame/signals.h"
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// A regular file is being written in place: the ending signals wait for its end.
static bool holding = false;

// Lets the ending signals through again after a file written in place.
static void let_signals_through()
{
    if (holding) {
        holding = false;
        hold_ending_signals(0);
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

// The temporary files of one target: "<file>.new.<pid>.<place>.<tag>", the pid the
// writer's, the place where that pid means something (the machine's boot and the
// pid namespace, 16 hex digits) and the tag random, so that two games saving into
// one folder never share one, even from two containers or two machines.
static const char TEMP_MARK[] = ".new.";
enum { LEFTOVER_AGE = 3600 };  // seconds after which any temporary file counts as left behind
enum { PLACE_DIGITS = 16, TAG_DIGITS = 8 };

// This writer's place, or all zeros where the system does not say (then no pid in a
// name is trusted, ours neither). Found again for every save: a process may have
// moved into another namespace since the last one.
static char own_place[PLACE_DIGITS + 1];
static bool place_known = false;

static void find_place()
{
    place_known = false;
    strcpy(own_place, "0000000000000000");
    char boot[64] = "";
    int fd = open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_NOCTTY);
    if (fd >= 0) {
        ssize_t n = read(fd, boot, sizeof boot - 1);
        boot[n > 0 ? n : 0] = '\0';
        close(fd);
    }
    struct stat ns;
    if (stat("/proc/self/ns/pid", &ns) != 0)
        return;
    char digits[9];
    int got = 0;
    for (const char *c = boot; *c != '\0' && got < 8; c++)
        if (isxdigit((unsigned char)*c))
            digits[got++] = (char)tolower((unsigned char)*c);
    if (got < 8)
        return;
    digits[8] = '\0';
    snprintf(own_place, sizeof own_place, "%s%08lx", digits, (unsigned long)(ns.st_ino & 0xffffffffu));
    place_known = true;
}

// Reads exactly count lower-case hex digits at text; the end of them, or null.
static const char *hex_digits(const char *text, int count)
{
    for (int i = 0; i < count; i++, text++)
        if (!isdigit((unsigned char)*text) && !(*text >= 'a' && *text <= 'f'))
            return nullptr;
    return text;
}

enum Leftover { NOT_OURS, OURS_HERE, OURS_ELSEWHERE };

// What the name after "<file>.new." is: one of our temporary files ("<pid>.<place>.<tag>",
// or "<pid>.<tag>" of the versions before places), with its pid; anything else is
// somebody's own file.
static Leftover parse_temp_name(const char *tail, long *pid)
{
    if (!isdigit((unsigned char)*tail) || *tail == '0')
        return NOT_OURS;
    char *end;
    errno = 0;
    *pid = strtol(tail, &end, 10);
    if (errno != 0 || *pid > 0x7fffffff || end - tail > 10 || *end != '.')
        return NOT_OURS;
    const char *field = end + 1;
    const char *after = hex_digits(field, TAG_DIGITS);
    if (after != nullptr && *after == '\0')
        return OURS_ELSEWHERE;  // the older "<pid>.<tag>": where that pid ran is not known
    after = hex_digits(field, PLACE_DIGITS);
    if (after == nullptr || *after != '.')
        return NOT_OURS;
    const char *tag_end = hex_digits(after + 1, TAG_DIGITS);
    if (tag_end == nullptr || *tag_end != '\0')
        return NOT_OURS;
    return place_known && strncmp(field, own_place, PLACE_DIGITS) == 0 ? OURS_HERE : OURS_ELSEWHERE;
}

// A temporary file of another writer is removed only when that writer cannot be
// writing it any longer: it was last written an hour ago, or its process is
// gone, which only a writer of the same boot and pid namespace can tell.
static bool left_behind(const char *name_tail, const struct stat &st, time_t now)
{
    long pid;
    Leftover kind = parse_temp_name(name_tail, &pid);
    if (kind == NOT_OURS)
        return false;
    if (now - st.st_mtime > LEFTOVER_AGE)
        return true;
    if (kind != OURS_HERE || (pid_t)pid == getpid())
        return false;
    return kill((pid_t)pid, 0) != 0 && errno == ESRCH;
}

// Removes the temporary files beside target that crashed writers left (never
// through a link, never a folder, never a name the game does not make).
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
    size_t mark_len = strlen(TEMP_MARK);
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
        if (strncmp(name, base, base_len) != 0 || strncmp(name + base_len, TEMP_MARK, mark_len) != 0)
            continue;
        struct stat st;
        if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (left_behind(name + base_len + mark_len, st, now))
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
        int n = snprintf(temp, SAFEFILE_TEMP_MAX, "%s%s%ld.%s.%08x", target, TEMP_MARK, (long)getpid(),
                         own_place, tag);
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

// Takes an advisory lock of kind (LOCK_SH, LOCK_EX) on fd, waiting up to two seconds
// for our other writers and readers, which hold theirs for one small read or write.
// Where the file system has no such locks, or a program of somebody else's holds
// one for longer, the file is used without.
static void lock_file(int fd, int kind)
{
    for (int tries = 0; tries < 2000; tries++) {
        if (flock(fd, kind | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            return;
        usleep(1000);
    }
}

static FILE *in_place_stream(int fd)
{
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Our readers wait for the whole new content: none sees it cut or mixed.
        lock_file(fd, LOCK_EX);
        hold_ending_signals(1);
        holding = true;
    }
    FILE *file = stream_for(fd, "");
    if (file == nullptr)
        let_signals_through();
    return file;
}

FILE *open_replacement(const char *path, char temp[SAFEFILE_TEMP_MAX])
{
    temp[0] = '\0';
    find_place();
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
    if (fd >= 0 && exists) {
        // The new file keeps the owner, the group and the permissions of the old one
        // (a game run by root in the player's folder leaves the player's files the
        // player's). Where it may not take them (another user's file in a shared
        // folder), the old file is written in place instead. A file system without
        // owners (FAT) gives both the same ones.
        struct stat mine;
        bool same = fstat(fd, &mine) == 0 && mine.st_uid == old.st_uid && mine.st_gid == old.st_gid;
        if (!same && fchown(fd, old.st_uid, old.st_gid) != 0) {
            close(fd);
            unlink(temp);
            fd = -1;
        } else {
            fchmod(fd, old.st_mode & 07777);
            close(in_place);
        }
    }
    if (fd >= 0)
        return stream_for(fd, temp);
    // No temporary file can be made (a folder the player may not write), or it
    // could not be the old file's: write into the file itself, over its old
    // content, and cut it to length at the end.
    temp[0] = '\0';
    if (in_place < 0)
        in_place = open(target, O_WRONLY | O_CREAT | O_NOCTTY, 0666);
    return in_place_stream(in_place);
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
    let_signals_through();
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

void abandon_replacement(FILE *file, const char *temp)
{
    int saved = errno;
    fclose(file);
    let_signals_through();
    if (temp[0] != '\0')
        unlink(temp);
    errno = saved;
}

int replace_file(const char *path, int (*write)(FILE *file, const void *context), const void *context)
{
    for (int attempt = 0;; attempt++) {
        char temp[SAFEFILE_TEMP_MAX];
        FILE *file = open_replacement(path, temp);
        if (file == nullptr)
            return SAVE_NOT_OPENED;
        if (write(file, context) != 0) {
            if (errno == 0)
                errno = EIO;
            abandon_replacement(file, temp);
            return SAVE_FAILED;
        }
        if (commit_replacement(file, temp) == 0)
            return SAVE_DONE;
        // Our temporary file vanished under us (a writer that could not tell ours
        // from a leftover): once more, under a new name.
        if (errno != ENOENT || temp[0] == '\0' || attempt > 0)
            return SAVE_FAILED;
    }
}

FILE *open_for_reading(const char *path)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st;
    bool known = fstat(fd, &st) == 0;
    if (!known || S_ISDIR(st.st_mode)) {
        int saved = known ? EISDIR : errno;
        close(fd);
        errno = saved;
        return nullptr;
    }
    // A plain file is read whole once our writers are done with it. Anything else
    // (a FIFO, a device) is read without waiting, so that a FIFO with a writer that
    // writes nothing reads as empty, as one without a writer does.
    if (S_ISREG(st.st_mode)) {
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0)
            fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        lock_file(fd, LOCK_SH);
    }
    FILE *file = fdopen(fd, "r");
    if (file == nullptr) {
        int saved = errno;
        close(fd);
        errno = saved;
    }
    return file;
}
