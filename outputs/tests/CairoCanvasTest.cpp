// The cairo canvas draws a layered block with fewer numbers than it was
// given (rectangles merged under the layers above, stacks of them as one
// dashed stroke, rows of them as strokes, level dashed lines through a
// clip, lines thinned, texts as glyph runs, parts of a block kept on
// surfaces): each case is painted by it and by plain cairo calls (or by it
// whole) onto images, which must show the same pixels.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "outputs/CairoCanvas.h"

namespace vesperin {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;
constexpr ChartColour kDay{0xcf, 0xe6, 0xff};
constexpr ChartColour kTwilight{0x6f, 0x8f, 0xbf};
constexpr ChartColour kDark{0x0f, 0x1a, 0x33};

struct Image {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{nullptr, cairo_surface_destroy};
};

// An image painted white, then by `draw` on its context.
Image Painted(const std::function<void(cairo_t*)>& draw) {
    Image image;
    image.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight));
    cairo_t* cr = cairo_create(image.surface.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image.surface.get());
    return image;
}

// The pixels of two images whose colours differ by more than `most` in a channel.
int Differing(const Image& a, const Image& b, int most) {
    const unsigned char* pa = cairo_image_surface_get_data(a.surface.get());
    const unsigned char* pb = cairo_image_surface_get_data(b.surface.get());
    const int stride = cairo_image_surface_get_stride(a.surface.get());
    int count = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int largest = 0;
            for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(pa[y * stride + 4 * x + c] - pb[y * stride + 4 * x + c]));
            count += largest > most;
        }
    }
    return count;
}

// The red, green, blue of a pixel.
ChartColour PixelAt(const Image& image, int x, int y) {
    const unsigned char* p = cairo_image_surface_get_data(image.surface.get()) +
                             y * cairo_image_surface_get_stride(image.surface.get()) + 4 * x;
    return {p[2], p[1], p[0]};
}

void Source(cairo_t* cr, ChartColour colour) {
    cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

struct Rect {
    double x, y, width, height;
    ChartColour colour;
    int layer;
};

// Rectangles through the canvas's layered block, and one by one in the
// order of their layers.
void ExpectSameRectangles(const std::vector<Rect>& rects, const char* what) {
    const Image canvas = Painted([&](cairo_t* cr) {
        CairoCanvas pen(cr);
        pen.BeginLayers(0, 0, 1);
        for (const Rect& r : rects) pen.FillRect(r.x, r.y, r.width, r.height, r.colour, {"", r.layer});
        pen.EndLayers();
    });
    std::vector<Rect> ordered = rects;
    std::stable_sort(ordered.begin(), ordered.end(), [](const Rect& a, const Rect& b) { return a.layer < b.layer; });
    const Image plain = Painted([&](cairo_t* cr) {
        for (const Rect& r : ordered) {
            Source(cr, r.colour);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            cairo_fill(cr);
        }
    });
    EXPECT_EQ(Differing(canvas, plain, 2), 0) << what;
}

TEST(CairoCanvasTest, MergedAndStackedRectanglesPaintWhatTheyWereGiven) {
    // Rows of a sky: day, twilight, dark, twilight, day, a gap between rows.
    std::vector<Rect> sky;
    for (int row = 0; row < 4; ++row) {
        const double top = 10 + row * 20;
        const double dusk = 40 + row * 3;
        const double dawn = 120 - row * 2;
        sky.push_back({10, top, dusk - 10, 14, kDay, 2});
        sky.push_back({dusk, top, 20, 14, kTwilight, 3});
        sky.push_back({dusk + 20, top, dawn - dusk - 20, 14, kDark, 4});
        sky.push_back({dawn, top, 20, 14, kTwilight, 3});
        sky.push_back({dawn + 20, top, 170 - dawn, 14, kDay, 2});
    }
    ExpectSameRectangles(sky, "rows of a sky");

    // A gap the layers above leave open stays white: the day's two
    // rectangles are not one.
    const std::vector<Rect> open = {
        {10, 10, 40, 14, kDay, 2}, {50, 10, 20, 14, kTwilight, 3}, {100, 10, 50, 14, kDay, 2}};
    ExpectSameRectangles(open, "a gap left open");
    const Image image = Painted([&](cairo_t* cr) {
        CairoCanvas pen(cr);
        pen.BeginLayers(0, 0, 1);
        for (const Rect& r : open) pen.FillRect(r.x, r.y, r.width, r.height, r.colour, {"", r.layer});
        pen.EndLayers();
    });
    const ChartColour gap = PixelAt(image, 85, 17);
    EXPECT_EQ(gap.red, 255);
    EXPECT_EQ(gap.green, 255);
    EXPECT_EQ(gap.blue, 255);

    // Stacks of one left edge and width: evenly spaced, and unevenly,
    // on half units.
    std::vector<Rect> stacks;
    for (int row = 0; row < 5; ++row) stacks.push_back({20, 5.5 + row * 17, 30, 14, kDark, 0});
    const double tops[] = {3, 10, 31.5, 50, 90};
    const double heights[] = {5, 12, 3, 30, 20};
    for (int i = 0; i < 5; ++i) stacks.push_back({100, tops[i], 60.5, heights[i], kTwilight, 0});
    // Touching rectangles of one column, and a rectangle too thin for a stroke.
    stacks.push_back({170, 10, 20, 10, kDay, 0});
    stacks.push_back({170, 20, 20, 10, kDay, 0});
    stacks.push_back({170, 40, 20, 0.5, kDay, 0});
    ExpectSameRectangles(stacks, "stacks of rectangles");
}

TEST(CairoCanvasTest, LevelDashedLinesThroughAClipAreTheDashedLines) {
    const Stroke dashed{kDark, 1, 4, 4};
    const auto ends = [](int row) { return Segment{{10, 10.5 + row * 25}, {187, 10.5 + row * 25}}; };
    const Image canvas = Painted([&](cairo_t* cr) {
        CairoCanvas pen(cr);
        pen.BeginLayers(0, 0, 1);
        for (int row = 0; row < 4; ++row) pen.Segments({ends(row)}, dashed, {"", 1});
        pen.EndLayers();
    });
    const Image plain = Painted([&](cairo_t* cr) {
        Source(cr, kDark);
        cairo_set_line_width(cr, 1);
        const double dashes[] = {4, 4};
        cairo_set_dash(cr, dashes, 2, 0);
        for (int row = 0; row < 4; ++row) {
            cairo_move_to(cr, ends(row).from.x, ends(row).from.y);
            cairo_line_to(cr, ends(row).to.x, ends(row).to.y);
        }
        cairo_stroke(cr);
    });
    EXPECT_EQ(Differing(canvas, plain, 2), 0);
}

TEST(CairoCanvasTest, PartsKeptOnSurfacesShowInTheirLayers) {
    // A scaled block: a sky under a shape of its own, lines and a text over
    // it; the sky and the lines kept on surfaces and shown in their layers.
    const auto draw = [](CairoCanvas& pen) {
        pen.BeginLayers(10, 10, 0.8);
        pen.FillRect(10, 10, 150, 40, kDay, {"", 1});
        pen.FillRect(60, 20, 50, 60, kDark, {"", 2});
        pen.Segments({{{20, 5}, {180, 90}}}, {kTwilight, 3}, {"", 3});
        pen.Text(20, 100, "2024-07-01 Mon", {11, Face::Plain, kDark, Align::Left}, {"", 3});
        pen.EndLayers();
    };
    const Image whole = Painted([&](cairo_t* cr) {
        CairoCanvas pen(cr);
        draw(pen);
    });
    const Image shown = Painted([&](cairo_t* cr) {
        const cairo_rectangle_t extents{0, 0, kWidth, kHeight};
        std::vector<std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>> parts;
        for (const int layer : {1, 3}) {
            parts.emplace_back(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents), cairo_surface_destroy);
            cairo_t* part = cairo_create(parts.back().get());
            CairoCanvas pen(part);
            pen.KeepLayers(layer, layer + 1);
            draw(pen);
            EXPECT_GT(pen.ShapesKept(), 0u);
            cairo_destroy(part);
        }
        CairoCanvas pen(cr);
        pen.BeginLayers(10, 10, 0.8);
        pen.ShowSurface(parts[1].get(), 3);
        pen.FillRect(60, 20, 50, 60, kDark, {"", 2});
        pen.ShowSurface(parts[0].get(), 1);
        pen.EndLayers();
    });
    EXPECT_EQ(Differing(whole, shown, 2), 0);
    // The own shape lies over the sky and under the lines.
    EXPECT_EQ(PixelAt(shown, 60, 50).red, kDark.red);
}

TEST(CairoCanvasTest, ThinnedLinesStayWithinAPixelAndKeepTheirTurns) {
    // A smooth curve sampled densely, and a sharp peak.
    std::vector<Point> smooth;
    for (int i = 0; i <= 180; ++i) smooth.push_back({10.0 + i, 60 - 40 * std::sin(i * 3.14159265358979 / 180)});
    const std::vector<Point> peak = {{10, 110}, {100, 70}, {190, 110}};
    const Stroke line{kDark, 2};
    const Image canvas = Painted([&](cairo_t* cr) {
        CairoCanvas pen(cr);
        pen.BeginLayers(0, 0, 1);
        pen.Polyline(smooth, line, {"", 1});
        pen.Polyline(peak, line, {"", 1});
        pen.EndLayers();
    });
    const Image plain = Painted([&](cairo_t* cr) {
        Source(cr, kDark);
        cairo_set_line_width(cr, 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (const std::vector<Point>* points : std::vector<const std::vector<Point>*>{&smooth, &peak}) {
            cairo_move_to(cr, points->front().x, points->front().y);
            for (const Point& p : *points) cairo_line_to(cr, p.x, p.y);
        }
        cairo_stroke(cr);
    });
    // Anti-aliasing moves with a quarter of a pixel; no stroke moves by more.
    EXPECT_EQ(Differing(canvas, plain, 96), 0);
    // The peak is kept.
    EXPECT_LT(PixelAt(canvas, 100, 70).red, 128);
}

TEST(CairoCanvasTest, PlainTextsAsGlyphRunsLookLikeTheirText) {
    const TextStyle left{11, Face::Plain, kDark, Align::Left};
    const TextStyle right{9, Face::Bold, kDark, Align::Right};
    const Image canvas = Painted([&](cairo_t* cr) {
        CairoCanvas pen(cr);
        pen.BeginLayers(0, 0, 1);
        pen.Text(10, 30, "2024-07-01 Mon", left, {"", 1});
        pen.Text(10, 60, "2024-07-02 Tue", left, {"", 1});
        pen.Text(190, 90, "12:34", right, {"", 1});
        pen.EndLayers();
    });
    const Image plain = Painted([&](cairo_t* cr) {
        Source(cr, kDark);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 11);
        cairo_move_to(cr, 10, 30);
        cairo_show_text(cr, "2024-07-01 Mon");
        cairo_move_to(cr, 10, 60);
        cairo_show_text(cr, "2024-07-02 Tue");
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 9);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, "12:34", &extents);
        cairo_move_to(cr, 190 - extents.x_advance, 90);
        cairo_show_text(cr, "12:34");
    });
    EXPECT_EQ(Differing(canvas, plain, 8), 0);
}

}  // namespace
}  // namespace vesperin
