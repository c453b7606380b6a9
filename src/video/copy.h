// The copy of the game's 5-6-5 picture into the window: each pushed rectangle
// becomes blocks of scale x scale window pixels, converted on the way where the
// window has another format. One table holds every copier, by path (plain, SSE2,
// AVX2, NEON), window format and scale; the window chooses from it whenever its
// format or its scale changes, taking the best path the processor has. Tests
// force each entry in turn.
#pragma once
#include <SDL.h>

enum { COPY_MAX_SCALE = 6 };

// The paths, worst to best on a machine that has them all.
enum CopyPath { PATH_PLAIN, PATH_SSE2, PATH_AVX2, PATH_NEON, PATH_COUNT };
// "plain", "SSE2", "AVX2", "NEON", by CopyPath.
extern const char *const copy_path_names[PATH_COUNT];

// The window formats the table tells apart. A 16-bit window holds the picture's
// own format: its pixels are only repeated. 24 and 32 bits with 8-bit channels
// at whole bytes (red high, as SDL's 0xFF0000, or red low) convert in the wide
// paths, the 5 and 6 bits widened by shifting or with their top bits repeated,
// as this SDL converts them; any other format goes by two byte tables, and one
// that this SDL widens by neither rule by SDL's own table of all 65536 values.
enum CopyFormat {
    COPY_16,
    COPY_24_RED_HIGH, COPY_24_RED_LOW, COPY_24_RED_HIGH_REPEAT, COPY_24_RED_LOW_REPEAT,
    COPY_32_RED_HIGH, COPY_32_RED_LOW, COPY_32_RED_HIGH_REPEAT, COPY_32_RED_LOW_REPEAT,
    COPY_BY_TABLES,
    COPY_BY_SDL_TABLE,
    COPY_FORMATS
};
extern const char *const copy_format_names[COPY_FORMATS];

// Copies a rectangle of w x h picture pixels (rows in_pitch bytes apart) into
// the window at out (rows out_pitch apart), each pixel a block of scale x scale.
typedef void (*Copier)(const Uint8 *in, int in_pitch, int w, int h, Uint8 *out, int out_pitch);

// 1 when this build and this processor have the path.
int copy_path_available(int path);
// The best path from now on is path (-1: the best the processor has); 0, and
// nothing changes, when the path is not available.
int force_copy_path(int path);
// The path in use.
int copy_path();

// Makes format the window's (16-bit: the picture's own); 0 when no copier writes
// it (a palette, channels of more than 8 bits).
int set_copy_format(const SDL_PixelFormat *format);
// Makes scale (1..COPY_MAX_SCALE) the window's.
void set_copy_scale(int scale);
// Copies with the copier chosen for the window's format and scale.
void copy_rect(const Uint8 *in, int in_pitch, int w, int h, Uint8 *out, int out_pitch);

// --- For the tests, which reach every entry through these ---
// How 5 and 6 bits widen into 8 in the next set_copy_format of 24 or 32 bits:
// as this SDL converts them (WIDEN_ASK_SDL, the default), or as told.
enum Widening { WIDEN_ASK_SDL = -1, WIDEN_SHIFT, WIDEN_REPEAT, WIDEN_SDL_TABLE };
void force_widening(int widening);
// The window's format as the table tells it apart, a CopyFormat.
int copy_format();
// The table's entry: null where the path has no copier of its own for that
// format and scale and the next path down serves (AVX2 falls to SSE2, SSE2 and
// NEON to plain; plain serves everything).
Copier copier_entry(int path, int format, int scale);
// The copier copy_rect uses.
Copier copier_in_use();
