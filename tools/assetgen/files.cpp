// Files and folders for the asset generator, through std::filesystem.
#include "files.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

int make_parent_dirs(const std::string &file)
{
    fs::path dir = fs::path(file).parent_path();
    // A bare file name has no folder to make, and create_directories() would report an error for
    // an empty path.
    if (dir.empty())
        return 0;
    std::error_code ec;
    // Folders that already exist are no error.
    fs::create_directories(dir, ec);
    return ec ? 1 : 0;
}

std::vector<std::string> list_files(const std::string &root, const std::string &rel)
{
    std::vector<std::string> out;
    std::error_code ec;
    fs::path base(root);
    // A missing folder sets ec at once and gives an empty list; an error on the way ends the walk
    // with what was found so far.
    for (fs::recursive_directory_iterator it(base / rel, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            out.push_back(it->path().lexically_relative(base).generic_string());
    // Directory order differs between systems; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

bool read_file(const std::string &path, std::vector<unsigned char> &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
