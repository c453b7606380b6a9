// assetgen ROOT [--review DIR]: regenerates ROOT/data (and the desktop icons).
#include <cstdio>
#include <cstring>
#include "assetgen.h"

int main(int argc, char **argv)
{
    if (argc != 2 && !(argc == 4 && strcmp(argv[2], "--review") == 0)) {
        fprintf(stderr, "Usage: %s ROOT [--review DIR]\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    int failed = write_images(root) + write_sounds(root) + write_music(root);
    if (argc == 4)
        failed += write_review(root, argv[3]);
    if (failed)
        fprintf(stderr, "assetgen: %d files could not be written\n", failed);
    return failed ? 1 : 0;
}
