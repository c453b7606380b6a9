// Two games saving into one folder at once: two processes loop over the real
// savescore while this one reads highscore.dat as fast as it can. No read may find
// the file empty or cut, no save may report a failure, and the file always holds
// one writer's whole record; killed at random moments, the writers leave one of
// the records and no temporary files that pile up.
// FIZZWICK_WRITER_SAVES sets the saves of each writer (default 400) and
// FIZZWICK_KILLS the rounds of the kill test (default 40); more for a long run.
#include "harness.h"
#include "frame/safefile.h"
#include "frame/settings.h"
#include "highscore/scorefile.h"
#include <csignal>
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
        for (pid_t &pid : writers) {
            int status;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                failures += WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
                pid = 0;
                running--;
            }
        }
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
