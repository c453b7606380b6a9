#include "fuzz_common.h"
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "frame/platform.h"

// The readers and savers flush the machine's disks through the platform layer
// (sync() on the desktop) after every file: millions of times here. The fuzz
// targets link these instead, which leave the disks alone.
void sync_files() {}
void saves_written() {}
// The score file's code also holds the screenshot, which no fuzz target takes.
void write_screenshot(SDL_Surface *, const char *) {}

static std::string folder;

static void remove_temp_folder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void fuzz_enter_temp_folder()
{
    // A memory file system where there is one: the targets write a file per input.
    const char *tmp = getenv("TMPDIR");
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp ? tmp : "/tmp");
    folder = std::string(base) + "/fizzwick-fuzz-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) {
        perror("fuzz: temporary folder");
        exit(1);
    }
    atexit(remove_temp_folder);
}

void fuzz_write_file(const char *path, const uint8_t *data, size_t size)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, data, size) != (ssize_t)size || close(fd) != 0)
        fuzz_fail("could not write the input file");
}

long fuzz_read_file(const char *path, uint8_t *data, size_t size)
{
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return -1;
    ssize_t n = read(fd, data, size);
    close(fd);
    return n;
}

void fuzz_fail(const char *what)
{
    fprintf(stderr, "fuzz: %s\n", what);
    abort();
}
