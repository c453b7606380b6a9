// The high score screen's lettering as a player reads it: the real screen sprays
// its three texts onto the wall, and each must stand out from the bricks around
// it by the contrast asked of text (4.5:1), its letter pixels' median colour
// against the median of the wall within 8 pixels.
#include <SDL.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>
#include "frame/asset_paths.h"
#include "frame/assets.h"
#include "frame/buttons.h"
#include "frame/display.h"
#include "harness.h"
#include "highscore/highscorescreen.h"

namespace {

Uint16 pixel16(SDL_Surface *s, int px, int py)
{
    return ((const Uint16 *)((const Uint8 *)s->pixels + py * s->pitch))[px];
}

// Relative luminance of a display pixel, as contrast ratios are defined on it.
double luminance(SDL_Surface *s, Uint16 v)
{
    Uint8 c[3];
    SDL_GetRGB(v, s->format, &c[0], &c[1], &c[2]);
    double lin[3];
    for (int i = 0; i < 3; i++) {
        double x = c[i] / 255.0;
        lin[i] = x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

struct Contrast {
    double paint, wall, ratio;
    int pixels;
};

// The contrast of the letter pixels of one paint within columns [x0, x1) against
// the unpainted wall within 8 pixels of them.
Contrast measure(const std::vector<int> &paint_of, int paint, int x0, int x1)
{
    SDL_Surface *bg = images[IMG_BACKGROUND];
    std::vector<double> letters, wall;
    std::vector<char> near(640 * 480, 0);
    for (int py = 0; py < 480; py++)
        for (int px = x0; px < x1; px++)
            if (paint_of[py * 640 + px] == paint) {
                letters.push_back(luminance(screen, pixel16(screen, px, py)));
                for (int y = std::max(0, py - 8); y <= std::min(479, py + 8); y++)
                    for (int x = std::max(0, px - 8); x <= std::min(639, px + 8); x++)
                        near[y * 640 + x] = 1;
            }
    for (int py = 0; py < 480; py++)
        for (int px = 0; px < 640; px++)
            if (near[py * 640 + px] && paint_of[py * 640 + px] < 0 &&
                pixel16(screen, px, py) == pixel16(bg, px, py))
                wall.push_back(luminance(bg, pixel16(bg, px, py)));
    Contrast c;
    c.paint = median(letters);
    c.wall = median(wall);
    c.ratio = (std::max(c.paint, c.wall) + 0.05) / (std::min(c.paint, c.wall) + 0.05);
    c.pixels = (int)letters.size();
    return c;
}

class Lettering : public HarnessTest {
protected:
    void SetUp() override
    {
        HarnessTest::SetUp();
        unlink("highscore.dat");
    }
    void TearDown() override { unlink("highscore.dat"); }
};

// Heading, holder and score each at 4.5:1 or more as a whole, and every letter
// at 3:1 or more (large lettering's level) on whatever bricks it lands.
TEST_F(Lettering, EachTextReadsOnTheWall)
{
    // The default best: "HIGH SCORE", "CAPTAIN FUSE" and "500".
    struct Text { const char *text; int paint, scale; };
    const Text texts[] = {
        {"HIGH SCORE", IMG_SPRAY_CYAN, 5},
        {"CAPTAIN FUSE", IMG_SPRAY_BLACK, 7},
        {"500", IMG_SPRAY_BLUE, 7},
    };
    std::set<Uint16> colours[3];
    for (int t = 0; t < 3; t++)
        colours[t] = image_colours(images[texts[t].paint]);
    // Hurried, and left once the bomber has risen.
    push_button(BUTTON_DOWN, 1);
    int frames = 0;
    harness_set_delay_hook([&frames](Uint32 ms) {
        if (ms == 33 && ++frames == 70)
            push_button(BUTTON_R, 1);
    });
    highscorescreen();
    harness_set_delay_hook(nullptr);
    look("lettering.png");

    // Which paint each changed pixel of the wall came from (-1: none).
    SDL_Surface *bg = images[IMG_BACKGROUND];
    SDL_LockSurface(bg);
    SDL_LockSurface(screen);
    std::vector<int> paint_of(640 * 480, -1);
    for (int py = 0; py < 480; py++)
        for (int px = 0; px < 640; px++) {
            Uint16 v = pixel16(screen, px, py);
            if (v == pixel16(bg, px, py) || (px >= 500 && px < 532 && py < 132))
                continue;   // the wall as it was, or the bomber's column
            for (int t = 0; t < 3; t++)
                if (colours[t].count(v))
                    paint_of[py * 640 + px] = t;
        }
    for (int t = 0; t < 3; t++) {
        SCOPED_TRACE(texts[t].text);
        Contrast whole = measure(paint_of, t, 0, 640);
        int n = (int)strlen(texts[t].text), cell = 6 * texts[t].scale, left = (640 - n * cell) / 2;
        double lowest = 100;
        for (int i = 0; i < n; i++)
            if (texts[t].text[i] != ' ')
                lowest = std::min(lowest, measure(paint_of, t, left + i * cell, left + (i + 1) * cell).ratio);
        printf("   %s: paint %.4f, wall %.3f, %.1f:1 as a whole, %.1f:1 for its weakest letter (%d pixels)\n",
               texts[t].text, whole.paint, whole.wall, whole.ratio, lowest, whole.pixels);
        EXPECT_GT(whole.pixels, 500);
        EXPECT_LT(whole.paint, whole.wall) << "dark paint on the wall";
        EXPECT_GE(whole.ratio, 4.5);
        EXPECT_GE(lowest, 3.0) << "the weakest letter";
    }
    SDL_UnlockSurface(screen);
    SDL_UnlockSurface(bg);
}

}  // namespace
