// assetgen ROOT [--review DIR]: regenerates ROOT/data (and the desktop icons).
// assetgen --compare FRESH COMMITTED: whether a fresh generation matches the
// committed files, pictures by their decoded pixels and the rest byte for byte.
#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "assetgen.h"
#include "files.h"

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

// The generated files below root: data/ and the desktop icons, the manifest aside.
static std::vector<std::string> generated_files(const std::string &root)
{
    std::vector<std::string> files = list_files(root, "data");
    std::vector<std::string> icons = list_files(root, "packaging/icons");
    files.insert(files.end(), icons.begin(), icons.end());
    files.erase(std::remove(files.begin(), files.end(), "data/MANIFEST"), files.end());
    std::sort(files.begin(), files.end());
    return files;
}

// Writes ROOT/data/MANIFEST: "path size sha256" per generated file, sorted by path,
// so that any change to an asset shows as a one-line diff.
static int write_manifest(const std::string &root)
{
    std::string text;
    for (const std::string &path : generated_files(root)) {
        std::vector<unsigned char> bytes;
        if (!read_file(root + "/" + path, bytes))
            return 1;
        text += path + " " + std::to_string(bytes.size()) + " " + sha256_hex(bytes) + "\n";
    }
    FILE *out = fopen((root + "/data/MANIFEST").c_str(), "wb");
    if (!out)
        return 1;
    bool ok = fwrite(text.data(), 1, text.size(), out) == text.size();
    ok = fclose(out) == 0 && ok;
    return ok ? 0 : 1;
}

// Decoded pixels of a PNG as 32-bit ARGB rows, with its size; empty if unreadable.
static std::vector<uint32_t> png_pixels(const std::string &file, int &w, int &h)
{
    std::vector<uint32_t> px;
    cairo_surface_t *src = cairo_image_surface_create_from_png(file.c_str());
    w = h = 0;
    if (cairo_surface_status(src) == CAIRO_STATUS_SUCCESS) {
        w = cairo_image_surface_get_width(src);
        h = cairo_image_surface_get_height(src);
        // Painted onto one format, so RGB24 and ARGB32 files compare alike.
        cairo_surface_t *argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t *cr = cairo_create(argb);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, src, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(argb);
        const unsigned char *data = cairo_image_surface_get_data(argb);
        int stride = cairo_image_surface_get_stride(argb);
        for (int y = 0; y < h; y++)
            px.insert(px.end(), (const uint32_t *)(data + y * stride), (const uint32_t *)(data + y * stride) + w);
        cairo_surface_destroy(argb);
    }
    cairo_surface_destroy(src);
    return px;
}

static bool ends_with(const std::string &s, const char *tail)
{
    size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The committed manifest must describe the committed files exactly, and list the
// same files as a fresh one, with the same lines for everything but pictures
// (whose bytes depend on the zlib and cairo at hand; their pixels are compared).
static int compare_manifests(const std::string &fresh, const std::string &committed)
{
    std::vector<unsigned char> a, b;
    if (!read_file(fresh + "/data/MANIFEST", a) || !read_file(committed + "/data/MANIFEST", b)) {
        fprintf(stderr, "assetgen: no data/MANIFEST to compare\n");
        return 1;
    }
    auto lines = [](const std::vector<unsigned char> &bytes) {
        std::vector<std::string> out;
        std::string line;
        for (unsigned char c : bytes)
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += (char)c;
            }
        return out;
    };
    std::vector<std::string> fa = lines(a), fb = lines(b);
    int bad = 0;
    if (fa.size() != fb.size()) {
        fprintf(stderr, "assetgen: data/MANIFEST lists %zu files, a fresh one %zu\n", fb.size(), fa.size());
        return 1;
    }
    for (size_t i = 0; i < fa.size(); i++) {
        std::string path = fb[i].substr(0, fb[i].find(' '));
        if (path != fa[i].substr(0, fa[i].find(' ')) || (!ends_with(path, ".png") && fa[i] != fb[i])) {
            fprintf(stderr, "assetgen: data/MANIFEST line differs: %s\n", fb[i].c_str());
            bad++;
        }
        std::vector<unsigned char> bytes;
        if (!read_file(committed + "/" + path, bytes) ||
            fb[i] != path + " " + std::to_string(bytes.size()) + " " + sha256_hex(bytes)) {
            fprintf(stderr, "assetgen: data/MANIFEST does not describe %s\n", path.c_str());
            bad++;
        }
    }
    return bad;
}

// Compares a fresh generation with the committed tree; returns the number of
// files that differ, naming each on standard error.
static int compare_trees(const std::string &fresh, const std::string &committed)
{
    std::vector<std::string> a = generated_files(fresh), b = generated_files(committed);
    int bad = 0;
    for (const std::string &path : a)
        if (!std::binary_search(b.begin(), b.end(), path)) {
            fprintf(stderr, "assetgen: %s is missing from the committed files\n", path.c_str());
            bad++;
        }
    for (const std::string &path : b) {
        if (!std::binary_search(a.begin(), a.end(), path)) {
            fprintf(stderr, "assetgen: %s is not generated any more\n", path.c_str());
            bad++;
            continue;
        }
        bool same;
        if (ends_with(path, ".png")) {
            int wa, ha, wb, hb;
            std::vector<uint32_t> pa = png_pixels(fresh + "/" + path, wa, ha);
            std::vector<uint32_t> pb = png_pixels(committed + "/" + path, wb, hb);
            same = wa == wb && ha == hb && !pa.empty() && pa == pb;
        } else {
            std::vector<unsigned char> x, y;
            same = read_file(fresh + "/" + path, x) && read_file(committed + "/" + path, y) && x == y;
        }
        if (!same) {
            fprintf(stderr, "assetgen: %s differs from what the generator makes\n", path.c_str());
            bad++;
        }
    }
    bad += compare_manifests(fresh, committed);
    if (bad)
        fprintf(stderr, "assetgen: run assetgen on the source tree and commit data/ and packaging/icons\n");
    return bad;
}

int main(int argc, char **argv)
{
    if (argc == 4 && strcmp(argv[1], "--compare") == 0)
        return compare_trees(argv[2], argv[3]) ? 1 : 0;
    if (argc != 2 && !(argc == 4 && strcmp(argv[2], "--review") == 0)) {
        fprintf(stderr, "Usage: %s ROOT [--review DIR]\n       %s --compare FRESH COMMITTED\n", argv[0], argv[0]);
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
