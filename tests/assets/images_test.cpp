// The game's pictures as files: sizes, colour-key transparency and the screen geometry
// they have to fit. Reads the committed files under data/ with SDL_image.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <cstring>
#include <set>
#include <string>
#include "frame/asset_paths.h"

namespace {

// An image as plain 0xRRGGBB pixels.
struct Picture {
    int w = 0, h = 0;
    std::vector<Uint32> px;
    Uint32 at(int x, int y) const { return px[y * w + x]; }
};

const Uint32 WHITE = 0xffffff;

Picture load(const char *path)
{
    Picture p;
    std::string file = std::string(FIZZWICK_SOURCE_DIR) + "/" + path;
    SDL_Surface *s = IMG_Load(file.c_str());
    if (!s) {
        ADD_FAILURE() << "cannot load " << path << ": " << IMG_GetError();
        return p;
    }
    SDL_Surface *rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, s->w, s->h, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_SetAlpha(s, 0, 255);
    SDL_BlitSurface(s, nullptr, rgb, nullptr);
    p.w = s->w;
    p.h = s->h;
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++)
            p.px.push_back(((Uint32 *)((Uint8 *)rgb->pixels + y * rgb->pitch))[x] & 0xffffff);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(s);
    return p;
}

Picture image(int index) { return load(image_names[index]); }

bool near_white(Uint32 c)
{
    return c != WHITE && (c >> 16 & 0xff) >= 240 && (c >> 8 & 0xff) >= 240 && (c & 0xff) >= 240;
}

// Images shown on an opaque ground: the backdrop and everything of the black menu screens.
bool opaque_image(int i)
{
    return i == IMG_BACKGROUND || i == IMG_LOADING || i == IMG_BAR || i == IMG_HIGHSCORE_TITLE ||
           (i >= IMG_TITLE && i <= IMG_OPT_OK_OFF);
}

struct FixedSize { int first, last, w, h; };
const FixedSize fixed_sizes[] = {
    {IMG_BACKGROUND, IMG_BACKGROUND, 640, 480},
    {IMG_BUCKET1, IMG_BUCKET3_RED, 64, 32},
    {IMG_SMALL_BUCKET1, IMG_SMALL_BUCKET3_RED, 32, 32},
    {IMG_BOMB0, IMG_EXPLOSION2, 32, 32},
    {IMG_BOMBER_SAD, IMG_BOMBER_AMAZED, 32, 64},
    {IMG_DROP_UP, IMG_DROP_LEFT_UP, 8, 8},
    {IMG_NUMBER_0, IMG_NUMBER_9_RED, 32, 32},
};

} // namespace

TEST(Images, EveryTableEntryLoadsAtItsSize)
{
    for (int i = 0; i < IMG_COUNT; i++) {
        SCOPED_TRACE(image_names[i]);
        Picture p = image(i);
        ASSERT_GT(p.w, 0);
        for (const FixedSize &f : fixed_sizes)
            if (i >= f.first && i <= f.last) {
                EXPECT_EQ(p.w, f.w);
                EXPECT_EQ(p.h, f.h);
            }
    }
    Picture icon = load(icon_name);
    EXPECT_EQ(icon.w, 32);
    EXPECT_EQ(icon.h, 32);
    for (int i = IMG_SPRAY_CYAN; i <= IMG_SPRAY_BLUE; i++) {
        Picture p = image(i);
        EXPECT_GT(p.w, 4);
        EXPECT_GT(p.h, 4);
    }
}

TEST(Images, SpritesHaveNoPaleFringeAgainstTransparency)
{
    for (int i = 0; i < IMG_COUNT; i++) {
        if (i == IMG_BACKGROUND)
            continue;
        SCOPED_TRACE(image_names[i]);
        Picture p = image(i);
        int fringe = 0;
        for (int y = 0; y < p.h; y++)
            for (int x = 0; x < p.w; x++) {
                if (!near_white(p.at(x, y)))
                    continue;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < p.w && ny < p.h && p.at(nx, ny) == WHITE)
                            fringe++;
                    }
            }
        EXPECT_EQ(fringe, 0);
    }
}

TEST(Images, OpaquePicturesHoldNoTransparentWhite)
{
    // White is the colour key: a white pixel in the backdrop or on a menu plate would
    // let whatever was on the screen show through.
    for (int i = 0; i < IMG_COUNT; i++) {
        if (!opaque_image(i))
            continue;
        SCOPED_TRACE(image_names[i]);
        Picture p = image(i);
        int white = 0;
        for (Uint32 c : p.px)
            white += c == WHITE;
        EXPECT_EQ(white, 0);
    }
    Picture icon = load(icon_name);
    for (Uint32 c : icon.px)
        ASSERT_NE(c, WHITE) << "the window icon is shown without a colour key";
}

TEST(Images, NoVisiblePixelBecomesTheColourKeyAt16Bits)
{
    // The display keeps 5-6-5 bits, so a nearly white pixel such as (250, 253, 250)
    // lands on the same 0xFFFF as white and vanishes with the colour key.
    for (int i = 0; i < IMG_COUNT; i++) {
        SCOPED_TRACE(image_names[i]);
        Picture p = image(i);
        int keyed = 0;
        for (Uint32 c : p.px)
            keyed += c != WHITE && (c >> 16 & 0xff) >= 248 && (c >> 8 & 0xff) >= 252 && (c & 0xff) >= 248;
        EXPECT_EQ(keyed, 0);
    }
}

TEST(Images, SpriteCornersAreTransparent)
{
    // Round things (bombs, blasts, drops, heads, digits) leave their corners to the backdrop.
    const int sprites[] = {IMG_BOMB0, IMG_BOMB3, IMG_EXPLOSION1, IMG_EXPLOSION2, IMG_BOMBER_HAPPY,
                           IMG_DROP_DOWN, IMG_DROP_RIGHT_UP, IMG_NUMBER_8, IMG_NUMBER_0_RED,
                           IMG_BUCKET1, IMG_SMALL_BUCKET1_RED, IMG_PAUSED, IMG_PRESS_FIRE};
    for (int i : sprites) {
        SCOPED_TRACE(image_names[i]);
        Picture p = image(i);
        EXPECT_EQ(p.at(0, 0), WHITE);
        EXPECT_EQ(p.at(p.w - 1, 0), WHITE);
        EXPECT_EQ(p.at(0, p.h - 1), WHITE);
        EXPECT_EQ(p.at(p.w - 1, p.h - 1), WHITE);
    }
    // Paint textures are speckled, but mostly paint: holes in a stamped dot
    // would leave gaps in the strokes.
    for (int i = IMG_SPRAY_CYAN; i <= IMG_SPRAY_BLUE; i++) {
        Picture p = image(i);
        size_t holes = 0;
        for (Uint32 c : p.px)
            holes += c == WHITE;
        EXPECT_GT(holes, p.px.size() / 20) << image_names[i];
        EXPECT_LT(holes, p.px.size() * 3 / 20) << image_names[i];
    }
}

TEST(Images, AnimationFramesAndVariantsDiffer)
{
    // Frames that were drawn alike would freeze the fuse, the water or the face.
    const int groups[][4] = {
        {IMG_BOMB0, IMG_BOMB1, IMG_BOMB2, IMG_BOMB3},
        {IMG_BUCKET1, IMG_BUCKET2, IMG_BUCKET3, -1},
        {IMG_BUCKET1_RED, IMG_BUCKET2_RED, IMG_BUCKET3_RED, -1},
        {IMG_SMALL_BUCKET1, IMG_SMALL_BUCKET2, -1, -1},
        {IMG_EXPLOSION1, IMG_EXPLOSION2, -1, -1},
        {IMG_BOMBER_SAD, IMG_BOMBER_HAPPY, IMG_BOMBER_AMAZED, -1},
        {IMG_BUCKET1, IMG_BUCKET1_RED, -1, -1},
        {IMG_NUMBER_5, IMG_NUMBER_5_RED, -1, -1},
    };
    for (const auto &g : groups)
        for (int a = 0; a < 4 && g[a] >= 0; a++)
            for (int b = a + 1; b < 4 && g[b] >= 0; b++)
                EXPECT_NE(image(g[a]).px, image(g[b]).px) << image_names[g[a]] << " vs " << image_names[g[b]];
    for (int d = IMG_DROP_UP; d <= IMG_DROP_LEFT_UP; d++)
        for (int e = d + 1; e <= IMG_DROP_LEFT_UP; e++)
            EXPECT_NE(image(d).px, image(e).px) << image_names[d] << " vs " << image_names[e];
}

// The rows of the title screen below IMG_TITLE where the six items start.
static int title_items_top()
{
    int total = 0;
    for (int k = 0; k < 6; k++)
        total += image(IMG_TITLE_ONE_PLAYER + 2 * k).h;
    return (640 - total) / 2 + 2;
}

TEST(Images, TitleMenuGeometry)
{
    int y = title_items_top();
    EXPECT_LE(image(IMG_TITLE).h, y) << "the title picture runs into the menu";
    for (int k = 0; k < 6; k++) {
        Picture on = image(IMG_TITLE_ONE_PLAYER + 2 * k), off = image(IMG_TITLE_ONE_PLAYER + 2 * k + 1);
        SCOPED_TRACE(image_names[IMG_TITLE_ONE_PLAYER + 2 * k]);
        EXPECT_EQ(on.w, off.w);
        EXPECT_EQ(on.h, off.h);
        EXPECT_LE(on.w, 636);
        y += on.h;
        // The menu box misses an item's last two rows, so they must match the black screen.
        for (const Picture *p : {&on, &off})
            for (int row : {0, 1, p->h - 2, p->h - 1})
                for (int x = 0; x < p->w; x++)
                    ASSERT_EQ(p->at(x, row), 0u) << "row " << row << " x " << x;
    }
    EXPECT_LE(y, 480) << "the menu runs off the screen";
    // On a lit item the lettering keeps clear of the plate's border: the eight
    // columns inside each end of the plate show only the plate's own two colours.
    for (int k = 0; k < 6; k++) {
        Picture on = image(IMG_TITLE_ONE_PLAYER + 2 * k);
        SCOPED_TRACE(image_names[IMG_TITLE_ONE_PLAYER + 2 * k]);
        int mid = on.h / 2, left = 0, right = on.w - 1;
        while (left < on.w && on.at(left, mid) == 0)
            left++;
        while (right > 0 && on.at(right, mid) == 0)
            right--;
        ASSERT_LT(left + 16, right) << "no plate";
        std::set<Uint32> colours;
        for (int yy = 0; yy < on.h; yy++)
            for (int d = 0; d < 8; d++)
                for (int x : {left + d, right - d})
                    if (on.at(x, yy) != 0)
                        colours.insert(on.at(x, yy));
        EXPECT_LE(colours.size(), 2u) << "lettering reaches the plate's border";
    }
}

// Relative luminance of an sRGB colour, as contrast ratios are defined on it.
double luminance(double r, double g, double b)
{
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// Mean luminance-defining colour of the pixels of p in the rectangle, white skipped.
double mean_luminance(const Picture &p, int x0, int y0, int x1, int y1)
{
    double r = 0, g = 0, b = 0;
    long n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            Uint32 c = p.at(x, y);
            if (c == WHITE)
                continue;
            r += c >> 16 & 0xff;
            g += c >> 8 & 0xff;
            b += c & 0xff;
            n++;
        }
    return n ? luminance(r / n, g / n, b / n) : 1.0;
}

TEST(Images, SprayPaintsReadOnTheWall)
{
    // The lettering of the high score screen is sprayed onto the bricks (below
    // the coping, rows 132-439): each paint needs the 3:1 of large lettering.
    Picture bg = image(IMG_BACKGROUND);
    double wall = mean_luminance(bg, 31, 132, 608, 440);
    for (int i = IMG_SPRAY_CYAN; i <= IMG_SPRAY_BLUE; i++) {
        Picture p = image(i);
        double paint = mean_luminance(p, 0, 0, p.w, p.h);
        double ratio = (std::max(wall, paint) + 0.05) / (std::min(wall, paint) + 0.05);
        EXPECT_GE(ratio, 3.0) << image_names[i] << " on a wall of luminance " << wall;
    }
}

TEST(Images, ExplosionsCoverTheBombTheyAreDrawnOver)
{
    // The blast is drawn over the bomb's cell without erasing it first: no pixel
    // of the bomb, in any fuse state, may show through.
    for (int e : {IMG_EXPLOSION1, IMG_EXPLOSION2}) {
        Picture blast = image(e);
        for (int b = IMG_BOMB0; b <= IMG_BOMB3; b++) {
            Picture bomb = image(b);
            int shows = 0;
            for (size_t k = 0; k < bomb.px.size(); k++)
                shows += bomb.px[k] != WHITE && blast.px[k] == WHITE;
            EXPECT_EQ(shows, 0) << image_names[b] << " under " << image_names[e];
        }
        // A solid core of radius 11 around the bomb's centre, rays out to the
        // inner ring of the cell (its outer ring stays clear, tested apart).
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++) {
                if ((x - 15) * (x - 15) + (y - 19) * (y - 19) <= 11 * 11) {
                    ASSERT_NE(blast.at(x, y), WHITE) << image_names[e] << " core " << x << "," << y;
                }
            }
        int edges = 0;
        for (int k = 2; k < 30; k++)
            edges += (blast.at(k, 1) != WHITE) + (blast.at(k, 30) != WHITE) + (blast.at(1, k) != WHITE) +
                     (blast.at(30, k) != WHITE);
        EXPECT_GT(edges, 8) << image_names[e];
    }
}

TEST(Images, OptionsScreenGeometry)
{
    EXPECT_LE(image(IMG_OPTIONS_TITLE).h, 84);
    EXPECT_LE(image(IMG_OPTIONS_TITLE).w, 640);
    for (int i : {IMG_OPT_DETAIL, IMG_OPT_DIFFICULTY, IMG_OPT_VOLUME})
        EXPECT_LT(image(i).w, 220) << image_names[i];
    int slot_w = image(IMG_OPT_0PERCENT).w, slot_h = image(IMG_OPT_0PERCENT).h;
    EXPECT_LE(slot_w, 23);
    for (int i = IMG_OPT_0PERCENT; i <= IMG_OPT_100PERCENT_OFF; i++) {
        EXPECT_EQ(image(i).w, slot_w) << image_names[i];
        EXPECT_EQ(image(i).h, slot_h) << image_names[i];
    }
    // The five lit slots read as a meter rising from 0 to 100 percent: more lit pixels each.
    int last_lit = -1;
    for (int i = IMG_OPT_0PERCENT; i <= IMG_OPT_100PERCENT; i += 2) {
        Picture p = image(i);
        int lit = 0;
        for (Uint32 c : p.px)
            lit += c != 0 && c != WHITE;
        EXPECT_GT(lit, last_lit) << image_names[i];
        last_lit = lit;
    }
    // Values replace one another in place, so a column's values share one size.
    int value_w = image(IMG_OPT_NORMAL).w, value_h = image(IMG_OPT_NORMAL).h;
    for (int i : {IMG_OPT_NORMAL_OFF, IMG_OPT_ZEN, IMG_OPT_ZEN_OFF, IMG_OPT_HARD, IMG_OPT_HARD_OFF}) {
        EXPECT_EQ(image(i).w, value_w) << image_names[i];
        EXPECT_EQ(image(i).h, value_h) << image_names[i];
    }
    EXPECT_LT(value_w, 210);
    // Left column from x 220, right column flush right: neither may reach the other.
    int left_w = value_w > 9 * slot_w ? value_w : 9 * slot_w;
    int heading_w = 0;
    for (int i : {IMG_OPT_PLAYER_ONE, IMG_OPT_PLAYER_TWO, IMG_OPT_EFFECTS, IMG_OPT_MUSIC}) {
        Picture p = image(i);
        if (p.w > heading_w)
            heading_w = p.w;
        EXPECT_LT(p.h + (value_h > slot_h ? value_h : slot_h), 114) << image_names[i];
    }
    if (heading_w > left_w)
        left_w = heading_w;
    EXPECT_LE(220 + left_w, 640 - left_w);
    // The OK button sits on the bottom edge below the volume row.
    Picture ok = image(IMG_OPT_OK), ok_off = image(IMG_OPT_OK_OFF);
    EXPECT_EQ(ok.w, ok_off.w);
    EXPECT_EQ(ok.h, ok_off.h);
    EXPECT_LE(312 + slot_h, 480 - ok.h);
    // What the right-hand column shows flush right keeps about 10 px of black on
    // its right, so it does not run into the screen's edge.
    for (int i : {IMG_OPT_NORMAL, IMG_OPT_NORMAL_OFF, IMG_OPT_ZEN, IMG_OPT_ZEN_OFF, IMG_OPT_HARD,
                  IMG_OPT_HARD_OFF, IMG_OPT_PLAYER_TWO, IMG_OPT_MUSIC}) {
        Picture p = image(i);
        for (int y = 0; y < p.h; y++)
            for (int x = p.w - 8; x < p.w; x++)
                ASSERT_EQ(p.at(x, y), 0u) << image_names[i] << " at " << x << "," << y;
    }
}

TEST(Images, GameScreenGeometry)
{
    Picture hs = image(IMG_GAME_HIGHSCORE);
    EXPECT_LE(hs.h, 37);
    EXPECT_LE(hs.w, 416 - 31);
    for (int i : {IMG_PRESS_FIRE, IMG_PRESS_ESCAPE})
        EXPECT_LE(image(i).h, 32) << image_names[i];
    for (int i : {IMG_GAME_OVER, IMG_PAUSED}) {
        EXPECT_LE(image(i).w, 640) << image_names[i];
        EXPECT_LE(image(i).h, 480) << image_names[i];
    }
    Picture loading = image(IMG_LOADING), bar = image(IMG_BAR);
    EXPECT_GE(bar.w, 6);
    EXPECT_LE((480 - loading.h) / 2 + loading.h + bar.h, 480);
    // The picture backdrop keeps the plain backdrop's dark frame, but for the
    // pavement under the wall (rows 440-447) on which the lowest bucket and the
    // ground explosions stand.
    Picture bg = image(IMG_BACKGROUND);
    Uint32 frame_colour = bg.at(10, 444);
    for (int y = 440; y < 448; y++)
        for (int x = 31; x < 608; x++)
            ASSERT_NE(bg.at(x, y), frame_colour) << "no pavement at " << x << "," << y;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            bool frame = x < 31 || x >= 608 || y < 39 || y >= 448;
            if (!frame)
                continue;
            Uint32 c = bg.at(x, y);
            int luma = (int)(0.3 * (c >> 16 & 0xff) + 0.59 * (c >> 8 & 0xff) + 0.11 * (c & 0xff));
            ASSERT_LT(luma, 96) << "frame pixel " << x << "," << y;
        }
}

// A blast is a round fireball inside its cell: the outer row and column on every
// side stay transparent, so no edge of it reads as the side of a box. The bomb
// it is drawn over keeps that ring clear too, or the bomb would show there.
TEST(Images, BombsAndBlastsKeepTheirCellsOuterRingClear)
{
    for (int i = IMG_BOMB0; i <= IMG_EXPLOSION2; i++) {
        Picture p = image(i);
        ASSERT_EQ(p.w, 32) << image_names[i];
        int ring = 0;
        for (int k = 0; k < 32; k++)
            ring += (p.at(k, 0) != WHITE) + (p.at(k, 31) != WHITE) + (p.at(0, k) != WHITE) + (p.at(31, k) != WHITE);
        EXPECT_EQ(ring, 0) << image_names[i] << ": pixels on the cell's outer ring";
    }
}

// A lit item's plate colours: its face, the commonest colour other than black,
// and its border, the first colour from the left on the middle row.
std::vector<Uint32> plate_colours(const Picture &p)
{
    std::map<Uint32, int> count;
    for (Uint32 c : p.px)
        if (c != 0)
            count[c]++;
    std::vector<Uint32> out;
    int best = 0;
    for (auto &kv : count)
        if (kv.second > best)
            best = kv.second, out.assign(1, kv.first);
    for (int x = 0; x < p.w && !out.empty(); x++)
        if (p.at(x, p.h / 2) != 0) {
            out.push_back(p.at(x, p.h / 2));
            break;
        }
    return out;
}

// On a lit title item the lettering (its dark rim included) keeps at least
// 3 px of plate around it on every side.
TEST(Images, TitleLetteringSitsWellInsideItsPlate)
{
    for (int k = 0; k < 6; k++) {
        Picture on = image(IMG_TITLE_ONE_PLAYER + 2 * k);
        SCOPED_TRACE(image_names[IMG_TITLE_ONE_PLAYER + 2 * k]);
        std::vector<Uint32> plate = plate_colours(on);
        ASSERT_EQ(plate.size(), 2u);
        int px0 = on.w, px1 = -1, py0 = on.h, py1 = -1, lx0 = on.w, lx1 = -1, ly0 = on.h, ly1 = -1;
        for (int y = 0; y < on.h; y++)
            for (int x = 0; x < on.w; x++) {
                Uint32 c = on.at(x, y);
                if (c == 0)
                    continue;
                px0 = std::min(px0, x), px1 = std::max(px1, x), py0 = std::min(py0, y), py1 = std::max(py1, y);
                if (c != plate[0] && c != plate[1])
                    lx0 = std::min(lx0, x), lx1 = std::max(lx1, x), ly0 = std::min(ly0, y), ly1 = std::max(ly1, y);
            }
        ASSERT_GE(lx1, 0) << "no lettering";
        EXPECT_GE(lx0 - px0, 3) << "left";
        EXPECT_GE(px1 - lx1, 3) << "right";
        EXPECT_GE(ly0 - py0, 3) << "top";
        EXPECT_GE(py1 - ly1, 3) << "bottom";
    }
}

// Every lit item of the options screen is lit alike: the same plate colour.
TEST(Images, OptionsScreenLightsEveryItemInOneColour)
{
    Uint32 lit = plate_colours(image(IMG_OPT_NORMAL))[0];
    for (int i : {IMG_OPT_ZEN, IMG_OPT_HARD, IMG_OPT_OK})
        EXPECT_EQ(plate_colours(image(i))[0], lit) << image_names[i];
}

TEST(Images, NameEntryLetterStrip)
{
    Picture strip = image(IMG_LETTERS);
    EXPECT_EQ(strip.w % 36, 0);
    EXPECT_LE(strip.w / 36, 45);
    EXPECT_LE(14 * (strip.w / 36), 640);
    EXPECT_LE(image(IMG_HIGHSCORE_TITLE).h, 200);
    EXPECT_LE(200 + strip.h, 480);
    // Every letter cell holds a glyph.
    for (int k = 10; k < 36; k++) {
        int ink = 0;
        for (int y = 0; y < strip.h; y++)
            for (int x = k * strip.w / 36; x < (k + 1) * strip.w / 36; x++)
                ink += strip.at(x, y) != WHITE;
        EXPECT_GT(ink, 20) << "cell " << k;
    }
}
