// The copy table, entry by entry: every path this machine has, forced in turn,
// for every window format the table tells apart, at every scale. Each entry
// copies every 5-6-5 value into its block as the window shows it (as SDL
// converts it, where the widening is SDL's own), and rows of odd widths (around
// the wide paths' block sizes) into their blocks with nothing around touched.
#include "harness.h"
#include "video/copy.h"
#include <set>
#include <string>
#include <tuple>

namespace {

struct Format {
    const char *name;
    int bits;
    Uint32 r, g, b;
    int widening;     // as set before set_copy_format
    int copy_format;  // what the table makes of it
};

// The two byte orders SDL reports at each depth (red high or red low), widened
// both ways; a format with its channels elsewhere; and SDL's own table.
const Format formats[] = {
    {"16 RGB", 16, 0xF800, 0x07E0, 0x001F, WIDEN_ASK_SDL, COPY_16},
    {"16 BGR", 16, 0x001F, 0x07E0, 0xF800, WIDEN_ASK_SDL, COPY_16},
    {"24 RGB", 24, 0xFF0000, 0x00FF00, 0x0000FF, WIDEN_SHIFT, COPY_24_RED_HIGH},
    {"24 BGR", 24, 0x0000FF, 0x00FF00, 0xFF0000, WIDEN_SHIFT, COPY_24_RED_LOW},
    {"24 RGB repeated", 24, 0xFF0000, 0x00FF00, 0x0000FF, WIDEN_REPEAT, COPY_24_RED_HIGH_REPEAT},
    {"24 BGR repeated", 24, 0x0000FF, 0x00FF00, 0xFF0000, WIDEN_REPEAT, COPY_24_RED_LOW_REPEAT},
    {"32 RGB", 32, 0xFF0000, 0x00FF00, 0x0000FF, WIDEN_SHIFT, COPY_32_RED_HIGH},
    {"32 BGR", 32, 0x0000FF, 0x00FF00, 0xFF0000, WIDEN_SHIFT, COPY_32_RED_LOW},
    {"32 RGB repeated", 32, 0xFF0000, 0x00FF00, 0x0000FF, WIDEN_REPEAT, COPY_32_RED_HIGH_REPEAT},
    {"32 BGR repeated", 32, 0x0000FF, 0x00FF00, 0xFF0000, WIDEN_REPEAT, COPY_32_RED_LOW_REPEAT},
    {"32 channels high", 32, 0xFF000000, 0x00FF0000, 0x0000FF00, WIDEN_SHIFT, COPY_BY_TABLES},
    {"32 RGB by SDL's table", 32, 0xFF0000, 0x00FF00, 0x0000FF, WIDEN_SDL_TABLE, COPY_BY_SDL_TABLE},
};

// What the window must hold for each 5-6-5 value: in a 16-bit window the value
// itself (the picture has the window's format), else each channel widened to 8
// bits, by shifting or with its top bits repeated, or as SDL converts it.
std::vector<Uint32> expected_pixels(const Format &f, const SDL_PixelFormat *format)
{
    if (f.bits == 16) {
        std::vector<Uint32> same(65536);
        for (Uint32 i = 0; i < 65536; i++)
            same[i] = i;
        return same;
    }
    if (f.widening == WIDEN_SDL_TABLE || f.widening == WIDEN_ASK_SDL)
        return sdl_conversion_table(format);
    const bool repeat = f.widening == WIDEN_REPEAT;
    std::vector<Uint32> want(65536);
    for (Uint32 p = 0; p < 65536; p++) {
        Uint32 r = p >> 11, g = (p >> 5) & 63, b = p & 31;
        r = r << 3 | (repeat ? r >> 2 : 0);
        g = g << 2 | (repeat ? g >> 4 : 0);
        b = b << 3 | (repeat ? b >> 2 : 0);
        want[p] = r << format->Rshift | g << format->Gshift | b << format->Bshift;
    }
    return want;
}

// Makes f the window's format and scale s the window's, with path forced.
SDL_Surface *window_of(const Format &f, int w, int h)
{
    force_widening(f.widening);
    SDL_Surface *window = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f.bits, f.r, f.g, f.b, 0);
    if (window != nullptr && set_copy_format(window->format) != 1) {
        SDL_FreeSurface(window);
        window = nullptr;
    }
    force_widening(WIDEN_ASK_SDL);
    return window;
}

class CopyTable : public ::testing::Test {
protected:
    void TearDown() override
    {
        force_widening(WIDEN_ASK_SDL);
        force_copy_path(-1);
    }
};

}  // namespace

// Every entry of the table this machine can run, and the entry each path and
// format falls back on at each scale where the path has none of its own.
TEST_F(CopyTable, EveryEntryCopiesEveryValueIntoItsBlock)
{
    std::vector<Uint16> all(65536);
    for (int i = 0; i < 65536; i++)
        all[(size_t)i] = (Uint16)i;
    std::set<std::tuple<int, int, int>> entries_run;
    std::set<int> formats_reached;
    for (int path = 0; path < PATH_COUNT; path++) {
        if (!force_copy_path(path))
            continue;
        for (const Format &f : formats) {
            // Every value once, in rows of 256: at 6x a window of 1536 x 1536.
            SDL_Surface *window = window_of(f, 256 * COPY_MAX_SCALE, 256 * COPY_MAX_SCALE);
            ASSERT_NE(window, nullptr) << f.name;
            ASSERT_EQ(copy_format(), f.copy_format) << f.name;
            formats_reached.insert(copy_format());
            const std::vector<Uint32> want = expected_pixels(f, window->format);
            for (int s = 1; s <= COPY_MAX_SCALE; s++) {
                SCOPED_TRACE(std::string(copy_path_names[path]) + ", window " + f.name + ", scale " +
                             std::to_string(s));
                set_copy_scale(s);
                Copier entry = copier_entry(path, f.copy_format, s);
                if (entry != nullptr) {
                    EXPECT_EQ(copier_in_use(), entry);
                    entries_run.insert({path, f.copy_format, s});
                }
                ASSERT_NE(copier_in_use(), nullptr);
                copy_rect((const Uint8 *)all.data(), 256 * 2, 256, 256, (Uint8 *)window->pixels, window->pitch);
                int wrong = 0, first = -1;
                for (int y = 0; y < 256 * s; y++)
                    for (int x = 0; x < 256 * s; x++) {
                        const int value = y / s * 256 + x / s;
                        if (surface_pixel_raw(window, x, y) != want[(size_t)value] && wrong++ == 0)
                            first = value;
                    }
                EXPECT_EQ(wrong, 0) << "first at 5-6-5 value " << first;
            }
            SDL_FreeSurface(window);
        }
    }
    EXPECT_EQ(formats_reached.size(), (size_t)COPY_FORMATS);
    // Each entry of every path this machine has was the one in use above.
    size_t entries = 0;
    for (int path = 0; path < PATH_COUNT; path++)
        for (int format = 0; format < COPY_FORMATS && copy_path_available(path); format++)
            for (int s = 1; s <= COPY_MAX_SCALE; s++)
                entries += copier_entry(path, format, s) != nullptr;
    EXPECT_EQ(entries_run.size(), entries);
    // Plain serves everything, the last resort of every path.
    for (int format = 0; format < COPY_FORMATS; format++)
        for (int s = 1; s <= COPY_MAX_SCALE; s++)
            EXPECT_NE(copier_entry(PATH_PLAIN, format, s), nullptr) << copy_format_names[format] << " " << s;
#if defined(__x86_64__)
    EXPECT_TRUE(copy_path_available(PATH_SSE2));  // every x86-64 has it
    EXPECT_NE(copier_entry(PATH_SSE2, COPY_16, 2), nullptr);
    EXPECT_NE(copier_entry(PATH_AVX2, COPY_16, 2), nullptr);
#endif
}

// Rectangles of two rows of odd widths (shorter than a block of the wide paths,
// one more, and so on), at every scale, written into the middle of a window:
// every window pixel the block of its game pixel, and nothing around touched.
// The guard is filled as the format holds it: SDL on SDL2 fills a 16-bit
// surface 32 bits at a time, the colour's low half copied into its high half,
// so bits beyond the format's land in every other pixel (the game fills only
// mapped colours).
TEST_F(CopyTable, EachPixelItsBlockAndNothingAround)
{
    const int widths[] = {1, 3, 7, 8, 9, 15, 16, 17, 31, 33, 640};
    const Uint32 guard = 0xABCDEF12;
    const int left = 8, top = 1;
    for (int path = 0; path < PATH_COUNT; path++) {
        if (!force_copy_path(path))
            continue;
        for (const Format &f : formats) {
            SDL_Surface *window = window_of(f, left + 640 * COPY_MAX_SCALE + 8, top + 2 * COPY_MAX_SCALE + 1);
            ASSERT_NE(window, nullptr);
            const std::vector<Uint32> want = expected_pixels(f, window->format);
            const Uint32 mark = guard & (f.r | f.g | f.b);
            const int bytes = window->format->BytesPerPixel;
            for (int w : widths) {
                std::vector<Uint16> in((size_t)w * 2);
                for (size_t i = 0; i < in.size(); i++)
                    in[i] = (Uint16)(i * 40503u + 12345u);  // every pixel another value
                for (int s = 1; s <= COPY_MAX_SCALE; s++) {
                    SCOPED_TRACE(std::string(copy_path_names[path]) + ", window " + f.name + ", width " +
                                 std::to_string(w) + ", scale " + std::to_string(s));
                    set_copy_scale(s);
                    SDL_FillRect(window, nullptr, mark);
                    copy_rect((const Uint8 *)in.data(), w * 2, w, 2,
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

// As the window sets its format: the widening asked of SDL, in every format SDL
// reports at 24 and 32 bits, on every path.
TEST_F(CopyTable, WideningAskedOfSdlIsSdlsOwn)
{
    std::vector<Uint16> all(65536);
    for (int i = 0; i < 65536; i++)
        all[(size_t)i] = (Uint16)i;
    for (int path = 0; path < PATH_COUNT; path++) {
        if (!force_copy_path(path))
            continue;
        for (const Format &f : formats) {
            if (f.bits == 16 || f.widening != WIDEN_SHIFT)
                continue;
            Format asked = f;
            asked.widening = WIDEN_ASK_SDL;
            SCOPED_TRACE(std::string(copy_path_names[path]) + ", window " + f.name);
            SDL_Surface *window = window_of(asked, 1024, 64);
            ASSERT_NE(window, nullptr);
            set_copy_scale(1);
            const std::vector<Uint32> want = sdl_conversion_table(window->format);
            copy_rect((const Uint8 *)all.data(), 1024 * 2, 1024, 64, (Uint8 *)window->pixels, window->pitch);
            int wrong = 0, first = -1;
            for (int i = 0; i < 65536; i++)
                if (surface_pixel_raw(window, i % 1024, i / 1024) != want[(size_t)i] && wrong++ == 0)
                    first = i;
            EXPECT_EQ(wrong, 0) << "first at 5-6-5 value " << first;
            SDL_FreeSurface(window);
        }
    }
}

TEST_F(CopyTable, ForcingAPathTheMachineLacksChangesNothing)
{
    ASSERT_EQ(force_copy_path(PATH_PLAIN), 1);
    EXPECT_EQ(force_copy_path(PATH_COUNT), 0);
    EXPECT_EQ(copy_path(), PATH_PLAIN);
    for (int path = 0; path < PATH_COUNT; path++) {
        if (!copy_path_available(path)) {
            EXPECT_EQ(force_copy_path(path), 0) << copy_path_names[path];
        }
    }
    EXPECT_EQ(copy_path(), PATH_PLAIN);
}
