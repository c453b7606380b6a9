// Crash safety of the saves: processes killed with SIGKILL while they save must
// leave each file as the whole old or the whole new content, never anything else.
// The options file is saved by the real binary at the end of a run (SIGTERM at the
// title ends it); the score file by a child looping over the real savescore.
// FIZZWICK_KILLS sets the number of kills of each test (default 40; more for a long run).
#include "harness.h"
#include "frame/optionsfile.h"
#include "frame/settings.h"
#include "highscore/scorefile.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <random>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int kills_wanted()
{
    const char *text = getenv("FIZZWICK_KILLS");
    int n = text ? atoi(text) : 0;
    return n > 0 ? n : 40;
}

// Watches a folder for the first sign of a save: its temporary file appears, or
// (a save that would write in place) the file itself is cut or written.
struct SaveWatch {
    int fd;
    explicit SaveWatch(const std::string &folder)
    {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_MODIFY);
    }
    ~SaveWatch() { close(fd); }
    void drain()
    {
        char buffer[4096];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
    }
    // Waits up to ms for file or a temporary file of its save (file.new...) to be
    // created or changed.
    bool wait_for(const std::string &file, int ms)
    {
        alignas(inotify_event) char buffer[4096];
        struct pollfd p = {fd, POLLIN, 0};
        while (poll(&p, 1, ms) > 0) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const inotify_event *event = (const inotify_event *)(buffer + at);
                if (event->len > 0 && (event->name == file || strncmp(event->name, (file + ".new").c_str(), file.size() + 4) == 0))
                    return true;
                at += (ssize_t)sizeof(inotify_event) + event->len;
            }
        }
        return false;
    }
};

// How the kills came out, printed for the record of a long run.
struct Tally {
    int kills = 0, old_content = 0, new_content = 0, damaged = 0;
    void count(const std::string &got, const std::string &was, const std::string &now)
    {
        kills++;
        if (got == was)
            old_content++;
        else if (got == now)
            new_content++;
        else
            damaged++;
    }
    void print(const char *what) const
    {
        printf("%s: %d kills, old content %d, new content %d, damaged %d\n", what, kills, old_content,
               new_content, damaged);
    }
};

void wait_microseconds(std::mt19937 &random, int most)
{
    if (most > 0)
        usleep(std::uniform_int_distribution<int>(0, most)(random));
}

bool sigterm_caught(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

bool sleeping(pid_t pid)
{
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    wchan >> where;
    return where.find("nanosleep") != std::string::npos;
}

// Waits until the binary sits at the title (it catches SIGTERM and the title's
// loop sleeps between its passes), so that the kills fall around the save at the
// end rather than into the start-up. An empty string once it is there; else what
// went wrong: it ended first, or 2 s went by (and it is killed, so that the test
// fails with no binary left running).
std::string wait_for_title(pid_t pid)
{
    for (int waited = 0; waited < 4000; waited++) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != 0)
            return "the binary ended before its title (status " + std::to_string(status) + ")";
        if (sigterm_caught(pid) && sleeping(pid))
            return "";
        usleep(500);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return "the binary did not reach its title in 2 s";
}

// The seed of a test's random waits: FIZZWICK_KILL_SEED when set, else a fresh
// one; printed either way, so that a failing run can be repeated.
unsigned kill_seed(const char *test)
{
    const char *given = getenv("FIZZWICK_KILL_SEED");
    unsigned seed = given != nullptr ? (unsigned)strtoul(given, nullptr, 10)
                                     : (unsigned)std::random_device{}();
    printf("%s: seed %u (FIZZWICK_KILL_SEED=%u repeats its waits)\n", test, seed, seed);
    return seed;
}

// Starts the binary in dir and returns once it runs (not before the exec: this
// process's own SIGTERM handler would otherwise take the signal).
pid_t start_fizzwick(const std::string &dir)
{
    int exec_done[2];
    if (pipe2(exec_done, O_CLOEXEC) != 0)
        return -1;
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(exec_done[0]);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        exec_target(FIZZWICK_BINARY, {"fizzwick", "--disable-sound"});
        _exit(127);
    }
    close(exec_done[1]);
    char ignored;
    while (read(exec_done[0], &ignored, 1) < 0 && errno == EINTR) {
    }
    close(exec_done[0]);
    return pid;
}

}  // namespace

TEST(KillSaves, OptionsFileOfTheRealBinaryIsOldOrNew)
{
    const std::string dir = std::string(harness_work_dir()) + "/killed-run";
    std::filesystem::create_directory(dir);
    std::filesystem::create_symlink(std::string(harness_repo_dir()) + "/data", dir + "/data");
    const std::string file = dir + "/fizzwick.dat";
    // Not in the writer's layout, so the old and the new content differ in every byte count.
    const std::string old_content = "details=zen\ndiff2=hard\neffects=3\nmusic=2\n";

    // One run to its end gives the new content: the same settings in the writer's 30 lines.
    write_file(file, old_content);
    pid_t pid = start_fizzwick(dir);
    ASSERT_EQ(wait_for_title(pid), "");
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string new_content = read_file(file);
    ASSERT_NE(new_content, old_content);
    ASSERT_NE(new_content.find("details=zen\n"), std::string::npos);

    std::mt19937 random(kill_seed("options file of the real binary"));
    SaveWatch watch(dir);
    Tally tally;
    for (int i = 0; i < kills_wanted(); i++) {
        write_file(file, old_content);
        watch.drain();
        pid = start_fizzwick(dir);
        ASSERT_EQ(wait_for_title(pid), "") << "kill " << i + 1;
        kill(pid, SIGTERM);
        // Every other kill at once or within 8 ms of the first sign of the save (the
        // temporary file's fsync and the rename take a few), the rest at any moment
        // from the quit to the end of the run (the title notices the quit within
        // two of its 50 ms passes).
        if (i % 2 == 0 && watch.wait_for("fizzwick.dat", 2000))
            wait_microseconds(random, i % 4 == 0 ? 0 : 8000);
        else
            wait_microseconds(random, 150000);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        tally.count(read_file(file), old_content, new_content);
    }
    tally.print("options file of the real binary");
    EXPECT_EQ(tally.damaged, 0);
    EXPECT_GT(tally.old_content, 0);  // some kills did land before the rename
}

TEST(KillSaves, ScoreFileSavedByTheRealSaveIsOldOrNew)
{
    const std::string dir = std::string(harness_work_dir()) + "/killed-saves";
    std::filesystem::create_directory(dir);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Two records that differ in the name and in every score byte.
    strcpy(highscorer, "FIRST");
    ASSERT_EQ(savescore(0x11223344), 0);
    const std::string first = read_file("highscore.dat");
    strcpy(highscorer, "SECOND RECORD");
    ASSERT_EQ(savescore(-5), 0);
    const std::string second = read_file("highscore.dat");

    std::mt19937 random(kill_seed("score file of savescore"));
    SaveWatch watch(dir);
    Tally tally;
    for (int i = 0; i < kills_wanted(); i++) {
        watch.drain();
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            // Saves the two records in turn until killed.
            for (int n = 0;; n++) {
                strcpy(highscorer, n % 2 ? "SECOND RECORD" : "FIRST");
                savescore(n % 2 ? -5 : 0x11223344);
            }
        }
        if (i % 2 == 0 && watch.wait_for("highscore.dat", 2000))
            wait_microseconds(random, i % 4 == 0 ? 0 : 8000);
        else
            wait_microseconds(random, 20000);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        tally.count(read_file("highscore.dat"), first, second);
    }
    ASSERT_EQ(chdir(harness_work_dir()), 0);
    tally.print("score file of savescore");
    EXPECT_EQ(tally.damaged, 0);
}
