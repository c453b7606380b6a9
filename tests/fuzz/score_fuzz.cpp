// Fuzzes the score loader: a file of 20 bytes or more whose name field holds its zero
// byte gives that name and the little-endian score; anything else keeps the values
// held. Whatever was loaded saves as exactly one 20-byte record that loads back the same.
#include "fuzz_common.h"
#include "highscore/scorefile.h"
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_enter_temp_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_write_file("highscore.dat", data, size);
    highscore = 777;
    strcpy(highscorer, "HELD");
    if (loadscore() != 0)
        fuzz_fail("an existing file did not load");
    if (size >= 20 && memchr(data, 0, 16) != nullptr) {
        int32_t want = (int32_t)((uint32_t)data[16] | (uint32_t)data[17] << 8 | (uint32_t)data[18] << 16 |
                                 (uint32_t)data[19] << 24);
        if (highscore != want || strcmp(highscorer, (const char *)data) != 0)
            fuzz_fail("a whole record loaded wrongly");
    } else if (highscore != 777 || strcmp(highscorer, "HELD") != 0) {
        fuzz_fail("a damaged file changed the values held");
    }
    if (memchr(highscorer, 0, sizeof highscorer) == nullptr)
        fuzz_fail("the name lost its terminator");

    // Save what was loaded, then load it back over other values.
    const int score = highscore;
    char name[16];
    memcpy(name, highscorer, sizeof name);
    if (savescore(score) != 0)
        fuzz_fail("the save failed");
    uint8_t record[64];
    long n = fuzz_read_file("highscore.dat", record, sizeof record);
    size_t len = strlen(name);
    if (n != 20 || memcmp(record, name, len) != 0)
        fuzz_fail("the saved file is not the 20-byte record");
    for (size_t i = len; i < 16; i++)
        if (record[i] != 0)
            fuzz_fail("the name field is not zero after the name");
    highscore = 0;
    strcpy(highscorer, "OTHER");
    loadscore();
    if (highscore != score || strcmp(highscorer, name) != 0)
        fuzz_fail("a saved record loads back differently");
    return 0;
}
