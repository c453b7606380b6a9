// The copy table: every copier by path, window format and scale, and the choice
// among them. Every path makes the same bytes: in a 16-bit window each pixel
// repeated; in a wider one a channel of 5 or 6 bits becomes 8 by shifting it up,
// and by repeating its top bits into the new low ones where this SDL does so
// itself (SDL 1.2 on SDL2), so that the window shows what SDL's own conversion
// showed. A game frame pushes many small rectangles, so the cost of a row counts
// as much as the cost of a pixel: the wide paths store each block of pixels
// straight into every window row it covers, or copy the first row down.
#include "video/copy.h"
#include <cstring>
#include <initializer_list>
#if defined(__SSE2__)
#include <immintrin.h>
#define HAVE_SSE2_PATH 1
#if defined(__GNUC__)
#define HAVE_AVX2_PATH 1
#endif
#endif
#if defined(__ARM_NEON)
#include <arm_neon.h>
#define HAVE_NEON_PATH 1
#endif

const char *const copy_path_names[PATH_COUNT] = {"plain", "SSE2", "AVX2", "NEON"};
const char *const copy_format_names[COPY_FORMATS] = {
    "16 bits",
    "24 red high", "24 red low", "24 red high repeated", "24 red low repeated",
    "32 red high", "32 red low", "32 red high repeated", "32 red low repeated",
    "by two byte tables", "by SDL's table",
};

// The window's format as the copiers read it: bytes a pixel, where each 8-bit
// channel goes, how many of its low bits the window drops, and the widening.
static struct {
    int bytes;
    int r_shift, g_shift, b_shift;
    int r_loss, g_loss, b_loss;
    int repeat;   // 1: 5 and 6 bits widen with their top bits repeated
    int red_low;  // red at 0, blue at 16
} fmt = {2, 11, 5, 0, 3, 2, 3, 0, 0};

static Uint32 widened_pixel(Uint16 p);
static Uint32 from_high_byte[256], from_low_byte[256];

// SDL's own conversion of every 5-6-5 value into the window's format, where it
// widens the bits by neither rule the loops know (SDL 1.2 on SDL2 scales them,
// rounding down): then the plain loop looks each pixel up here.
static Uint32 exact_table[65536];

// ---------------------------------------------------------------- plain

// Every channel's widening and shift moves bits without mixing them, so the
// window's pixel of a 5-6-5 value is that of its high byte or'd with that of its
// low byte: two small tables, made with the format.

static inline Uint32 window_pixel(Uint16 p)
{
    return from_high_byte[p >> 8] | from_low_byte[p & 255];
}

static Uint32 widened_pixel(Uint16 p)
{
    Uint32 r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    r = (r << 3) | (fmt.repeat ? r >> 2 : 0);
    g = (g << 2) | (fmt.repeat ? g >> 4 : 0);
    b = (b << 3) | (fmt.repeat ? b >> 2 : 0);
    return (r >> fmt.r_loss) << fmt.r_shift | (g >> fmt.g_loss) << fmt.g_shift | (b >> fmt.b_loss) << fmt.b_shift;
}

static inline void put_pixel(Uint8 *out, Uint32 v, int bytes)
{
    if (bytes == 4) {
        memcpy(out, &v, 4);
    } else if (bytes == 2) {
        Uint16 half = (Uint16)v;
        memcpy(out, &half, 2);
    } else {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        out[0] = (Uint8)v;
        out[1] = (Uint8)(v >> 8);
        out[2] = (Uint8)(v >> 16);
#else
        out[0] = (Uint8)(v >> 16);
        out[1] = (Uint8)(v >> 8);
        out[2] = (Uint8)v;
#endif
    }
}

#if defined(HAVE_SSE2_PATH) || defined(HAVE_NEON_PATH)
// Pixels already in the window's format (n of them, 32 bits each) spread scale
// times into out.
static inline void spread_pixels(const Uint32 *in, int n, int scale, Uint8 *out)
{
    const int bytes = fmt.bytes;
    for (int i = 0; i < n; i++)
        for (int k = 0; k < scale; k++, out += bytes)
            put_pixel(out, in[i], bytes);
}
#endif

static void row_plain(const Uint16 *in, int w, int scale, Uint8 *out)
{
    const int bytes = fmt.bytes;
    if (bytes == 4 && scale == 1) {
        // The common narrow rectangle at 1x.
        for (int i = 0; i < w; i++, out += 4) {
            Uint32 v = window_pixel(in[i]);
            memcpy(out, &v, 4);
        }
        return;
    }
    for (int i = 0; i < w; i++) {
        Uint32 v = window_pixel(in[i]);
        for (int k = 0; k < scale; k++, out += bytes)
            put_pixel(out, v, bytes);
    }
}

// The same through SDL's own table.
static void row_exact(const Uint16 *in, int w, int scale, Uint8 *out)
{
    const int bytes = fmt.bytes;
    for (int i = 0; i < w; i++) {
        Uint32 v = exact_table[in[i]];
        for (int k = 0; k < scale; k++, out += bytes)
            put_pixel(out, v, bytes);
    }
}

// Every row of the rectangle through row (converting w pixels at scale S), then
// copied to the S - 1 window rows below it.
template <int S, void (*row)(const Uint16 *, int, int, Uint8 *)>
static void rect_by_rows(const Uint8 *in, int in_pitch, int w, int h, Uint8 *out, int out_pitch)
{
    const size_t bytes = (size_t)w * S * fmt.bytes;
    for (int y = 0; y < h; y++, in += in_pitch, out += S * out_pitch) {
        row((const Uint16 *)in, w, S, out);
        for (int k = 1; k < S; k++)
            memcpy(out + k * out_pitch, out, bytes);
    }
}

// 16-bit windows: the picture's own pixels, each repeated into its block.

// 1x (a full screen larger than the picture): plain rows into the middle.
static void copy16_by1(const Uint8 *in, int in_pitch, int w, int h, Uint8 *out, int out_pitch)
{
    for (int row = 0; row < h; row++)
        memcpy(out + row * out_pitch, in + row * in_pitch, (size_t)w * 2);
}

static void copy16_by2(const Uint8 *in_row, int in_pitch, int w, int h, Uint8 *out_row, int out_pitch)
{
    for (int row = 0; row < h; row++, in_row += in_pitch, out_row += 2 * out_pitch) {
        const Uint16 *in = (const Uint16 *)in_row;
        Uint16 *top = (Uint16 *)out_row;
        Uint16 *bottom = (Uint16 *)(out_row + out_pitch);
        for (int i = 0; i < w; i++)
            top[2 * i] = top[2 * i + 1] = bottom[2 * i] = bottom[2 * i + 1] = in[i];
    }
}

static void copy16_by3(const Uint8 *in_row, int in_pitch, int w, int h, Uint8 *out_row, int out_pitch)
{
    for (int row = 0; row < h; row++, in_row += in_pitch, out_row += 3 * out_pitch) {
        const Uint16 *in = (const Uint16 *)in_row;
        Uint16 *first = (Uint16 *)out_row;
        Uint16 *second = (Uint16 *)(out_row + out_pitch);
        Uint16 *third = (Uint16 *)(out_row + 2 * out_pitch);
        for (int i = 0; i < w; i++)
            first[3 * i] = first[3 * i + 1] = first[3 * i + 2] = second[3 * i] = second[3 * i + 1] =
                second[3 * i + 2] = third[3 * i] = third[3 * i + 1] = third[3 * i + 2] = in[i];
    }
}

// 4x and more: each pixel's copies as four at the start of its block and four at
// its end (they overlap up to 8x), then the first window row of the block copied
// to the rest.
template <int S>
static void copy16_by(const Uint8 *in_row, int in_pitch, int w, int h, Uint8 *out_row, int out_pitch)
{
    for (int row = 0; row < h; row++, in_row += in_pitch, out_row += S * out_pitch) {
        const Uint16 *in = (const Uint16 *)in_row;
        Uint16 *out = (Uint16 *)out_row;
        for (int i = 0; i < w; i++, out += S) {
            Uint64 four = in[i] * 0x0001000100010001ull;
            memcpy(out, &four, 8);
            memcpy(out + S - 4, &four, 8);
        }
        for (int k = 1; k < S; k++)
            memcpy(out_row + k * out_pitch, out_row, (size_t)w * S * 2);
    }
}

// ---------------------------------------------------------------- SSE2

#ifdef HAVE_SSE2_PATH
// The window formats the wide paths write: red low (at 0, blue at 16) or high,
// and 5 and 6 bits widened with their top bits repeated or not, as template
// arguments so that each loop holds only its own steps.
enum { KIND_RED_LOW = 1, KIND_REPEAT = 2, KINDS = 4 };

// Eight 5-6-5 pixels as the window's 32-bit pixels, four in each of first, second.
template <int K> static inline void widen8(__m128i v, __m128i *first, __m128i *second)
{
    __m128i r, g, b;  // each at bits 0..7, green at 8..15
    if (K & KIND_REPEAT) {
        r = _mm_srli_epi16(v, 11);
        g = _mm_and_si128(_mm_srli_epi16(v, 5), _mm_set1_epi16(63));
        b = _mm_and_si128(v, _mm_set1_epi16(31));
        r = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        g = _mm_slli_epi16(_mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4)), 8);
        b = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
    } else {
        r = _mm_and_si128(_mm_srli_epi16(v, 8), _mm_set1_epi16(0xF8));
        g = _mm_and_si128(_mm_slli_epi16(v, 5), _mm_set1_epi16((short)0xFC00));
        b = _mm_and_si128(_mm_slli_epi16(v, 3), _mm_set1_epi16(0xF8));
    }
    // Bits 0..15 of each pixel: the low channel and green; bits 16..31: the other.
    __m128i low = _mm_or_si128((K & KIND_RED_LOW) ? r : b, g);
    __m128i high = (K & KIND_RED_LOW) ? b : r;
    *first = _mm_unpacklo_epi16(low, high);
    *second = _mm_unpackhi_epi16(low, high);
}

// Four 32-bit pixels, each S times, at out (4 * S pixels).
template <int S> static inline void store4(__m128i a, Uint32 *out)
{
    if (S == 1) {
        _mm_storeu_si128((__m128i *)out, a);
    } else if (S == 2) {
        _mm_storeu_si128((__m128i *)out, _mm_unpacklo_epi32(a, a));
        _mm_storeu_si128((__m128i *)(out + 4), _mm_unpackhi_epi32(a, a));
    } else if (S == 3) {
        _mm_storeu_si128((__m128i *)out, _mm_shuffle_epi32(a, _MM_SHUFFLE(1, 0, 0, 0)));
        _mm_storeu_si128((__m128i *)(out + 4), _mm_shuffle_epi32(a, _MM_SHUFFLE(2, 2, 1, 1)));
        _mm_storeu_si128((__m128i *)(out + 8), _mm_shuffle_epi32(a, _MM_SHUFFLE(3, 3, 3, 2)));
    } else {
        // 4..6: each pixel as four, stored at the start and at the end of its block.
        __m128i p = _mm_shuffle_epi32(a, 0x00);
        _mm_storeu_si128((__m128i *)out, p);
        _mm_storeu_si128((__m128i *)(out + S - 4), p);
        p = _mm_shuffle_epi32(a, 0x55);
        _mm_storeu_si128((__m128i *)(out + S), p);
        _mm_storeu_si128((__m128i *)(out + 2 * S - 4), p);
        p = _mm_shuffle_epi32(a, 0xAA);
        _mm_storeu_si128((__m128i *)(out + 2 * S), p);
        _mm_storeu_si128((__m128i *)(out + 3 * S - 4), p);
        p = _mm_shuffle_epi32(a, 0xFF);
        _mm_storeu_si128((__m128i *)(out + 3 * S), p);
        _mm_storeu_si128((__m128i *)(out + 4 * S - 4), p);
    }
}

// 32-bit windows. Rows narrower than a block go the plain way; in wider ones the
// last few pixels are done as the last eight again (the same values twice).
template <int S, int K>
static void rect32_sse2(const Uint8 *in, int in_pitch, int w, int h, Uint8 *out, int out_pitch)
{
    if (w < 8) {
        rect_by_rows<S, row_plain>(in, in_pitch, w, h, out, out_pitch);
        return;
    }
    const int last = w - 8;
    const size_t bytes = (size_t)w * S * 4;
    for (int y = 0; y < h; y++, in += in_pitch, out += S * out_pitch) {
        const Uint16 *from = (const Uint16 *)in;
        Uint32 *to = (Uint32 *)out;
        for (int i = 0;; i += 8) {
            if (i > last)
                i = last;
            __m128i a, b;
            widen8<K>(_mm_loadu_si128((const __m128i *)(from + i)), &a, &b);
            store4<S>(a, to + i * S);
            store4<S>(b, to + (i + 4) * S);
            if (i == last)
                break;
        }
        for (int k = 1; k < S; k++)
            memcpy(out + k * out_pitch, out, bytes);
    }
}

// 24-bit windows: eight pixels widened at a time, then stored three bytes each.
template <int K> static void row24_sse2(const Uint16 *in, int w, int scale, Uint8 *out)
{
    if (w < 8) {
        row_plain(in, w, scale, out);
        return;
    }
    alignas(16) Uint32 pixels[8];
    const int last = w - 8;
    for (int i = 0;; i += 8) {
        if (i > last)
            i = last;
        __m128i a, b;
        widen8<K>(_mm_loadu_si128((const __m128i *)(in + i)), &a, &b);
        _mm_store_si128((__m128i *)pixels, a);
        _mm_store_si128((__m128i *)(pixels + 4), b);
        spread_pixels(pixels, 8, scale, out + i * scale * 3);
        if (i == last)
            break;
    }
}

// 5-6-5 windows: the same pixels, spread. At 3x pixels 0..7 become
// 0 0 0 1 1 1 2 2 | 2 3 3 3 4 4 4 5 | 5 5 6 6 6 7 7 7, each third taking the pairs
// it needs into its halves, then spreading them; 6x is that with every pixel twice.
static inline void thirds(__m128i v, __m128i *a, __m128i *b, __m128i *c)
{
    *a = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 0, 0));
    *b = _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 1, 1));
    *c = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 2));
    *a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(*a, _MM_SHUFFLE(1, 0, 0, 0)), _MM_SHUFFLE(2, 2, 1, 1));
    *b = _mm_shufflehi_epi16(_mm_shufflelo_epi16(*b, _MM_SHUFFLE(1, 1, 1, 0)), _MM_SHUFFLE(1, 0, 0, 0));
    *c = _mm_shufflehi_epi16(_mm_shufflelo_epi16(*c, _MM_SHUFFLE(2, 2, 1, 1)), _MM_SHUFFLE(1, 1, 1, 0));
}

static void row16_sse2(const Uint16 *in, int w, int scale, Uint8 *out)
{
    Uint16 *to = (Uint16 *)out;
    if (w < 8) {
        for (int i = 0; i < w; i++)
            for (int k = 0; k < scale; k++)
                *to++ = in[i];
        return;
    }
    const int last = w - 8;
    for (int i = 0;; i += 8) {
        if (i > last)
            i = last;
        __m128i v = _mm_loadu_si128((const __m128i *)(in + i));
        __m128i *o = (__m128i *)(to + i * scale);
        if (scale == 1) {
            _mm_storeu_si128(o, v);
        } else if (scale == 2 || scale == 4) {
            __m128i lo = _mm_unpacklo_epi16(v, v), hi = _mm_unpackhi_epi16(v, v);
            if (scale == 2) {
                _mm_storeu_si128(o, lo);
                _mm_storeu_si128(o + 1, hi);
            } else {
                _mm_storeu_si128(o, _mm_unpacklo_epi32(lo, lo));
                _mm_storeu_si128(o + 1, _mm_unpackhi_epi32(lo, lo));
                _mm_storeu_si128(o + 2, _mm_unpacklo_epi32(hi, hi));
                _mm_storeu_si128(o + 3, _mm_unpackhi_epi32(hi, hi));
            }
        } else if (scale == 3 || scale == 6) {
            __m128i a, b, c;
            thirds(v, &a, &b, &c);
            if (scale == 3) {
                _mm_storeu_si128(o, a);
                _mm_storeu_si128(o + 1, b);
                _mm_storeu_si128(o + 2, c);
            } else {
                _mm_storeu_si128(o, _mm_unpacklo_epi16(a, a));
                _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(a, a));
                _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(b, b));
                _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(b, b));
                _mm_storeu_si128(o + 4, _mm_unpacklo_epi16(c, c));
                _mm_storeu_si128(o + 5, _mm_unpackhi_epi16(c, c));
            }
        } else {
            // 5x: each pixel as eight at the start of its block, left to
            // right, so that the next block's store mends what one runs over;
            // the row's last pixel, which has no next block, one by one.
            alignas(16) Uint16 pixels[8];
            _mm_store_si128((__m128i *)pixels, v);
            for (int k = 0; k < 8; k++) {
                Uint16 *block = to + (i + k) * scale;
                if (i + k == w - 1) {
                    for (int j = 0; j < scale; j++)
                        block[j] = pixels[k];
                } else {
                    _mm_storeu_si128((__m128i *)block, _mm_set1_epi16((short)pixels[k]));
                }
            }
        }
        if (i == last)
            break;
    }
}

// 16-bit windows at 2x and 3x: each block of eight game pixels widened once and
// stored straight into every window row it covers.

// Eight game pixels from in into 16 window pixels on each of two rows.
static inline void block_by_2(const Uint16 *in, Uint16 *top, Uint16 *bottom)
{
    __m128i v = _mm_loadu_si128((const __m128i *)in);
    __m128i left = _mm_unpacklo_epi16(v, v);
    __m128i right = _mm_unpackhi_epi16(v, v);
    _mm_storeu_si128((__m128i *)top, left);
    _mm_storeu_si128((__m128i *)(top + 8), right);
    _mm_storeu_si128((__m128i *)bottom, left);
    _mm_storeu_si128((__m128i *)(bottom + 8), right);
}

// Eight game pixels from in into 24 window pixels on each of three rows: the
// thirds above, stored into each row.
static inline void block_by_3(const Uint16 *in, Uint16 *first, Uint16 *second, Uint16 *third)
{
    __m128i a, b, c;
    thirds(_mm_loadu_si128((const __m128i *)in), &a, &b, &c);
    _mm_storeu_si128((__m128i *)first, a);
    _mm_storeu_si128((__m128i *)(first + 8), b);
    _mm_storeu_si128((__m128i *)(first + 16), c);
    _mm_storeu_si128((__m128i *)second, a);
    _mm_storeu_si128((__m128i *)(second + 8), b);
    _mm_storeu_si128((__m128i *)(second + 16), c);
    _mm_storeu_si128((__m128i *)third, a);
    _mm_storeu_si128((__m128i *)(third + 8), b);
    _mm_storeu_si128((__m128i *)(third + 16), c);
}

// Rows narrower than a block go the plain way; in wider ones the last few pixels
// are done as the last eight again (the same values twice).
static void copy16_by2_sse2(const Uint8 *in_row, int in_pitch, int w, int h, Uint8 *out_row, int out_pitch)
{
    if (w < 8) {
        copy16_by2(in_row, in_pitch, w, h, out_row, out_pitch);
        return;
    }
    const int last = w - 8;
    for (int row = 0; row < h; row++, in_row += in_pitch, out_row += 2 * out_pitch) {
        const Uint16 *in = (const Uint16 *)in_row;
        Uint16 *top = (Uint16 *)out_row;
        Uint16 *bottom = (Uint16 *)(out_row + out_pitch);
        int i = 0;
        for (; i <= last; i += 8)
            block_by_2(in + i, top + 2 * i, bottom + 2 * i);
        if (i < w)
            block_by_2(in + last, top + 2 * last, bottom + 2 * last);
    }
}

static void copy16_by3_sse2(const Uint8 *in_row, int in_pitch, int w, int h, Uint8 *out_row, int out_pitch)
{
    if (w < 8) {
        copy16_by3(in_row, in_pitch, w, h, out_row, out_pitch);
        return;
    }
    const int last = w - 8;
    for (int row = 0; row < h; row++, in_row += in_pitch, out_row += 3 * out_pitch) {
        const Uint16 *in = (const Uint16 *)in_row;
        Uint16 *first = (Uint16 *)out_row;
        Uint16 *second = (Uint16 *)(out_row + out_pitch);
        Uint16 *third = (Uint16 *)(out_row + 2 * out_pitch);
        int i = 0;
        for (; i <= last; i += 8)
            block_by_3(in + i, first + 3 * i, second + 3 * i, third + 3 * i);
        if (i < w)
            block_by_3(in + last, first + 3 * last, second + 3 * last, third + 3 * last);
    }
}
#endif

// ---------------------------------------------------------------- AVX2

#ifdef HAVE_AVX2_PATH
// Eight 32-bit pixels, each S times, at out (8 * S pixels).
template <int S> __attribute__((target("avx2"))) static inline void store8(__m256i a, Uint32 *out)
{
    if (S == 1) {
        _mm256_storeu_si256((__m256i *)out, a);
    } else if (S == 2) {
        _mm256_storeu_si256((__m256i *)out, _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3)));
        _mm256_storeu_si256((__m256i *)(out + 8),
                            _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7)));
    } else if (S == 3) {
        _mm256_storeu_si256((__m256i *)out, _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 0, 0, 1, 1, 1, 2, 2)));
        _mm256_storeu_si256((__m256i *)(out + 8),
                            _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(2, 3, 3, 3, 4, 4, 4, 5)));
        _mm256_storeu_si256((__m256i *)(out + 16),
                            _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(5, 5, 6, 6, 6, 7, 7, 7)));
    } else {
        store4<S>(_mm256_castsi256_si128(a), out);
        store4<S>(_mm256_extracti128_si256(a, 1), out + 4 * S);
    }
}

// Sixteen 5-6-5 pixels as the window's 32-bit pixels, eight in each of first, second.
template <int K> __attribute__((target("avx2"))) static inline void widen16(__m256i v, __m256i *first, __m256i *second)
{
    __m256i r, g, b;
    if (K & KIND_REPEAT) {
        r = _mm256_srli_epi16(v, 11);
        g = _mm256_and_si256(_mm256_srli_epi16(v, 5), _mm256_set1_epi16(63));
        b = _mm256_and_si256(v, _mm256_set1_epi16(31));
        r = _mm256_or_si256(_mm256_slli_epi16(r, 3), _mm256_srli_epi16(r, 2));
        g = _mm256_slli_epi16(_mm256_or_si256(_mm256_slli_epi16(g, 2), _mm256_srli_epi16(g, 4)), 8);
        b = _mm256_or_si256(_mm256_slli_epi16(b, 3), _mm256_srli_epi16(b, 2));
    } else {
        r = _mm256_and_si256(_mm256_srli_epi16(v, 8), _mm256_set1_epi16(0xF8));
        g = _mm256_and_si256(_mm256_slli_epi16(v, 5), _mm256_set1_epi16((short)0xFC00));
        b = _mm256_and_si256(_mm256_slli_epi16(v, 3), _mm256_set1_epi16(0xF8));
    }
    __m256i low = _mm256_or_si256((K & KIND_RED_LOW) ? r : b, g);
    __m256i high = (K & KIND_RED_LOW) ? b : r;
    // The unpacks work within each 128-bit half: pixels 0-3 | 8-11 and 4-7 | 12-15.
    __m256i lo = _mm256_unpacklo_epi16(low, high), hi = _mm256_unpackhi_epi16(low, high);
    *first = _mm256_permute2x128_si256(lo, hi, 0x20);
    *second = _mm256_permute2x128_si256(lo, hi, 0x31);
}

// 1x rows narrower than sixteen pixels, most of a game frame's rectangles: one
// masked load of the whole pairs of pixels and two masked stores a row, the odd
// last pixel (whose pair would reach past the row) by the tables.
template <int K>
__attribute__((target("avx2"))) static void narrow_avx2(const Uint8 *in, int in_pitch, int w, int h, Uint8 *out,
                                                        int out_pitch)
{
    const __m256i place = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i pairs = _mm256_cmpgt_epi32(_mm256_set1_epi32(w / 2), place);
    const __m256i first_eight = _mm256_cmpgt_epi32(_mm256_set1_epi32(w), place);
    const __m256i second_eight = _mm256_cmpgt_epi32(_mm256_set1_epi32(w - 8), place);
    const int odd = w & 1;
    for (int y = 0; y < h; y++, in += in_pitch, out += out_pitch) {
        __m256i first, second;
        widen16<K>(_mm256_maskload_epi32((const int *)in, pairs), &first, &second);
        _mm256_maskstore_epi32((int *)out, first_eight, first);
        _mm256_maskstore_epi32((int *)out + 8, second_eight, second);
        if (odd)
            ((Uint32 *)out)[w - 1] = window_pixel(((const Uint16 *)in)[w - 1]);
    }
}

template <int S, int K>
__attribute__((target("avx2"))) static void rect32_avx2(const Uint8 *in, int in_pitch, int w, int h, Uint8 *out,
                                                        int out_pitch)
{
    if (w < 16) {
        if (S == 1)
            narrow_avx2<K>(in, in_pitch, w, h, out, out_pitch);
        else
            rect32_sse2<S, K>(in, in_pitch, w, h, out, out_pitch);
        return;
    }
    const int last = w - 16;
    const size_t bytes = (size_t)w * S * 4;
    for (int y = 0; y < h; y++, in += in_pitch, out += S * out_pitch) {
        const Uint16 *from = (const Uint16 *)in;
        Uint32 *to = (Uint32 *)out;
        for (int i = 0;; i += 16) {
            if (i > last)
                i = last;
            __m256i first, second;
            widen16<K>(_mm256_loadu_si256((const __m256i *)(from + i)), &first, &second);
            store8<S>(first, to + i * S);
            store8<S>(second, to + (i + 8) * S);
            if (i == last)
                break;
        }
        for (int k = 1; k < S; k++)
            memcpy(out + k * out_pitch, out, bytes);
    }
}

// 5-6-5 windows at 5x: eight pixels into forty by five byte shuffles (pixel
// (8j + k) / 5 at place k of the j-th eight).
__attribute__((target("avx2"))) static void row16_by5_avx2(const Uint16 *in, int w, int scale, Uint8 *out)
{
    if (w < 8) {
        row16_sse2(in, w, scale, out);
        return;
    }
    alignas(16) static const Uint8 picks[5][16] = {
        {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3},     {2, 3, 2, 3, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 6, 7},
        {6, 7, 6, 7, 6, 7, 6, 7, 8, 9, 8, 9, 8, 9, 8, 9},     {8, 9, 10, 11, 10, 11, 10, 11, 10, 11, 10, 11, 12, 13, 12, 13},
        {12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15, 14, 15},
    };
    const __m128i p0 = _mm_load_si128((const __m128i *)picks[0]), p1 = _mm_load_si128((const __m128i *)picks[1]),
                  p2 = _mm_load_si128((const __m128i *)picks[2]), p3 = _mm_load_si128((const __m128i *)picks[3]),
                  p4 = _mm_load_si128((const __m128i *)picks[4]);
    Uint16 *to = (Uint16 *)out;
    const int last = w - 8;
    for (int i = 0;; i += 8) {
        if (i > last)
            i = last;
        __m128i v = _mm_loadu_si128((const __m128i *)(in + i));
        __m128i *o = (__m128i *)(to + i * 5);
        _mm_storeu_si128(o, _mm_shuffle_epi8(v, p0));
        _mm_storeu_si128(o + 1, _mm_shuffle_epi8(v, p1));
        _mm_storeu_si128(o + 2, _mm_shuffle_epi8(v, p2));
        _mm_storeu_si128(o + 3, _mm_shuffle_epi8(v, p3));
        _mm_storeu_si128(o + 4, _mm_shuffle_epi8(v, p4));
        if (i == last)
            break;
    }
}

// 16-bit windows at 2x: sixteen game pixels into 32 window pixels on each of two
// rows, the quarters put in the order that the per-lane unpacks need, 0 2 1 3.
__attribute__((target("avx2"))) static inline void block16_by_2(const Uint16 *in, Uint16 *top, Uint16 *bottom)
{
    __m256i v = _mm256_permute4x64_epi64(_mm256_loadu_si256((const __m256i *)in), _MM_SHUFFLE(3, 1, 2, 0));
    __m256i left = _mm256_unpacklo_epi16(v, v);
    __m256i right = _mm256_unpackhi_epi16(v, v);
    _mm256_storeu_si256((__m256i *)top, left);
    _mm256_storeu_si256((__m256i *)(top + 16), right);
    _mm256_storeu_si256((__m256i *)bottom, left);
    _mm256_storeu_si256((__m256i *)(bottom + 16), right);
}

__attribute__((target("avx2"))) static void copy16_by2_avx2(const Uint8 *in_row, int in_pitch, int w, int h,
                                                            Uint8 *out_row, int out_pitch)
{
    if (w < 16) {
        copy16_by2_sse2(in_row, in_pitch, w, h, out_row, out_pitch);
        return;
    }
    const int last = w - 16;
    for (int row = 0; row < h; row++, in_row += in_pitch, out_row += 2 * out_pitch) {
        const Uint16 *in = (const Uint16 *)in_row;
        Uint16 *top = (Uint16 *)out_row;
        Uint16 *bottom = (Uint16 *)(out_row + out_pitch);
        int i = 0;
        for (; i <= last; i += 16)
            block16_by_2(in + i, top + 2 * i, bottom + 2 * i);
        // The last few pixels as the last sixteen again: the same values twice.
        if (i < w)
            block16_by_2(in + last, top + 2 * last, bottom + 2 * last);
    }
}

#endif

// ---------------------------------------------------------------- NEON

#ifdef HAVE_NEON_PATH
static void row_neon(const Uint16 *in, int w, int scale, Uint8 *out)
{
    if (w < 8) {
        row_plain(in, w, scale, out);
        return;
    }
    const uint16x8_t low5 = vdupq_n_u16(31), low6 = vdupq_n_u16(63);
    const uint16x8_t keep5 = vdupq_n_u16(fmt.repeat ? 7 : 0), keep6 = vdupq_n_u16(fmt.repeat ? 3 : 0);
    const int last = w - 8;
    Uint32 pixels[8];
    for (int i = 0;; i += 8) {
        if (i > last)
            i = last;
        uint16x8_t v = vld1q_u16(in + i);
        uint16x8_t r = vshrq_n_u16(v, 11);
        uint16x8_t g = vandq_u16(vshrq_n_u16(v, 5), low6);
        uint16x8_t b = vandq_u16(v, low5);
        r = vorrq_u16(vshlq_n_u16(r, 3), vandq_u16(vshrq_n_u16(r, 2), keep5));
        g = vorrq_u16(vshlq_n_u16(g, 2), vandq_u16(vshrq_n_u16(g, 4), keep6));
        b = vorrq_u16(vshlq_n_u16(b, 3), vandq_u16(vshrq_n_u16(b, 2), keep5));
        uint16x8_t low = vorrq_u16(fmt.red_low ? r : b, vshlq_n_u16(g, 8));
        uint16x8_t high = fmt.red_low ? b : r;
        uint16x8x2_t both = vzipq_u16(low, high);
        if (fmt.bytes == 4 && scale == 1) {
            vst1q_u16((uint16_t *)(out + i * 4), both.val[0]);
            vst1q_u16((uint16_t *)(out + i * 4 + 16), both.val[1]);
        } else {
            vst1q_u32(pixels, vreinterpretq_u32_u16(both.val[0]));
            vst1q_u32(pixels + 4, vreinterpretq_u32_u16(both.val[1]));
            spread_pixels(pixels, 8, scale, out + i * scale * fmt.bytes);
        }
        if (i == last)
            break;
    }
}
#endif

// ---------------------------------------------------------------- the table

// The copiers of one row function, by scale (index 0 unused).
#define ROWS_BY_SCALE(row) \
    {nullptr, rect_by_rows<1, row>, rect_by_rows<2, row>, rect_by_rows<3, row>, \
     rect_by_rows<4, row>, rect_by_rows<5, row>, rect_by_rows<6, row>}
// The rectangle loops of a kind, by scale.
#define RECTS_BY_SCALE(f, K) {nullptr, f<1, K>, f<2, K>, f<3, K>, f<4, K>, f<5, K>, f<6, K>}
#define NONE {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}

typedef Copier ByScale[COPY_MAX_SCALE + 1];
static_assert(COPY_MAX_SCALE == 6, "the table's rows hold scales 1 to 6");

static const ByScale plain_copiers[COPY_FORMATS] = {
    {nullptr, copy16_by1, copy16_by2, copy16_by3, copy16_by<4>, copy16_by<5>, copy16_by<6>},
    ROWS_BY_SCALE(row_plain), ROWS_BY_SCALE(row_plain), ROWS_BY_SCALE(row_plain), ROWS_BY_SCALE(row_plain),
    ROWS_BY_SCALE(row_plain), ROWS_BY_SCALE(row_plain), ROWS_BY_SCALE(row_plain), ROWS_BY_SCALE(row_plain),
    ROWS_BY_SCALE(row_plain),
    ROWS_BY_SCALE(row_exact),
};

#ifdef HAVE_SSE2_PATH
static const ByScale sse2_copiers[COPY_FORMATS] = {
    {nullptr, nullptr, copy16_by2_sse2, copy16_by3_sse2, rect_by_rows<4, row16_sse2>, rect_by_rows<5, row16_sse2>,
     rect_by_rows<6, row16_sse2>},
    ROWS_BY_SCALE(row24_sse2<0>), ROWS_BY_SCALE(row24_sse2<KIND_RED_LOW>), ROWS_BY_SCALE(row24_sse2<KIND_REPEAT>),
    ROWS_BY_SCALE(row24_sse2<KIND_RED_LOW | KIND_REPEAT>),
    RECTS_BY_SCALE(rect32_sse2, 0), RECTS_BY_SCALE(rect32_sse2, KIND_RED_LOW), RECTS_BY_SCALE(rect32_sse2, KIND_REPEAT),
    RECTS_BY_SCALE(rect32_sse2, KIND_RED_LOW | KIND_REPEAT),
    NONE,
    NONE,
};
#endif

#ifdef HAVE_AVX2_PATH
static const ByScale avx2_copiers[COPY_FORMATS] = {
    {nullptr, nullptr, copy16_by2_avx2, nullptr, nullptr, rect_by_rows<5, row16_by5_avx2>, nullptr},
    NONE, NONE, NONE, NONE,
    RECTS_BY_SCALE(rect32_avx2, 0), RECTS_BY_SCALE(rect32_avx2, KIND_RED_LOW), RECTS_BY_SCALE(rect32_avx2, KIND_REPEAT),
    RECTS_BY_SCALE(rect32_avx2, KIND_RED_LOW | KIND_REPEAT),
    NONE,
    NONE,
};
#endif

#ifdef HAVE_NEON_PATH
static const ByScale neon_copiers[COPY_FORMATS] = {
    NONE,
    ROWS_BY_SCALE(row_neon), ROWS_BY_SCALE(row_neon), ROWS_BY_SCALE(row_neon), ROWS_BY_SCALE(row_neon),
    ROWS_BY_SCALE(row_neon), ROWS_BY_SCALE(row_neon), ROWS_BY_SCALE(row_neon), ROWS_BY_SCALE(row_neon),
    NONE,
    NONE,
};
#endif

#undef ROWS_BY_SCALE
#undef RECTS_BY_SCALE
#undef NONE

// By path; null for a path this build has not.
static const ByScale *const copy_table[PATH_COUNT] = {
    plain_copiers,
#ifdef HAVE_SSE2_PATH
    sse2_copiers,
#else
    nullptr,
#endif
#ifdef HAVE_AVX2_PATH
    avx2_copiers,
#else
    nullptr,
#endif
#ifdef HAVE_NEON_PATH
    neon_copiers,
#else
    nullptr,
#endif
};

// The path that serves where path has no copier of its own.
static const int path_below[PATH_COUNT] = {PATH_PLAIN, PATH_PLAIN, PATH_SSE2, PATH_PLAIN};

Copier copier_entry(int path, int format, int scale)
{
    if (path < 0 || path >= PATH_COUNT || format < 0 || format >= COPY_FORMATS || scale < 1 ||
        scale > COPY_MAX_SCALE || copy_table[path] == nullptr)
        return nullptr;
    return copy_table[path][format][scale];
}

// ---------------------------------------------------------------- the choice

static int chosen_path = -1;  // -1 until the first choice: the best path
static int format_in_use = COPY_16;
static int scale_in_use = 1;
static Copier in_use = nullptr;
static int widening_forced = WIDEN_ASK_SDL;

int copy_path_available(int path)
{
    if (path < 0 || path >= PATH_COUNT || copy_table[path] == nullptr)
        return 0;
#ifdef HAVE_AVX2_PATH
    // The one question of the processor: every other path is the build's.
    if (path == PATH_AVX2)
        return __builtin_cpu_supports("avx2") ? 1 : 0;
#endif
    return 1;
}

static int best_path()
{
    for (int path : {PATH_AVX2, PATH_NEON, PATH_SSE2})
        if (copy_path_available(path))
            return path;
    return PATH_PLAIN;
}

int copy_path()
{
    if (chosen_path < 0)
        chosen_path = best_path();
    return chosen_path;
}

static void choose_copier()
{
    int path = copy_path();
    in_use = copier_entry(path, format_in_use, scale_in_use);
    while (in_use == nullptr && path != PATH_PLAIN) {
        path = path_below[path];
        in_use = copier_entry(path, format_in_use, scale_in_use);
    }
}

int force_copy_path(int path)
{
    if (path >= PATH_COUNT || (path >= 0 && !copy_path_available(path)))
        return 0;
    chosen_path = path < 0 ? best_path() : path;
    choose_copier();
    return 1;
}

void force_widening(int widening)
{
    widening_forced = widening;
}

int copy_format()
{
    return format_in_use;
}

Copier copier_in_use()
{
    if (in_use == nullptr)
        choose_copier();
    return in_use;
}

void set_copy_scale(int scale)
{
    scale_in_use = scale < 1 ? 1 : scale > COPY_MAX_SCALE ? COPY_MAX_SCALE : scale;
    choose_copier();
}

void copy_rect(const Uint8 *in, int in_pitch, int w, int h, Uint8 *out, int out_pitch)
{
    copier_in_use()(in, in_pitch, w, h, out, out_pitch);
}

// ---------------------------------------------------------------- the format

// Fills exact_table with SDL's conversion into format; 0 when SDL cannot make the surfaces.
static int ask_sdl(const SDL_PixelFormat *format)
{
    SDL_Surface *from = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface *to = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, format->BitsPerPixel, format->Rmask,
                                           format->Gmask, format->Bmask, 0);
    int done = from != nullptr && to != nullptr;
    if (done) {
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++)
                ((Uint16 *)((Uint8 *)from->pixels + y * from->pitch))[x] = (Uint16)(y * 256 + x);
        done = SDL_BlitSurface(from, nullptr, to, nullptr) == 0;
        for (int i = 0; done && i < 65536; i++) {
            Uint32 v = 0;
            memcpy(&v, (Uint8 *)to->pixels + (i / 256) * to->pitch + (i % 256) * to->format->BytesPerPixel,
                   to->format->BytesPerPixel);
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
            v >>= 8 * (4 - to->format->BytesPerPixel);
#endif
            exact_table[i] = v;
        }
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return done;
}

// 1 when widened_pixel, with fmt.repeat as it is, gives SDL's conversion of every value.
static int widening_matches_sdl()
{
    for (int i = 0; i < 65536; i++)
        if (widened_pixel((Uint16)i) != exact_table[i])
            return 0;
    return 1;
}

int set_copy_format(const SDL_PixelFormat *format)
{
    if (format->BytesPerPixel < 2 || format->BytesPerPixel > 4 || format->palette != nullptr ||
        format->Rloss > 7 || format->Gloss > 7 || format->Bloss > 7)
        return 0;
    fmt.bytes = format->BytesPerPixel;
    fmt.r_shift = format->Rshift;
    fmt.g_shift = format->Gshift;
    fmt.b_shift = format->Bshift;
    fmt.r_loss = format->Rloss;
    fmt.g_loss = format->Gloss;
    fmt.b_loss = format->Bloss;
    fmt.repeat = 0;
    fmt.red_low = fmt.r_shift == 0;
    if (fmt.bytes == 2) {
        // The picture takes a 16-bit window's own format: nothing to convert.
        format_in_use = COPY_16;
        choose_copier();
        return 1;
    }
    const int wide = fmt.r_loss + fmt.g_loss + fmt.b_loss == 0 && fmt.g_shift == 8 &&
                     ((fmt.r_shift == 16 && fmt.b_shift == 0) || (fmt.r_shift == 0 && fmt.b_shift == 16));
    // Which widening this SDL does is asked of SDL itself: shifted up, or with the
    // top bits repeated, or else its own table.
    int by_sdl = 0;
    if (widening_forced == WIDEN_REPEAT) {
        fmt.repeat = 1;
    } else if (widening_forced == WIDEN_SDL_TABLE) {
        by_sdl = ask_sdl(format);
    } else if (widening_forced == WIDEN_ASK_SDL && ask_sdl(format) && !widening_matches_sdl()) {
        fmt.repeat = 1;
        if (!widening_matches_sdl()) {
            fmt.repeat = 0;
            by_sdl = 1;
        }
    }
    for (int i = 0; i < 256; i++) {
        from_high_byte[i] = widened_pixel((Uint16)(i << 8));
        from_low_byte[i] = widened_pixel((Uint16)i);
    }
    if (by_sdl)
        format_in_use = COPY_BY_SDL_TABLE;
    else if (!wide)
        format_in_use = COPY_BY_TABLES;
    else
        format_in_use = (fmt.bytes == 4 ? COPY_32_RED_HIGH : COPY_24_RED_HIGH) + (fmt.red_low ? 1 : 0) +
                        (fmt.repeat ? 2 : 0);
    choose_copier();
    return 1;
}
