// Start-up's own conversion of the PNGs' 24-bit pixels into the picture's
// format: every image the game loads, and a surface of scattered colours, the
// same surface SDL makes of them, on every path of the copy table (the loader
// widens its loop for AVX2 where that is the path).
#include "harness.h"
#include "frame/asset_paths.h"
#include "frame/imageconvert.h"
#include "video/copy.h"
#include <SDL_image.h>
#include <cstring>
#include <string>

namespace {

// One target layout for the conversion: depth and colour masks as SDL_CreateRGBSurface takes them,
// and a name for the failure trace. The test makes a tiny surface of each and hands its format to
// both convert_rgb24 and SDL_ConvertSurface, then compares the results.
struct Format {
    const char *name;
    int bits;
    Uint32 r, g, b;
};

}  // namespace

TEST(ConvertRgb24, AsSdlConvertsEveryImage)
{
    SDL_Surface *colours = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    ASSERT_NE(colours, nullptr);
    Uint32 seed = 1;
    // A fixed seed gives the same colours on every run, and the unsigned arithmetic wraps modulo
    // 2^32. Bits 16 to 23 are used because the low bits of such a generator repeat quickly: seed 1
    // gives byte 0, the next seed 1103527590 gives 198.
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256 * 3; x++, seed = seed * 1103515245u + 12345u)
            ((Uint8 *)colours->pixels)[y * colours->pitch + x] = (Uint8)(seed >> 16);
    // The list owns its surfaces, colours included, and the last loop frees them all. An image
    // that failed to load sits here as null until the assertion below.
    std::vector<std::pair<std::string, SDL_Surface *>> surfaces = {{"scattered colours", colours}};
    for (int i = 0; i < IMG_COUNT; i++)
        surfaces.push_back({image_names[i], IMG_Load(image_names[i])});
    // All three targets take two bytes a pixel, which the row comparison relies on.
    const Format targets[] = {{"5-6-5", 16, 0xF800, 0x07E0, 0x001F},
                              {"BGR 5-6-5", 16, 0x001F, 0x07E0, 0xF800},
                              {"5-5-5", 15, 0x7C00, 0x03E0, 0x001F}};
    for (int path = 0; path < PATH_COUNT; path++)
    for (const Format &t : targets) {
        // This leaves only the loop over targets, so a path that can't be forced is skipped and
        // the next one is still tried.
        if (!force_copy_path(path))
            break;
        SDL_Surface *like = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, t.bits, t.r, t.g, t.b, 0);
        ASSERT_NE(like, nullptr);
        for (const auto &named : surfaces) {
            SCOPED_TRACE(named.first + " into " + t.name + ", " + copy_path_names[path]);
            SDL_Surface *from = named.second;
            ASSERT_NE(from, nullptr) << SDL_GetError();
            ASSERT_TRUE(takes_rgb24(from, like->format));
            SDL_Surface *ours = convert_rgb24(from, like->format);
            SDL_Surface *sdl = SDL_ConvertSurface(from, like->format, SDL_SWSURFACE);
            ASSERT_NE(ours, nullptr);
            ASSERT_NE(sdl, nullptr);
            EXPECT_EQ(ours->w, sdl->w);
            EXPECT_EQ(ours->h, sdl->h);
            EXPECT_EQ(ours->pitch, sdl->pitch);
            EXPECT_EQ(ours->flags, sdl->flags);
            EXPECT_EQ(ours->format->Rmask, sdl->format->Rmask);
            EXPECT_EQ(ours->format->Bmask, sdl->format->Bmask);
            EXPECT_EQ(ours->format->alpha, sdl->format->alpha);
            // Counts differing rows, not bytes. Only w * 2 bytes of a row are compared, since the
            // padding up to the pitch holds no pixels: 10 of 12 bytes for a width of 5.
            int wrong = 0;
            for (int y = 0; y < sdl->h; y++)
                wrong += memcmp((Uint8 *)ours->pixels + y * ours->pitch, (Uint8 *)sdl->pixels + y * sdl->pitch,
                                (size_t)sdl->w * 2) != 0;
            EXPECT_EQ(wrong, 0) << "rows differ";
            SDL_FreeSurface(ours);
            SDL_FreeSurface(sdl);
        }
        SDL_FreeSurface(like);
    }
    // A keyed surface, or one of another depth, stays SDL's to convert.
    SDL_Surface *like = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    // The key is set only now because the comparisons above need the same surface without one.
    SDL_SetColorKey(colours, SDL_SRCCOLORKEY, 0);
    EXPECT_FALSE(takes_rgb24(colours, like->format));
    EXPECT_EQ(convert_rgb24(colours, like->format), nullptr);
    SDL_Surface *deep = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    EXPECT_FALSE(takes_rgb24(deep, like->format));
    SDL_FreeSurface(deep);
    SDL_FreeSurface(like);
    for (const auto &named : surfaces)
        SDL_FreeSurface(named.second);
    force_copy_path(-1);
}
