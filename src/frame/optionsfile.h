// The options file fizzwick.dat in the working directory.
#pragma once
#include <cstdio>

// Opens fizzwick.dat with mode "r" or "w"; prints the warning and returns null on failure.
FILE *open_option_file(const char *mode);
// Reads the file into the settings globals; a missing file leaves the defaults.
void read_options();
// Writes the 30-line file from the settings globals; warns when it cannot.
void write_options();
