// Two games saving into one folder at once: two processes loop over the real
// savescore while this one reads highscore.dat as fast as it can. No read may find
// the file empty or cut, no save may report a failure, and the file always holds
// one writer's whole record; killed at random moments, the writers leave one of
// the records and no temporary files that pile up.
// FIZZWICK_WRITER_SAVES sets the saves of each writer (default 400) and
// FIZZWICK_KILLS the rounds of the kill test (default 40); more for a long run.
#include "harness.h"
#include "frame/optionsfile.h"
#include "frame/safefile.h"
#include "frame/settings.h"
#include "highscore/scorefile.h"
#include <csignal>
#include <cerrno>
#include <sched.h>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int wanted(const char *variable, int fallback)
{
    const char *text = getenv(variable);
    int n = text ? atoi(text) : 0;
    return n > 0 ? n : fallback;
}

const char *const names[2] = {"FIRST WRITER", "SECOND"};
const int scores[2] = {0x11223344, -5};

// Counts the writers that have ended since the last call down in running, and adds
// their exit statuses (1000 for a signal) to failures.
void reap_writers(pid_t (&writers)[2], int *running, int *failures)
{
    for (pid_t &pid : writers) {
        int status;
        if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
            *failures += WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
            pid = 0;
            (*running)--;
        }
    }
}

std::string record_of(int writer)
{
    strcpy(highscorer, names[writer]);
    savescore(scores[writer]);
    std::string bytes(64, '\0');
    int fd = open("highscore.dat", O_RDONLY);
    ssize_t n = read(fd, &bytes[0], bytes.size());
    close(fd);
    bytes.resize(n > 0 ? (size_t)n : 0);
    return bytes;
}

// Starts a writer that saves its record saves times (forever for 0) and then
// exits with the number of saves that reported a failure (at most 255).
pid_t start_writer(int writer, int saves)
{
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        strcpy(highscorer, names[writer]);
        int failures = 0;
        for (int n = 0; saves == 0 || n < saves; n++)
            if (savescore(scores[writer]) != 0 && failures < 255)
                failures++;
        _exit(failures);
    }
    return pid;
}

// What the reader found.
struct Reads {
    long reads = 0, empty = 0, cut = 0, foreign = 0;
    void read_once(const std::string records[2])
    {
        char bytes[64];
        int fd = open("highscore.dat", O_RDONLY);
        if (fd < 0) {
            foreign++;  // the file is always there: a missing one counts against the saves
            reads++;
            return;
        }
        ssize_t n = read(fd, bytes, sizeof bytes);
        close(fd);
        reads++;
        std::string got(bytes, n > 0 ? (size_t)n : 0);
        if (got.empty())
            empty++;
        else if (got.size() < records[0].size())
            cut++;
        else if (got != records[0] && got != records[1])
            foreign++;
    }
};

// The temporary files the saves left in the folder.
int temporaries()
{
    int count = 0;
    DIR *dir = opendir(".");
    while (struct dirent *entry = readdir(dir))
        if (strncmp(entry->d_name, "highscore.dat.", 14) == 0)
            count++;
    closedir(dir);
    return count;
}

class TwoWriters : public ::testing::Test {
protected:
    std::string records[2];
    void SetUp() override
    {
        static int folder = 0;
        const std::string dir = std::string(harness_work_dir()) + "/two-writers-" + std::to_string(folder++);
        std::filesystem::create_directory(dir);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        records[1] = record_of(1);
        records[0] = record_of(0);
        ASSERT_EQ(records[0].size(), 20u);
        ASSERT_NE(records[0], records[1]);
    }
    void TearDown() override { ASSERT_EQ(chdir(harness_work_dir()), 0); }
};

}  // namespace

TEST_F(TwoWriters, ReaderNeverSeesAShortFileAndNoSaveFails)
{
    const int saves = wanted("FIZZWICK_WRITER_SAVES", 400);
    pid_t writers[2] = {start_writer(0, saves), start_writer(1, saves)};
    Reads reads;
    int running = 2, failures = 0;
    while (running > 0) {
        reads.read_once(records);
        reap_writers(writers, &running, &failures);
    }
    printf("two writers, %d saves each: %ld reads, %ld empty, %ld cut, %ld neither record, "
           "%d saves reported failed\n", saves, reads.reads, reads.empty, reads.cut, reads.foreign, failures);
    EXPECT_EQ(reads.empty, 0);
    EXPECT_EQ(reads.cut, 0);
    EXPECT_EQ(reads.foreign, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(temporaries(), 0);
}

TEST_F(TwoWriters, KilledAtRandomTheyLeaveOneWholeRecord)
{
    std::mt19937 random(harness_now() + (unsigned)getpid());
    const int rounds = wanted("FIZZWICK_KILLS", 40);
    Reads reads;
    int damaged = 0, most_left = 0;
    for (int round = 0; round < rounds; round++) {
        pid_t writers[2] = {start_writer(0, 0), start_writer(1, 0)};
        // Each writer is killed at a moment of its own, up to 20 ms in; the reader
        // reads all the while.
        int at[2];
        for (int &ms : at)
            ms = std::uniform_int_distribution<int>(0, 20000)(random);
        struct timespec start;
        clock_gettime(CLOCK_MONOTONIC, &start);
        int alive = 2;
        while (alive > 0) {
            reads.read_once(records);
            struct timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            int us = (int)((now.tv_sec - start.tv_sec) * 1000000 + (now.tv_nsec - start.tv_nsec) / 1000);
            for (int w = 0; w < 2; w++) {
                if (writers[w] > 0 && us >= at[w]) {
                    kill(writers[w], SIGKILL);
                    waitpid(writers[w], nullptr, 0);
                    writers[w] = 0;
                    alive--;
                }
            }
        }
        Reads after;
        after.read_once(records);
        if (after.empty + after.cut + after.foreign > 0)
            damaged++;
        int left = temporaries();
        if (left > most_left)
            most_left = left;
    }
    // One more save clears what the killed writers left.
    strcpy(highscorer, names[0]);
    EXPECT_EQ(savescore(scores[0]), 0);
    printf("two writers killed, %d rounds: %d damaged after the kills; while they ran %ld reads, "
           "%ld empty, %ld cut, %ld neither record; at most %d temporary files left\n",
           rounds, damaged, reads.reads, reads.empty, reads.cut, reads.foreign, most_left);
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(reads.empty + reads.cut + reads.foreign, 0);
    EXPECT_LE(most_left, 4);  // the last round's two, and what the round before it could leave
    EXPECT_EQ(temporaries(), 0);
}

namespace {

// Moves this process into a new pid namespace (as root, or as a user where the
// machine allows user namespaces); its next child is that namespace's first
// process. Returns "" or why it cannot.
std::string enter_pid_namespace()
{
    if (unshare(CLONE_NEWPID) == 0)
        return "";
    int as_root = errno;
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0)
        return std::string("unshare(CLONE_NEWPID): ") + strerror(as_root) +
               "; with a user namespace: " + strerror(errno);
    // Mapped to the outer ids, so that its files are the test's own.
    auto put = [](const char *file, const std::string &text) {
        int fd = open(file, O_WRONLY);
        bool ok = fd >= 0 && write(fd, text.data(), text.size()) == (ssize_t)text.size();
        if (fd >= 0) close(fd);
        return ok;
    };
    if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
        return "the user namespace's ids could not be mapped";
    return "";
}

// Starts a writer as the first process of a pid namespace of its own, where no
// pid of this one's can be seen. Exits as start_writer's do; 98 when no namespace
// could be made (its reason then goes to the pipe why, if not -1).
pid_t start_writer_elsewhere(int writer, int saves, int why)
{
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        std::string reason = enter_pid_namespace();
        if (!reason.empty()) {
            if (why >= 0 && write(why, reason.data(), reason.size()) < 0) _exit(97);
            _exit(98);
        }
        if (why >= 0) close(why);
        pid_t inner = start_writer(writer, saves);
        int status = 0;
        waitpid(inner, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 99);
    }
    return pid;
}

}  // namespace

// One writer here and one in another pid namespace (a container): neither takes
// the other's live temporary file for a leftover, and no save of either fails.
// FIZZWICK_NAMESPACE_SAVES sets the saves of each (default 3000).
TEST_F(TwoWriters, InTwoPidNamespacesNoSaveFails)
{
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    pid_t probe = start_writer_elsewhere(0, 1, pipe_fds[1]);
    close(pipe_fds[1]);
    char why[512];
    ssize_t n = read(pipe_fds[0], why, sizeof why);
    close(pipe_fds[0]);
    int status = 0;
    waitpid(probe, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 98)
        GTEST_SKIP() << "no second pid namespace on this machine: " << std::string(why, n > 0 ? (size_t)n : 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const int saves = wanted("FIZZWICK_NAMESPACE_SAVES", 3000);
    pid_t here = start_writer(0, saves);
    pid_t elsewhere = start_writer_elsewhere(1, saves, -1);
    int failed[2] = {0, 0};
    for (int w = 0; w < 2; w++) {
        status = 0;
        waitpid(w == 0 ? here : elsewhere, &status, 0);
        failed[w] = WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
    }
    printf("two writers in two pid namespaces, %d saves each: %d failed here, %d failed in the other\n",
           saves, failed[0], failed[1]);
    EXPECT_EQ(failed[0], 0);
    EXPECT_EQ(failed[1], 0);
    EXPECT_EQ(temporaries(), 0);
}

// Where the folder may not be written, both writers save in place; a reader of
// ours (the game's own reading) still never finds the file cut or mixed. The two
// write the options file with settings of their own, so that one content is
// shorter than the other and a read between the write and the cut would show it.
TEST_F(TwoWriters, InPlaceSavesAreNeverReadCut)
{
    std::string contents[2];
    for (int w = 0; w < 2; w++) {
        zen = w;
        write_options();
        int fd = open("fizzwick.dat", O_RDONLY);
        char bytes[4096];
        ssize_t n = read(fd, bytes, sizeof bytes);
        close(fd);
        contents[w].assign(bytes, n > 0 ? (size_t)n : 0);
    }
    zen = 0;
    ASSERT_NE(contents[0].size(), contents[1].size());
    // Writable by the writers' user; then the folder is shut.
    chmod("fizzwick.dat", 0666);
    if (geteuid() == 0) {
        ASSERT_EQ(chown("fizzwick.dat", 65534, 65534), 0);
    }
    ASSERT_EQ(chmod(".", 0555), 0);

    const int saves = wanted("FIZZWICK_WRITER_SAVES", 400);
    pid_t writers[2];
    for (int w = 0; w < 2; w++) {
        fflush(nullptr);
        writers[w] = fork();
        if (writers[w] == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
            zen = w;
            testing::internal::CaptureStderr();
            for (int i = 0; i < saves; i++)
                write_options();
            _exit(testing::internal::GetCapturedStderr().empty() ? 0 : 1);
        }
    }
    long reads = 0, bad = 0;
    int running = 2, failures = 0;
    while (running > 0) {
        FILE *file = open_for_reading("fizzwick.dat");
        if (file != nullptr) {
            char bytes[4096];
            std::string got(bytes, fread(bytes, 1, sizeof bytes, file));
            fclose(file);
            reads++;
            if (got != contents[0] && got != contents[1])
                bad++;
        }
        reap_writers(writers, &running, &failures);
    }
    chmod(".", 0755);
    printf("two writers in place, %d saves each: %ld reads, %ld cut or mixed, %d writers warned\n",
           saves, reads, bad, failures);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(access("fizzwick.dat.new", F_OK), -1);
}

// A save whose temporary file another writer removed before its rename is written
// once more under a new name; a second loss is reported.
TEST(ReplaceFile, AVanishedTemporaryFileIsWrittenOnceMore)
{
    const std::string dir = std::string(harness_work_dir()) + "/vanished";
    std::filesystem::create_directory(dir);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    struct Writer {
        int calls = 0;
        int lose;  // the calls that lose their temporary file
    };
    auto write = [](FILE *file, const void *context) {
        Writer *w = (Writer *)context;
        fputs("content\n", file);
        if (++w->calls <= w->lose)
            for (const auto &entry : std::filesystem::directory_iterator("."))
                if (entry.path().filename().string().find(".new.") != std::string::npos)
                    unlink(entry.path().c_str());
        return 0;
    };
    Writer once{0, 1};
    EXPECT_EQ(replace_file("saved", write, &once), SAVE_DONE);
    EXPECT_EQ(once.calls, 2);
    Writer always{0, 99};
    errno = 0;
    EXPECT_EQ(replace_file("other", write, &always), SAVE_FAILED);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(always.calls, 2);
    EXPECT_EQ(access("other", F_OK), -1);
    ASSERT_EQ(chdir(harness_work_dir()), 0);
}
