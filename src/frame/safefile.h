// Saving a small file so that a crash or a full disk never leaves it empty or cut,
// while writing wherever a plain open for writing would have written.
#pragma once
#include <cstdio>

enum { SAFEFILE_TEMP_MAX = 4096 + 32 };  // a whole path and ".new.<pid>.<tag>"

// Opens path for saving. A regular file (the one a symlinked path points at, also
// one a dangling link names) is replaced: the stream writes a temporary file of this
// writer's own, "<file>.new.<pid>.<tag>", beside it, with the old file's permissions,
// and its name goes into temp. Temporary files that writers no longer running (or
// an hour old) left there are removed first; those of a running writer stay. Where no
// temporary file can be made beside it, and for what is not a regular file (a
// device, a FIFO), the stream writes into the file itself and temp is left empty.
// Returns null (errno set) where a plain open for writing would fail too.
FILE *open_replacement(const char *path, char temp[SAFEFILE_TEMP_MAX]);
// Flushes, syncs and closes file; renames temp over the file it replaces, or cuts
// a file written in place to what was written; the last writer to rename wins.
// Returns 0 on success (also when the rename reported an error but the file now is
// this writer's); on any failure removes temp, keeps the old file and returns -1
// (errno set).
int commit_replacement(FILE *file, const char *temp);
// Opens path for reading without waiting for a writer (a FIFO nobody writes reads
// as empty); null with errno set when it cannot be opened.
FILE *open_for_reading(const char *path);
