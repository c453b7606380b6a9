// fizzwick.dat: the reader's table of lines, the writer's 30 lines, round trip,
// the warnings, and the replacement that never leaves a cut file.
#include "harness.h"
#include "frame/optionsfile.h"
#include "frame/settings.h"
#include <fcntl.h>
#include <functional>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

static std::string expected_file(const char *details, const char *diff1, const char *diff2, int effects, int music)
{
    std::string text =
        "# Fizzwick options file\n\n"
        "# Set \"details\" to \"zen\" for plain background,\n"
        "# or \"normal\" for photorealistic background.\n\n"
        "# (Default: normal)\n\n"
        "details=" + std::string(details) + "\n\n\n"
        "# Set \"diff#\" to \"hard\" for thin buckets, or\n"
        "# \"normal\" for wide buckets.\n"
        "# Where \"#\" is \"1\" or \"2\", for player one or two.\n\n"
        "# (Default: normal)\n\n"
        "diff1=" + diff1 + "\n"
        "diff2=" + diff2 + "\n\n"
        "# Set \"effects\" and \"music\" to a value between 0 and 8.\n"
        "# Where \"0\" is silent and \"8\" is maximum volume (loud).\n"
        "# Where \"effects\" sets sound effects volume, and\n"
        "# where \"music\" sets music volume.\n\n"
        "# (Default: 7 and 5, respectively)\n\n"
        "effects=" + std::to_string(effects) + "\n"
        "music=" + std::to_string(music) + "\n\n"
        "# (File automatically created.)\n";
    return text;
}

struct Settings {
    int plain, width1, width2, effects, music;
    bool operator==(const Settings &o) const
    {
        return plain == o.plain && width1 == o.width1 && width2 == o.width2 && effects == o.effects &&
               music == o.music;
    }
};

static Settings current()
{
    return Settings{zen, width[0], width[1], effects_volume, music_volume};
}

static void PrintTo(const Settings &s, std::ostream *os)
{
    *os << "zen " << s.plain << " width " << s.width1 << "," << s.width2 << " effects " << s.effects
        << " music " << s.music;
}

class OptionsFile : public HarnessTest {
protected:
    void TearDown() override { unlink("fizzwick.dat"); }
};

TEST_F(OptionsFile, ReaderTableOfLines)
{
    const Settings defaults{0, 2, 2, 7, 5};
    struct Case {
        const char *name;
        std::string text;
        Settings want;
    };
    const std::string long_line = std::string(600, 'x') + "\n";
    const Case cases[] = {
        {"empty file", "", defaults},
        {"all set", "details=zen\ndiff1=hard\ndiff2=hard\neffects=3\nmusic=1\n", {1, 1, 1, 3, 1}},
        {"only diff2", "diff2=hard\n", {0, 2, 1, 7, 5}},
        {"capital value", "details=ZEN\ndiff1=Hard\n", defaults},
        {"value then blank", "details=zen \ndiff1=hard \n", defaults},
        {"blank before key", " details=zen\n effects=1\n", defaults},
        {"key in capitals", "Details=zen\nEFFECTS=1\n", defaults},
        {"comment", "# details=zen\n#effects=1\n", defaults},
        {"effects empty is 0", "effects=\n", {0, 2, 2, 0, 5}},
        {"number then text", "effects=4dB\nmusic= 6 loud\n", {0, 2, 2, 4, 6}},
        {"clamped", "effects=12\nmusic=-3\n", {0, 2, 2, 8, 0}},
        {"zen is never undone", "details=zen\ndetails=normal\n", {1, 2, 2, 7, 5}},
        {"last music wins", "music=2\nmusic=6\n", {0, 2, 2, 7, 6}},
        {"carriage return keeps zen off", "details=zen\r\ndiff1=hard\r\neffects=3\r\n", {0, 2, 2, 3, 5}},
        {"last line without newline", "effects=2\nmusic=1", {0, 2, 2, 2, 5}},
        {"NUL-led line skipped", std::string("\0effects=1\n", 11) + "music=3\n", {0, 2, 2, 7, 3}},
        // 510 characters and a newline are one line; the key still matches at its start.
        {"line of 510 characters", "music=4" + std::string(503, ' ') + "\n", {0, 2, 2, 7, 4}},
        // A longer line is read in pieces of 511 that are matched like lines:
        // the second piece here starts with "effects=".
        {"piece of a long line", std::string(511, '#') + "effects=12\n", {0, 2, 2, 8, 5}},
        // A piece of 511 loses its last character, here the digit 3.
        {"cut piece", "effects=" + std::string(502, '0') + "3" + "4\n", {0, 2, 2, 0, 5}},
        {"long junk line", long_line + "music=8\n", {0, 2, 2, 7, 8}},
        // Numbers too large for an int are limited like the others, not wrapped around.
        {"huge numbers", "effects=4294967297\nmusic=-4294967297\n", {0, 2, 2, 8, 0}},
        {"endless digits", "effects=" + std::string(400, '9') + "\nmusic=+3\n", {0, 2, 2, 8, 3}},
        // Reading stops after 1 MiB: the line that ends there counts, the next does not.
        {"1 MiB read", std::string((1 << 20) - 8 - 1, '#') + "\nmusic=6\neffects=2\n", {0, 2, 2, 7, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        harness_reset();
        write_file("fizzwick.dat", c.text);
        read_options();
        EXPECT_EQ(current(), c.want);
    }
}

TEST_F(OptionsFile, WriterLinesAndRoundTrip)
{
    write_options();
    EXPECT_EQ(read_file("fizzwick.dat"), expected_file("normal", "normal", "normal", 7, 5));

    // Anything but 1 is written as normal.
    zen = 2;
    width[0] = 0;
    width[1] = 3;
    write_options();
    EXPECT_EQ(read_file("fizzwick.dat"), expected_file("normal", "normal", "normal", 7, 5));

    zen = 1;
    width[0] = 2;
    width[1] = 1;
    effects_volume = 0;
    music_volume = 8;
    write_options();
    EXPECT_EQ(read_file("fizzwick.dat"), expected_file("zen", "normal", "hard", 0, 8));
    EXPECT_EQ(access("fizzwick.dat.new", F_OK), -1);

    harness_reset();
    read_options();
    EXPECT_EQ(current(), (Settings{1, 2, 1, 0, 8}));
}

// A player's symlinked or private options file stays so after a save.
TEST_F(OptionsFile, SaveWritesThroughASymlinkAndKeepsPermissions)
{
    unlink("elsewhere.dat");
    write_file("elsewhere.dat", "music=2\n");
    chmod("elsewhere.dat", 0600);
    ASSERT_EQ(symlink("elsewhere.dat", "fizzwick.dat"), 0);
    write_options();
    struct stat st;
    ASSERT_EQ(lstat("fizzwick.dat", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat("elsewhere.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(read_file("fizzwick.dat"), expected_file("normal", "normal", "normal", 7, 5));
    EXPECT_EQ(access("elsewhere.dat.new", F_OK), -1);
    unlink("elsewhere.dat");
}

// Missing, or a folder in its place: the read warning with the reason.
TEST_F(OptionsFile, MissingFileWarnsAndKeepsDefaults)
{
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "missing");
        unlink("fizzwick.dat");
        if (folder) {
            ASSERT_EQ(mkdir("fizzwick.dat", 0755), 0);
        }
        testing::internal::CaptureStderr();
        read_options();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err,
                  std::string("\nWarning: I could not open the options file for read:\n"
                              "fizzwick.dat\nThe error that occured was:\n") +
                      (folder ? "Is a directory" : "No such file or directory") + "\n\n");
        EXPECT_EQ(current(), (Settings{0, 2, 2, 7, 5}));
        rmdir("fizzwick.dat");
    }
}

TEST_F(OptionsFile, FailedWriteWarnsAndKeepsTheOldFileWhole)
{
    // A disk that fills up while the new file is written (a file size limit stands
    // in for it): the write warning, and the old file is untouched.
    write_file("fizzwick.dat", "music=3\n");
    chmod("fizzwick.dat", 0666);
    // The writer's own file (another user's would be written in place).
    if (geteuid() == 0) {
        ASSERT_EQ(chown("fizzwick.dat", 65534, 65534), 0);
    }
    std::string err;
    EXPECT_EQ(run_unprivileged([] {
                  signal(SIGXFSZ, SIG_IGN);
                  struct rlimit limit = {100, 100};
                  setrlimit(RLIMIT_FSIZE, &limit);
                  write_options();
                  return 0;
              }, &err), 0);
    EXPECT_EQ(err,
              "\nWarning: I could not write the options file:\n"
              "fizzwick.dat\nThe error that occured was:\nFile too large\n\n");
    EXPECT_EQ(read_file("fizzwick.dat"), "music=3\n");
    EXPECT_EQ(access("fizzwick.dat.new", F_OK), -1);
}

// The reader never waits: not for the end of an endless device, not for a FIFO's writer.
TEST_F(OptionsFile, EndlessOrSilentSourcesReadAsDefaults)
{
    ASSERT_EQ(mkfifo("fizzwick.dat", 0666), 0);
    // Without a writer, and with one that holds it open and writes nothing (the
    // alarm ends a test that hangs).
    for (bool writer : {false, true}) {
        SCOPED_TRACE(writer ? "FIFO with a writer" : "FIFO");
        int held = writer ? open("fizzwick.dat", O_RDWR | O_NONBLOCK) : -1;
        testing::internal::CaptureStderr();
        alarm(10);
        read_options();
        alarm(0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(current(), (Settings{0, 2, 2, 7, 5}));
        if (held >= 0) close(held);
    }
    unlink("fizzwick.dat");

    if (geteuid() != 0)
        GTEST_SKIP() << "a zero device needs root to be made";
    ASSERT_EQ(mknod("zero", S_IFCHR | 0666, makedev(1, 5)), 0);
    ASSERT_EQ(symlink("zero", "fizzwick.dat"), 0);
    read_options();
    EXPECT_EQ(current(), (Settings{0, 2, 2, 7, 5}));
    unlink("zero");
}

TEST_F(OptionsFile, ReadOnlyFileWarnsAndStaysAsItIs)
{
    // The folder takes new files, the file itself may not be written: the
    // replacement must not slip past that by renaming over it.
    write_file("fizzwick.dat", "music=3\n");
    chmod("fizzwick.dat", 0444);
    std::string err;
    EXPECT_EQ(run_unprivileged([] { write_options(); return 0; }, &err), 0);
    EXPECT_EQ(err,
              "\nWarning: I could not open the options file for write:\n"
              "fizzwick.dat\nThe error that occured was:\nPermission denied\n\n");
    EXPECT_EQ(read_file("fizzwick.dat"), "music=3\n");
    EXPECT_EQ(access("fizzwick.dat.new", F_OK), -1);
}
