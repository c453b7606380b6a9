// Where fizzwick.dat and highscore.dat are saved to when they are not plain files in
// a writable folder: the saves write wherever a plain open for writing would, and
// replace nothing but the regular file they were asked to save.
#include "harness.h"
#include "frame/optionsfile.h"
#include "highscore/scorefile.h"
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

static bool exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// What lies beside file in folder under "file.new" (the saves' temporary files among them).
static std::vector<std::string> temporaries(const std::string &file, const std::string &folder = ".")
{
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(file + ".new", 0) == 0)
            found.push_back(name);
    }
    return found;
}

// Where this process's pid means something, as the temporary files name it: the
// boot id's first 8 hex digits and the pid namespace's inode in 8.
static std::string here()
{
    std::string boot = read_file("/proc/sys/kernel/random/boot_id");
    std::string digits;
    for (char c : boot)
        if (isxdigit((unsigned char)c) && digits.size() < 8)
            digits += c;
    struct stat ns;
    EXPECT_EQ(stat("/proc/self/ns/pid", &ns), 0);
    char place[32];
    snprintf(place, sizeof place, "%s%08lx", digits.c_str(), (unsigned long)(ns.st_ino & 0xffffffffu));
    return place;
}

// A process id that no process has: a child's, once it has been waited for.
static pid_t dead_pid()
{
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

static void make_old(const std::string &path, int seconds)
{
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

static ino_t inode(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The two saves, each as "did it report success", with what a plain save writes.
struct Saver {
    const char *file;
    std::function<bool()> save;
    std::string content;
};

static std::vector<Saver> savers()
{
    std::vector<Saver> all = {
        {"fizzwick.dat", [] {
             testing::internal::CaptureStderr();
             write_options();
             std::string err = testing::internal::GetCapturedStderr();
             fputs(err.c_str(), stderr);  // for a child's caller to read
             return err.empty();
         }, ""},
        {"highscore.dat", [] { return savescore(4321) == 0; }, ""},
    };
    // What each writes into a plain file is the content every other case must get.
    for (Saver &s : all) {
        unlink(s.file);
        EXPECT_TRUE(s.save());
        s.content = read_file(s.file);
        unlink(s.file);
    }
    return all;
}

// Runs body in a child whose real ids are nobody's and whose effective group is
// egid: a game installed set-group-id to the group that owns its files.
static int run_setgid(gid_t egid, const std::function<int()> &body)
{
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setregid(65534, egid) != 0 || setreuid(65534, 65534) != 0)
            _exit(99);
        _exit(body());
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SaveTargets : public HarnessTest {
protected:
    void TearDown() override
    {
        chmod("shared", 0755);
        for (const char *name : {"fizzwick.dat", "highscore.dat", "conf", "shared", "victim", "node"})
            std::filesystem::remove_all(name);
        for (const char *file : {"fizzwick.dat", "highscore.dat"})
            for (const std::string &name : temporaries(file))
                std::filesystem::remove_all(name);
    }
};

TEST_F(SaveTargets, DevicesAndFifosAreWrittenIntoNeverReplaced)
{
    for (const Saver &s : savers()) {
        SCOPED_TRACE(s.file);
        const std::string file = s.file;

        // A FIFO without a reader fails at once instead of holding up the exit;
        // with a reader, the reader gets the whole file.
        ASSERT_EQ(mkfifo(s.file, 0666), 0);
        EXPECT_FALSE(s.save());
        int reader = open(s.file, O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        EXPECT_TRUE(s.save());
        char buffer[4096];
        ssize_t n = read(reader, buffer, sizeof buffer);
        close(reader);
        EXPECT_EQ(std::string(buffer, n > 0 ? (size_t)n : 0), s.content);
        struct stat st;
        ASSERT_EQ(lstat(s.file, &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_TRUE(temporaries(file).empty());
        unlink(s.file);

        if (geteuid() != 0)
            continue;  // making a device needs root
        // The usual way to stop a game from saving: a link to a null device.
        ASSERT_EQ(mknod("node", S_IFCHR | 0666, makedev(1, 3)), 0);
        ASSERT_EQ(symlink("node", s.file), 0);
        EXPECT_TRUE(s.save());
        ASSERT_EQ(lstat(s.file, &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        ASSERT_EQ(stat("node", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
        EXPECT_TRUE(temporaries("node").empty());
        unlink("node");
        unlink(s.file);
    }
}

TEST_F(SaveTargets, LinksAndWhatLiesWhereTheTemporaryFileGoes)
{
    struct Case {
        const char *name;
        std::function<void(const std::string &file)> prepare;
        const char *saved_in;  // the file that must hold the content afterwards; a new
                               // file always takes the old one's place
        std::function<void(const std::string &file)> check;
    };
    const Case cases[] = {
        // A dangling link: the file it names is made, the link stays.
        {"dangling link", [](const std::string &file) {
             mkdir("conf", 0755);
             symlink(("conf/" + file).c_str(), file.c_str());
         }, "conf/", [](const std::string &file) {
             struct stat st;
             EXPECT_EQ(lstat(file.c_str(), &st), 0);
             EXPECT_TRUE(S_ISLNK(st.st_mode));
             EXPECT_TRUE(temporaries(file, "conf").empty());
         }},
        // A temporary file left by a writer of this boot and pid namespace that
        // was killed, read-only even: it goes, and the save still replaces.
        {"temporary file of a writer that is gone", [](const std::string &file) {
             write_file(file, "old");
             const std::string left = file + ".new." + std::to_string(dead_pid()) + "." + here() + ".0badf00d";
             write_file(left, "half a fi");
             chmod(left.c_str(), 0400);
         }, "", [](const std::string &file) { EXPECT_TRUE(temporaries(file).empty()); }},
        // Another game still writing its own (process 1 always runs) keeps it, and so
        // does one whose pid means nothing here (another pid namespace, another
        // machine, an older version's name without the place), gone or not...
        {"temporary files of running writers and of writers elsewhere", [](const std::string &file) {
             write_file(file, "old");
             write_file(file + ".new.1." + here() + ".12345678", "being writ");
             write_file(file + ".new." + std::to_string(dead_pid()) + ".ffffffff00000001.12345678", "elsewhere");
             write_file(file + ".new." + std::to_string(dead_pid()) + ".12345678", "older version");
         }, "", [](const std::string &file) {
             EXPECT_EQ(read_file(file + ".new.1." + here() + ".12345678"), "being writ");
             EXPECT_EQ(temporaries(file).size(), 3u);
         }},
        // ...unless that was an hour ago.
        {"temporary files an hour old", [](const std::string &file) {
             write_file(file, "old");
             for (const std::string &name : {file + ".new.1." + here() + ".12345678",
                                             file + ".new.1.ffffffff00000001.12345678",
                                             file + ".new.1.12345678"}) {
                 write_file(name, "stuck");
                 make_old(name, 3700);
             }
         }, "", [](const std::string &file) { EXPECT_TRUE(temporaries(file).empty()); }},
        // Names the game does not make are the player's, however old.
        {"the player's own files", [](const std::string &file) {
             write_file(file, "old");
             const std::string gone = std::to_string(dead_pid());
             for (const std::string &name : {file + ".new", file + ".new.mybackup", file + ".new.99999.keep",
                                             file + ".new." + gone + "." + here() + ".0badf00d.bak",
                                             file + ".new." + gone + ".0BADF00D",
                                             file + ".new.0" + gone + "." + here() + ".0badf00d"}) {
                 write_file(name, "mine");
                 make_old(name, 3700);
             }
         }, "", [](const std::string &file) { EXPECT_EQ(temporaries(file).size(), 6u); }},
        // A link or a folder under a gone writer's name is never written through nor removed.
        {"link and folder as temporary files", [](const std::string &file) {
             write_file(file, "old");
             write_file("victim", "untouched");
             const std::string gone = file + ".new." + std::to_string(dead_pid()) + "." + here();
             symlink("victim", (gone + ".11111111").c_str());
             make_old(gone + ".11111111", 3700);
             mkdir((gone + ".22222222").c_str(), 0755);
         }, "", [](const std::string &file) {
             EXPECT_EQ(read_file("victim"), "untouched");
             EXPECT_EQ(temporaries(file).size(), 2u);
         }},
    };
    for (const Saver &s : savers()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(s.file) + ": " + c.name);
            c.prepare(s.file);
            const std::string where = c.saved_in + std::string(s.file);
            ino_t before = inode(where);
            EXPECT_TRUE(s.save());
            EXPECT_EQ(read_file(where), s.content);
            if (before != 0) {
                EXPECT_NE(inode(where), before);
            }
            c.check(s.file);
            TearDown();
        }
    }
}

// A shared game folder the player may not write, holding files the player may:
// saved in place, cut to the new length; with no file there, the save fails as a
// plain open would.
TEST_F(SaveTargets, UnwritableFolderIsWrittenInPlace)
{
    for (const Saver &s : savers()) {
        SCOPED_TRACE(s.file);
        const std::string file = s.file, shared = "shared/" + file;
        mkdir("shared", 0755);
        write_file(shared, std::string(3000, '#') + "\n");  // longer than either new content
        chmod(shared.c_str(), 0666);
        ino_t before = inode(shared);
        chmod("shared", 0555);
        ASSERT_EQ(symlink(shared.c_str(), s.file), 0);
        std::string said;
        EXPECT_EQ(run_unprivileged([&s] { return s.save() ? 0 : 1; }, &said), 0) << said;
        EXPECT_EQ(read_file(shared), s.content);
        EXPECT_EQ(inode(shared), before);

        chmod("shared", 0755);
        unlink(shared.c_str());
        chmod("shared", 0555);
        EXPECT_EQ(run_unprivileged([&s] { return s.save() ? 0 : 1; }, &said), 1);
        if (file == "fizzwick.dat") {
            EXPECT_EQ(said,
                      "\nWarning: I could not open the options file for write:\n"
                      "fizzwick.dat\nThe error that occured was:\nPermission denied\n\n");
        }
        EXPECT_FALSE(exists(shared));
        TearDown();
    }
}

// Permission is asked with the ids the game runs as: a set-group-id game whose
// group may write the files saves them although its player could not.
TEST_F(SaveTargets, SetGroupIdGameSavesWithItsGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to change its ids";
    const gid_t games = 4242;
    struct stat folder;
    ASSERT_EQ(stat(".", &folder), 0);
    chmod(".", 0777);
    for (const Saver &s : savers()) {
        SCOPED_TRACE(s.file);
        write_file(s.file, "old");
        ASSERT_EQ(chown(s.file, 0, games), 0);
        chmod(s.file, 0664);
        EXPECT_EQ(run_setgid(games, [&s] { return s.save() ? 0 : 1; }), 0);
        EXPECT_EQ(read_file(s.file), s.content);
    }
    chmod(".", folder.st_mode & 07777);
}

// A replaced file keeps its owner and group: a game run by root in the player's
// folder leaves the player's files the player's. A user who may write another
// user's file in a shared folder, but may not give a file away, writes it in place.
TEST_F(SaveTargets, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to own files of other users";
    const uid_t player = 4243;
    const gid_t group = 4244;
    for (const Saver &s : savers()) {
        SCOPED_TRACE(s.file);
        write_file(s.file, "old");
        ASSERT_EQ(chown(s.file, player, group), 0);
        chmod(s.file, 0640);
        ino_t before = inode(s.file);
        EXPECT_TRUE(s.save());
        struct stat st;
        ASSERT_EQ(stat(s.file, &st), 0);
        EXPECT_EQ(read_file(s.file), s.content);
        EXPECT_NE(st.st_ino, before);  // replaced, not written in place
        EXPECT_EQ(st.st_uid, player);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(st.st_mode & 07777, 0640u);

        // Another user's file, writable by all, in a folder all may write.
        chmod(s.file, 0666);
        before = inode(s.file);
        std::string said;
        EXPECT_EQ(run_unprivileged([&s] { return s.save() ? 0 : 1; }, &said), 0) << said;
        ASSERT_EQ(stat(s.file, &st), 0);
        EXPECT_EQ(read_file(s.file), s.content);
        EXPECT_EQ(st.st_ino, before);
        EXPECT_EQ(st.st_uid, player);
        EXPECT_TRUE(temporaries(s.file).empty());
        TearDown();
    }
}
