// Fuzzes the options reader: every input must read to what the file format's rules
// say (checked against a model of the rules written apart from the reader), keep
// every setting in range, and survive a save and a read back unchanged.
#include "fuzz_common.h"
#include "frame/optionsfile.h"
#include "frame/settings.h"
#include <cctype>
#include <cstring>
#include <string>

namespace {

struct Settings {
    int plain, width1, width2, effects, music;
    bool operator==(const Settings &o) const
    {
        return plain == o.plain && width1 == o.width1 && width2 == o.width2 && effects == o.effects &&
               music == o.music;
    }
};

const Settings defaults = {DEFAULT_ZEN, DEFAULT_WIDTH, DEFAULT_WIDTH, DEFAULT_EFFECTS_VOLUME,
                           DEFAULT_MUSIC_VOLUME};

void set(const Settings &s)
{
    zen = s.plain;
    width[0] = s.width1;
    width[1] = s.width2;
    effects_volume = s.effects;
    music_volume = s.music;
}

Settings current() { return {zen, width[0], width[1], effects_volume, music_volume}; }

// A volume value: blanks, a sign, digits; the number limited to 0..8 however long.
int model_volume(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && strchr(" \t\n\v\f\r", text[i]) != nullptr && text[i] != '\0')
        i++;
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        i++;
    while (i < text.size() && text[i] == '0')
        i++;
    std::string digits;
    while (i < text.size() && isdigit((unsigned char)text[i]))
        digits += text[i++];
    if (digits.empty() || negative)
        return 0;
    return digits.size() > 1 ? 8 : std::min(digits[0] - '0', 8);
}

bool starts(const std::string &text, const char *key, std::string *rest)
{
    size_t n = strlen(key);
    if (text.compare(0, n, key) != 0)
        return false;
    *rest = text.substr(n);
    return true;
}

// The reader's rules: reads of at most 511 bytes ending after a newline; a read cut
// short by the end of the data ends reading unused; each read counts up to its first
// NUL byte and loses its last character; reading stops after 1 MiB.
Settings model(const uint8_t *data, size_t size)
{
    Settings s = defaults;
    size_t pos = 0;
    while (pos < (1u << 20)) {
        size_t n = 0;
        bool newline = false;
        while (n < 511 && pos + n < size && !newline)
            newline = data[pos + n++] == '\n';
        if (!newline && n < 511)
            break;
        std::string line((const char *)data + pos, strnlen((const char *)data + pos, n));
        pos += n;
        if (line.empty())
            continue;
        line.pop_back();
        std::string rest;
        if (starts(line, "details=", &rest)) {
            if (rest == "zen") s.plain = 1;
        } else if (starts(line, "diff1=", &rest)) {
            if (rest == "hard") s.width1 = 1;
        } else if (starts(line, "diff2=", &rest)) {
            if (rest == "hard") s.width2 = 1;
        } else if (starts(line, "effects=", &rest)) {
            s.effects = model_volume(rest);
        } else if (starts(line, "music=", &rest)) {
            s.music = model_volume(rest);
        }
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_enter_temp_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_write_file("fizzwick.dat", data, size);
    set(defaults);
    read_options();
    const Settings got = current();
    if (!(got == model(data, size)))
        fuzz_fail("the reader disagrees with the rules");
    if (got.plain > 1 || got.width1 < 1 || got.width1 > 2 || got.width2 < 1 || got.width2 > 2 ||
        got.effects < 0 || got.effects > MAX_VOLUME || got.music < 0 || got.music > MAX_VOLUME)
        fuzz_fail("a setting out of range");

    // Save, then read back from the defaults: the same settings. What is saved
    // depends on the settings alone, so each of their 648 values is tried once.
    static bool saved[2][3][3][9][9];
    bool &done = saved[got.plain][got.width1][got.width2][got.effects][got.music];
    if (done)
        return 0;
    done = true;
    write_options();
    set(defaults);
    read_options();
    if (!(current() == got))
        fuzz_fail("a saved file reads back differently");
    return 0;
}
