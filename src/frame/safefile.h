// Saving a small file so that a crash or a full disk never leaves it empty or cut,
// while writing wherever a plain open for writing would have written.
#pragma once
#include <cstdio>

enum { SAFEFILE_TEMP_MAX = 4096 + 64 };  // a whole path and ".new.<pid>.<place>.<tag>"

// Opens path for saving. A regular file (the one a symlinked path points at, also
// one a dangling link names) is replaced: the stream writes a temporary file of this
// writer's own, "<file>.new.<pid>.<place>.<tag>" (the place: the machine's boot and
// the pid namespace the pid belongs to, 16 hex digits; the tag: 8 random ones),
// beside it, with the old file's owner, group and permissions, and its name goes
// into temp. Temporary files of that exact pattern that writers no longer running
// left there are removed first (where the place is this writer's own and the pid
// is gone, or an hour after their last write); nothing else is. Where no temporary
// file can be made beside it or given the old file's owner, and for what is not a
// regular file (a device, a FIFO), the stream writes into the file itself and temp
// is left empty; a regular file written so is locked (flock, exclusive) until the
// commit, and the ending signals wait for it. Returns null (errno set) where a
// plain open for writing would fail too.
FILE *open_replacement(const char *path, char temp[SAFEFILE_TEMP_MAX]);
// Flushes, syncs and closes file; renames temp over the file it replaces, or cuts
// a file written in place to what was written; the last writer to rename wins.
// Returns 0 on success (also when the rename reported an error but the file now is
// this writer's); on any failure removes temp, keeps the old file and returns -1
// (errno set).
int commit_replacement(FILE *file, const char *temp);
// Closes file without saving: temp is removed (a file written in place keeps what
// was written into it). errno is kept.
void abandon_replacement(FILE *file, const char *temp);

enum { SAVE_DONE = 0, SAVE_NOT_OPENED = -1, SAVE_FAILED = -2 };
// The whole save of path: open_replacement, write(file, context) (0 when all was
// written, else errno set), commit_replacement. A temporary file that vanished
// before its rename is written once more under a new name. Returns SAVE_DONE, or
// SAVE_NOT_OPENED or SAVE_FAILED with errno set.
int replace_file(const char *path, int (*write)(FILE *file, const void *context), const void *context);
// Opens path for reading without waiting for a writer: a FIFO or a device is read
// without waiting (a FIFO that nobody writes into reads as empty); a regular file
// is read under a shared lock (flock, up to 2 s), so that a save of ours written in
// place is read whole. Null with errno set when it cannot be opened, or when it is
// a folder (EISDIR).
FILE *open_for_reading(const char *path);
