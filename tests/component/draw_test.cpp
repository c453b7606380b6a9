// The drawing layer: widest, the dirty list's limit and its folding of a sprite's
// old and new places, and erase on both backdrops (white pixels of the picture
// included). The sound calls are tested in sound_test.cpp.
#include "harness.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/assets.h"
#include "frame/display.h"

class Draw : public HarnessTest {};

TEST_F(Draw, AddrectKeepsDuplicatesAndStopsAt904)
{
    SDL_Rect a = {10, 20, 30, 40};
    addrect(a);
    addrect(a);
    ASSERT_EQ(num_rects, 2);
    EXPECT_EQ(rects[1].x, 10);
    EXPECT_EQ(rects[1].h, 40);
    for (int i = 2; i < MAX_RECTS + 10; i++) {
        SDL_Rect r = {(Sint16)i, 0, 1, 1};
        addrect(r);
    }
    EXPECT_EQ(num_rects, MAX_RECTS);
    EXPECT_EQ(rects[MAX_RECTS - 1].x, MAX_RECTS - 1);
    EXPECT_EQ(dirty_refusals, 10);  // each refused rectangle counted
}

// A reservation that the list cannot take pushes what it holds in one update and
// empties it; one that fits, or fills the list exactly, changes nothing.
TEST_F(Draw, ReserveFlushesAListThatCannotTakeTheRectangles)
{
    struct Case {
        int held, asked;
        bool flushed;
    };
    const Case cases[] = {{0, 1, false}, {MAX_RECTS - 3, 3, false}, {MAX_RECTS - 3, 4, true},
                          {MAX_RECTS, 1, true}, {10, MAX_RECTS - 10, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " held, " + std::to_string(c.asked) + " asked");
        harness_reset();
        begin_dirty_frame();
        for (int i = 0; i < c.held; i++)
            addrect(make_rect(i % 600, 100, 2, 3));
        int pushes = harness_push_count();
        reserve_rects(c.asked);
        EXPECT_EQ(harness_push_count() - pushes, c.flushed ? 1 : 0);
        EXPECT_EQ(num_rects, c.flushed ? 0 : c.held);
        EXPECT_EQ(rects_pushed, c.flushed ? c.held : 0);
        EXPECT_EQ(pixels_pushed, c.flushed ? 6L * c.held : 0L);
        EXPECT_EQ(dirty_refusals, 0);
    }
}

static bool same(const SDL_Rect &a, int x, int y, int w, int h)
{
    return a.x == x && a.y == y && a.w == w && a.h == h;
}

// A sprite's erased place, then its new place joining it when that pushes no more pixels.
TEST_F(Draw, AddrectNearFoldsIntoTheMarkedRectangleOnlyWhenNoPixelMoreGoesOut)
{
    struct Case {
        const char *name;
        SDL_Rect erased, drawn;
        int count;       // rectangles in the list afterwards
        SDL_Rect first;  // the first of them
    };
    const Case cases[] = {
        {"inside", {100, 352, 64, 96}, {100, 384, 64, 32}, 1, {100, 352, 64, 96}},
        {"around", {110, 110, 8, 8}, {100, 100, 32, 32}, 1, {100, 100, 32, 32}},
        {"a bomb's fall", {200, 120, 32, 32}, {200, 138, 32, 32}, 1, {200, 120, 32, 50}},
        {"side by side", {100, 100, 32, 32}, {132, 100, 32, 32}, 1, {100, 100, 64, 32}},
        {"the same", {50, 60, 8, 8}, {50, 60, 8, 8}, 1, {50, 60, 8, 8}},
        {"a drop's far step", {100, 100, 8, 8}, {106, 106, 8, 8}, 2, {100, 100, 8, 8}},
        {"apart", {40, 40, 8, 8}, {300, 300, 8, 8}, 2, {40, 40, 8, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear_rects();
        addrect({1, 2, 3, 4});  // something before, left alone
        int mark = addrect_marked(c.erased);
        addrect_near(c.drawn, mark);
        ASSERT_EQ(num_rects, 1 + c.count);
        EXPECT_TRUE(same(rects[0], 1, 2, 3, 4));
        EXPECT_TRUE(same(rects[1], c.first.x, c.first.y, c.first.w, c.first.h))
            << rects[1].x << "," << rects[1].y << " " << rects[1].w << "x" << rects[1].h;
        if (c.count == 2) {
            EXPECT_TRUE(same(rects[2], c.drawn.x, c.drawn.y, c.drawn.w, c.drawn.h));
        }
    }
}

TEST_F(Draw, AMarkFromBeforeTheListWasEmptiedFoldsNothing)
{
    SDL_Rect erased = {100, 100, 32, 32}, drawn = {100, 110, 32, 32};
    int mark = addrect_marked(erased);
    clear_rects();
    addrect({300, 300, 32, 32});  // now in the marked place
    addrect_near(drawn, mark);
    ASSERT_EQ(num_rects, 2);
    EXPECT_TRUE(same(rects[0], 300, 300, 32, 32));
    EXPECT_TRUE(same(rects[1], 100, 110, 32, 32));

    // A frame's start and an early push when the list is full empty it too.
    mark = addrect_marked(erased);
    begin_dirty_frame();
    addrect(erased);
    EXPECT_EQ(fold_rect(drawn, mark), 0);
    for (int i = num_rects; i < MAX_RECTS; i++)
        addrect({0, 0, 1, 1});
    mark = addrect_marked(erased);
    EXPECT_EQ(mark, -1);  // refused: the list is full
    EXPECT_EQ(dirty_refusals, 1);
    EXPECT_EQ(fold_rect(drawn, mark), 0);
    mark = num_rects - 1;
    reserve_rects(1);
    EXPECT_EQ(num_rects, 0);
    EXPECT_EQ(fold_rect(drawn, mark), 0);
}

// Fills screen with red, erases a rectangle across the picture, and checks each
// pixel against the backdrop: copied where the backdrop is opaque, red where
// its pixel is the white colour key.
static void expect_erased_from(SDL_Surface *backdrop, bool keyed)
{
    Uint32 red = SDL_MapRGB(screen->format, 255, 0, 0);
    SDL_FillRect(screen, nullptr, red);
    SDL_Rect area = {20, 30, 600, 420};
    erase(area);
    Uint32 key = backdrop->format->colorkey;
    int copied = 0, kept = 0;
    SDL_LockSurface(backdrop);
    for (int py = 30; py < 450; py += 7) {
        for (int px = 20; px < 620; px += 5) {
            Uint32 want = ((Uint16 *)((Uint8 *)backdrop->pixels + py * backdrop->pitch))[px];
            bool transparent = keyed && want == key;
            Uint32 got = pixel_raw(px, py);
            if (transparent) {
                kept++;
                ASSERT_EQ(got, red) << px << "," << py;
            } else {
                copied++;
                ASSERT_EQ(got, want) << px << "," << py;
            }
        }
    }
    SDL_UnlockSurface(backdrop);
    EXPECT_GT(copied, 0);
    // Outside the rectangle nothing changed.
    EXPECT_EQ(pixel_raw(19, 100), red);
    EXPECT_EQ(pixel_raw(620, 100), red);
    EXPECT_EQ(pixel_raw(300, 450), red);
    if (!keyed) {
        EXPECT_EQ(kept, 0);
    }
}

TEST_F(Draw, EraseRestoresThePictureOrThePlainBackdrop)
{
    zen = 0;
    expect_erased_from(images[IMG_BACKGROUND], false);
    zen = 1;
    expect_erased_from(zen_background, false);
    // The plain backdrop's grey band and green field, as restored.
    EXPECT_TRUE(pixel_is(100, 80, 165, 165, 165));
    EXPECT_TRUE(pixel_is(100, 300, 74, 115, 24));
    EXPECT_TRUE(pixel_is(25, 300, 0, 0, 0));
}

static Uint16 *pixel_at(SDL_Surface *s, int px, int py)
{
    return (Uint16 *)((Uint8 *)s->pixels + py * s->pitch) + px;
}

// The generated picture has no pure white pixel, so one is painted into it as
// if the file held one: into the keyed image and into its plain copy alike.
TEST_F(Draw, EraseOverAWhitePixelOfThePictureRestoresTheWhite)
{
    SDL_Surface *picture = images[IMG_BACKGROUND];
    ASSERT_EQ(picture->flags & SDL_SRCCOLORKEY, (Uint32)SDL_SRCCOLORKEY);
    ASSERT_EQ(background_copy->flags & (SDL_SRCCOLORKEY | SDL_RLEACCEL | SDL_SRCALPHA), 0u);
    const int px = 300, py = 360;
    Uint32 white = SDL_MapRGB(screen->format, 255, 255, 255);
    Uint32 red = SDL_MapRGB(screen->format, 255, 0, 0);
    SDL_LockSurface(picture);
    Uint16 was = *pixel_at(picture, px, py);
    *pixel_at(picture, px, py) = (Uint16)white;
    SDL_UnlockSurface(picture);
    SDL_LockSurface(background_copy);
    *pixel_at(background_copy, px, py) = (Uint16)white;
    SDL_UnlockSurface(background_copy);

    // A drop's old place, red where it was drawn, erased.
    zen = 0;
    SDL_Rect drop = {(Sint16)(px - 4), (Sint16)(py - 4), 8, 8};
    SDL_Rect fill = drop;
    SDL_FillRect(screen, &fill, red);
    erase(drop);
    EXPECT_EQ(pixel_raw(px, py), white);
    EXPECT_EQ(pixel_raw(px + 1, py), (Uint32)was);
    // The picture itself keeps its colour key: drawn whole, its white shows what lies below.
    SDL_FillRect(screen, &fill, red);
    SDL_Rect whole = {0, 0, 640, 480};
    my_blit(picture, nullptr, screen, &whole);
    EXPECT_EQ(pixel_raw(px, py), red);

    SDL_LockSurface(picture);
    *pixel_at(picture, px, py) = was;
    SDL_UnlockSurface(picture);
    SDL_LockSurface(background_copy);
    *pixel_at(background_copy, px, py) = was;
    SDL_UnlockSurface(background_copy);
}
