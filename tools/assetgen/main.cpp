// assetgen ROOT [--review DIR]: regenerates ROOT/data (and the desktop icons).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "assetgen.h"

// SHA-256 (FIPS 180-4), so the manifest needs no library of its own.
static const uint32_t sha_k[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

static uint32_t rotr(uint32_t v, int n) { return (v >> n) | (v << (32 - n)); }

static void sha_block(uint32_t h[8], const unsigned char *p)
{
    uint32_t w[64];
    for (int i = 0; i < 16; i++)
        w[i] = (uint32_t)p[4 * i] << 24 | (uint32_t)p[4 * i + 1] << 16 | (uint32_t)p[4 * i + 2] << 8 | p[4 * i + 3];
    for (int i = 16; i < 64; i++) {
        uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; i++) {
        uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + sha_k[i] + w[i];
        uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += k;
}

static std::string sha256_hex(const std::vector<unsigned char> &bytes)
{
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::vector<unsigned char> m(bytes);
    uint64_t bits = (uint64_t)bytes.size() * 8;
    m.push_back(0x80);
    while (m.size() % 64 != 56)
        m.push_back(0);
    for (int i = 7; i >= 0; i--)
        m.push_back((unsigned char)(bits >> (8 * i)));
    for (size_t off = 0; off < m.size(); off += 64)
        sha_block(h, &m[off]);
    char hex[65];
    for (int i = 0; i < 8; i++)
        snprintf(hex + 8 * i, 9, "%08x", h[i]);
    return hex;
}

// Collects the regular files below root/rel as paths relative to root.
static void list_files(const std::string &root, const std::string &rel, std::vector<std::string> &out)
{
    DIR *d = opendir((root + "/" + rel).c_str());
    if (!d)
        return;
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        std::string path = rel + "/" + e->d_name;
        struct stat st;
        if (stat((root + "/" + path).c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            list_files(root, path, out);
        else if (S_ISREG(st.st_mode) && path != "data/MANIFEST")
            out.push_back(path);
    }
    closedir(d);
}

// Writes ROOT/data/MANIFEST: "path size sha256" per generated file, sorted by path,
// so that any change to an asset shows as a one-line diff.
static int write_manifest(const std::string &root)
{
    std::vector<std::string> files;
    list_files(root, "data", files);
    list_files(root, "packaging/icons", files);
    std::sort(files.begin(), files.end());
    std::string text;
    for (const std::string &path : files) {
        FILE *f = fopen((root + "/" + path).c_str(), "rb");
        if (!f)
            return 1;
        std::vector<unsigned char> bytes;
        unsigned char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            bytes.insert(bytes.end(), buf, buf + n);
        fclose(f);
        text += path + " " + std::to_string(bytes.size()) + " " + sha256_hex(bytes) + "\n";
    }
    FILE *out = fopen((root + "/data/MANIFEST").c_str(), "wb");
    if (!out)
        return 1;
    bool ok = fwrite(text.data(), 1, text.size(), out) == text.size();
    ok = fclose(out) == 0 && ok;
    return ok ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc != 2 && !(argc == 4 && strcmp(argv[2], "--review") == 0)) {
        fprintf(stderr, "Usage: %s ROOT [--review DIR]\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    int failed = write_images(root) + write_sounds(root) + write_music(root);
    // The manifest comes last, over every file the writers above produced.
    failed += write_manifest(root);
    if (argc == 4)
        failed += write_review(root, argv[3]);
    if (failed)
        fprintf(stderr, "assetgen: %d files could not be written\n", failed);
    return failed ? 1 : 0;
}
