// Fuzzes the replay reader and its playback: any bytes either are refused with one
// of the reader's reasons or parse, and a file that parses is played by the real
// game (dummy video, no sound, no waits) for at most 300 frames, where it may
// end, go another way, or run out; nothing else may happen. The input's
// last four bytes are replaced by its checksum first, so that the fuzzer reaches
// past the checksum into the header and the tape.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "frame/platform.h"
#include "frame/settings.h"
#include "frame/setup.h"
#include "game/game.h"
#include "replay/format.h"
#include "replay/tape.h"

enum { MAX_FRAMES = 300 };

// Where the playback stops, the game gets a quit and ends at that frame.
static void stopped(uint32_t)
{
}

// The whole game links here, so not fuzz_common's stand-ins for the platform.
[[noreturn]] static void fuzz_fail(const char *what)
{
    fprintf(stderr, "fuzz_replay: %s\n", what);
    abort();
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char folder[] = "/tmp/fizzwick-fuzz-replay-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
        fuzz_fail("no folder to run in");
    if (symlink(FIZZWICK_SOURCE_DIR "/data", "data") != 0)
        fuzz_fail("no data folder");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    set_default_settings();
    use_sound = 0;
    set_waits(WAITS_SKIPPED);
    setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    if (size >= 4) {
        uint32_t crc = replay_crc32(file.data(), size - 4);
        for (int i = 0; i < 4; i++)
            file[size - 4 + i] = (uint8_t)(crc >> (8 * i));
    }
    static ReplayInfo info;
    const uint8_t *tape = nullptr;
    size_t tape_bytes = 0;
    int error = replay_read(file.data(), file.size(), &info, &tape, &tape_bytes);
    if (error < REPLAY_OK || error > REPLAY_DAMAGED)
        fuzz_fail("the reader gave no reason of its own");
    if (error != REPLAY_OK)
        return 0;
    if (tape < file.data() || tape + tape_bytes > file.data() + file.size())
        fuzz_fail("the tape lies outside the file");
    static const TapeEnds ends = {stopped, stopped};
    start_playback(&info, tape, tape_bytes, &ends);
    playback_frame_limit(MAX_FRAMES);
    game(info.mode);
    return 0;
}
