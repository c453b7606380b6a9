// The push's conversion from the picture's 5-6-5 into the window's format: every
// 5-6-5 value, through every path this machine has, into every window format the
// window may have, equal to SDL's own conversion; and each pixel spread over its
// block at every scale, for row widths around the paths' block sizes; and the
// loader's conversion of the PNGs' pixels into the picture's format.
#include "harness.h"
#include "frame/convert.h"
#include "frame/assets.h"
#include "frame/window.h"
#include <SDL_image.h>
#include <cstring>
#include <string>

namespace {

struct Format {
    const char *name;
    int bits;
    Uint32 r, g, b;
};

// Both byte orders SDL reports at each depth (red high or red low).
const Format formats[] = {
    {"16 RGB", 16, 0xF800, 0x07E0, 0x001F},     {"16 BGR", 16, 0x001F, 0x07E0, 0xF800},
    {"24 RGB", 24, 0xFF0000, 0x00FF00, 0x0000FF}, {"24 BGR", 24, 0x0000FF, 0x00FF00, 0xFF0000},
    {"32 RGB", 32, 0xFF0000, 0x00FF00, 0x0000FF}, {"32 BGR", 32, 0x0000FF, 0x00FF00, 0xFF0000},
};

class Convert : public ::testing::Test {
protected:
    void TearDown() override { force_convert_path(-1); }
};

}  // namespace

TEST_F(Convert, EveryValueAsSdlConvertsItOnEveryPath)
{
    std::vector<Uint16> all(65536);
    for (int i = 0; i < 65536; i++)
        all[(size_t)i] = (Uint16)i;
    int paths = 0;
    for (int path = 0; path < PATH_COUNT; path++) {
        if (!force_convert_path(path))
            continue;
        paths++;
        for (const Format &f : formats) {
            SCOPED_TRACE(std::string(convert_path_names[path]) + ", window " + f.name);
            SDL_Surface *window = SDL_CreateRGBSurface(SDL_SWSURFACE, 1024, 64, f.bits, f.r, f.g, f.b, 0);
            ASSERT_NE(window, nullptr);
            ASSERT_EQ(set_convert_format(window->format), 1);
            std::vector<Uint32> want = sdl_conversion_table(window->format);
            ASSERT_EQ(want.size(), 65536u);
            convert_rect((const Uint8 *)all.data(), 1024 * 2, 1024, 64, 1, (Uint8 *)window->pixels, window->pitch);
            int wrong = 0, first = -1;
            for (int i = 0; i < 65536; i++)
                if (surface_pixel_raw(window, i % 1024, i / 1024) != want[(size_t)i] && wrong++ == 0)
                    first = i;
            EXPECT_EQ(wrong, 0) << "first at 5-6-5 value " << first;
            SDL_FreeSurface(window);
        }
    }
    EXPECT_EQ(paths, 1 + convert_path_available(PATH_SSE2) + convert_path_available(PATH_AVX2) +
                         convert_path_available(PATH_NEON));
#if defined(__x86_64__)
    EXPECT_TRUE(convert_path_available(PATH_SSE2));  // every x86-64 has it
#endif
}

// Rectangles of two rows of odd widths (shorter than a block of the wide paths,
// one more, and so on), at every scale, written into the middle of a window:
// every window pixel the block of its game pixel, and nothing around touched.
TEST_F(Convert, EachPixelItsBlockAndNothingAround)
{
    const int widths[] = {1, 3, 7, 8, 9, 15, 16, 17, 31, 33, 640};
    const Uint32 guard = 0x00ABCDEF;
    const int left = 8, top = 1;
    for (int path = 0; path < PATH_COUNT; path++) {
        if (!force_convert_path(path))
            continue;
        for (const Format &f : formats) {
            SDL_Surface *window = SDL_CreateRGBSurface(SDL_SWSURFACE, left + 640 * MAX_SCALE + 8,
                                                       top + 2 * MAX_SCALE + 1, f.bits, f.r, f.g, f.b, 0);
            ASSERT_NE(window, nullptr);
            ASSERT_EQ(set_convert_format(window->format), 1);
            std::vector<Uint32> want = sdl_conversion_table(window->format);
            const Uint32 mark = guard & (f.r | f.g | f.b);
            const int bytes = window->format->BytesPerPixel;
            for (int w : widths) {
                std::vector<Uint16> in((size_t)w * 2);
                for (size_t i = 0; i < in.size(); i++)
                    in[i] = (Uint16)(i * 40503u + 12345u);  // every pixel another value
                for (int s = 1; s <= MAX_SCALE; s++) {
                    SCOPED_TRACE(std::string(convert_path_names[path]) + ", window " + f.name + ", width " +
                                 std::to_string(w) + ", scale " + std::to_string(s));
                    SDL_FillRect(window, nullptr, guard);
                    convert_rect((const Uint8 *)in.data(), w * 2, w, 2, s,
                                 (Uint8 *)window->pixels + top * window->pitch + left * bytes, window->pitch);
                    int wrong = 0;
                    for (int y = 0; y < window->h; y++)
                        for (int x = 0; x < window->w; x++) {
                            bool inside = x >= left && x < left + w * s && y >= top && y < top + 2 * s;
                            Uint32 expect = inside ? want[in[(size_t)((y - top) / s * w + (x - left) / s)]] : mark;
                            wrong += surface_pixel_raw(window, x, y) != expect;
                        }
                    EXPECT_EQ(wrong, 0);
                }
            }
            SDL_FreeSurface(window);
        }
    }
}

TEST_F(Convert, ForcingAPathTheMachineLacksChangesNothing)
{
    ASSERT_EQ(force_convert_path(PATH_PLAIN), 1);
    EXPECT_EQ(force_convert_path(PATH_COUNT), 0);
    EXPECT_EQ(convert_path(), PATH_PLAIN);
    for (int path = 0; path < PATH_COUNT; path++) {
        if (!convert_path_available(path)) {
            EXPECT_EQ(force_convert_path(path), 0) << convert_path_names[path];
        }
    }
    EXPECT_EQ(convert_path(), PATH_PLAIN);
}

// The loader's own conversion of the PNGs' 24-bit pixels: every image the game
// loads, and a surface of scattered colours, the same surface SDL makes of them
// (size, flags, format, every pixel), into 5-6-5 and two other 16-bit formats.
TEST(ConvertRgb24, AsSdlConvertsEveryImage)
{
    SDL_Surface *colours = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    ASSERT_NE(colours, nullptr);
    Uint32 seed = 1;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256 * 3; x++, seed = seed * 1103515245u + 12345u)
            ((Uint8 *)colours->pixels)[y * colours->pitch + x] = (Uint8)(seed >> 16);
    std::vector<std::pair<std::string, SDL_Surface *>> surfaces = {{"scattered colours", colours}};
    for (int i = 0; i < IMG_COUNT; i++)
        surfaces.push_back({image_names[i], IMG_Load(image_names[i])});
    const Format targets[] = {{"5-6-5", 16, 0xF800, 0x07E0, 0x001F},
                              {"BGR 5-6-5", 16, 0x001F, 0x07E0, 0xF800},
                              {"5-5-5", 15, 0x7C00, 0x03E0, 0x001F}};
    for (int path = 0; path < PATH_COUNT; path++)
    for (const Format &t : targets) {
        if (!force_convert_path(path))
            break;
        SDL_Surface *like = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, t.bits, t.r, t.g, t.b, 0);
        ASSERT_NE(like, nullptr);
        for (const auto &named : surfaces) {
            SCOPED_TRACE(named.first + " into " + t.name + ", " + convert_path_names[path]);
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
    SDL_SetColorKey(colours, SDL_SRCCOLORKEY, 0);
    EXPECT_FALSE(takes_rgb24(colours, like->format));
    EXPECT_EQ(convert_rgb24(colours, like->format), nullptr);
    SDL_Surface *deep = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    EXPECT_FALSE(takes_rgb24(deep, like->format));
    SDL_FreeSurface(deep);
    SDL_FreeSurface(like);
    for (const auto &named : surfaces)
        SDL_FreeSurface(named.second);
    force_convert_path(-1);
}
