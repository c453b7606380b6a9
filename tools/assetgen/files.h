// Files and folders for the asset generator.
#pragma once
#include <string>
#include <vector>

// Creates the folders leading to file; returns 0, or 1 on failure.
int make_parent_dirs(const std::string &file);
// The regular files below root/rel, as sorted paths relative to root.
std::vector<std::string> list_files(const std::string &root, const std::string &rel);
// The whole file; false if it cannot be read.
bool read_file(const std::string &path, std::vector<unsigned char> &bytes);
