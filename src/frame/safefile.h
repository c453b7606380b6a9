// Replacing a small file so that a crash or a full disk never leaves it empty or cut.
#pragma once
#include <cstdio>

enum { SAFEFILE_TEMP_MAX = 256 };

// Opens a temporary file next to path for writing and puts its name in temp;
// returns null (errno set) when it cannot be created or path exists but may not be written.
FILE *open_replacement(const char *path, char temp[SAFEFILE_TEMP_MAX]);
// Flushes, syncs and closes file, then renames temp over path.
// Returns 0 on success; on any failure removes temp, keeps path and returns -1 (errno set).
int commit_replacement(FILE *file, const char *temp, const char *path);
