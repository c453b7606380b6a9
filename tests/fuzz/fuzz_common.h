// Shared by the fuzz targets: a private folder to run in, a file writer, a failure stop.
#pragma once
#include <cstddef>
#include <cstdint>

// Makes a fresh temporary folder the working directory (the readers use relative names).
void fuzz_enter_temp_folder();
// Replaces path with exactly size bytes of data.
void fuzz_write_file(const char *path, const uint8_t *data, size_t size);
// Reads up to size bytes of path into data; returns how many, or -1.
long fuzz_read_file(const char *path, uint8_t *data, size_t size);
// Prints what went wrong and aborts, so libFuzzer keeps the input.
[[noreturn]] void fuzz_fail(const char *what);
