// Replacing a small file so that a crash or a full disk never leaves it empty or cut.
#pragma once
#include <cstdio>

enum { SAFEFILE_TEMP_MAX = 4096 + 8 };  // a whole path and ".new"

// Opens a temporary file "<file>.new" next to path (next to the file a symlinked path
// points at) for writing, with the old file's permissions, and puts its name in temp;
// returns null (errno set) when it cannot be created or path exists but may not be written.
FILE *open_replacement(const char *path, char temp[SAFEFILE_TEMP_MAX]);
// Flushes, syncs and closes file, then renames temp over the file it replaces.
// Returns 0 on success; on any failure removes temp, keeps the old file and returns -1 (errno set).
int commit_replacement(FILE *file, const char *temp);
