#pragma once
// The chart's canvas on a cairo context (PLAN.PDF's pages). Text is
// measured by cairo. Inside a layered block the shapes are kept and painted
// at its end, layer by layer, those of one style in a layer as one path; a
// stack of strokes on one vertical line (an hour line through a page of
// rows) becomes one dashed line. cairo prints every number of a path with
// its own formatted print and works through every glyph of a text twice,
// so what a page costs is the numbers and glyphs it holds: a plain text's
// glyphs are looked up once and shown without its characters (the font's
// own map names them), a line drops the points that lie within a fraction
// of a point of it, and rectangles are merged and drawn as few strokes as
// they allow (see PaintFills). A part of a block drawn on a (bounded)
// recording surface can be shown in its layer of other blocks: cairo
// writes such a surface once however many pages show it.

#include <cairo.h>

#include <limits>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

#include "outputs/ChartCanvas.h"

namespace vesperin {

class CairoCanvas : public ChartCanvas {
public:
    explicit CairoCanvas(cairo_t* cr) : cr_(cr) {}
    cairo_t* Context() const { return cr_; }

    double TextWidth(const std::string& text, const TextStyle& style) override;
    void Text(double x, double y, const std::string& text, const TextStyle& style, Mark mark) override;
    void FillRect(double x, double y, double width, double height, ChartColour fill, Mark mark) override;
    void EdgedRect(double x, double y, double width, double height, ChartColour fill, const Stroke& edge, Mark mark,
                   int edgeLayer) override;
    void StrokeRect(double x, double y, double width, double height, const Stroke& stroke, Mark mark) override;
    void Segments(const std::vector<Segment>& segments, const Stroke& stroke, Mark mark) override;
    void Polyline(const std::vector<Point>& points, const Stroke& stroke, Mark mark) override;
    void Disc(double x, double y, double radius, ChartColour fill, const Stroke& edge, Mark mark) override;
    // The moon as it looks (the printable calendar's own): a dark disc lit
    // `fraction`, the lit side to the right when `litOnTheRight`.
    void MoonPhase(double x, double y, double radius, double fraction, bool litOnTheRight, Mark mark);
    void BeginGroup(const char*, const char*, const std::string&) override {}
    void EndGroup() override {}
    void BeginDefinition(const std::string& id) override;
    void EndDefinition() override;
    void Use(const std::string& id, double dy) override;
    // Only the shapes of the layers from `first` to before `end` are drawn:
    // a part of a drawing kept on a surface for several pages.
    void KeepLayers(int first, int end);
    std::size_t ShapesKept() const { return kept_; }
    // A drawing kept on a surface, in this context's units before the
    // layered block's scale, shown as it is in its layer.
    void ShowSurface(cairo_surface_t* surface, int layer);
    void BeginLayers(double originX, double originY, double scale) override;
    void EndLayers() override;

private:
    enum class Kind { Text, Fill, Box, Lines, Polyline, Disc, Phase, Surface };
    // A shape kept: its kind, layer and style, and where it stands.
    struct Shape {
        Kind kind = Kind::Fill;
        int layer = 0;
        ChartColour colour;  // of the fill, the text or the stroke
        Stroke stroke;       // of a box, lines, a line or a disc's edge
        TextStyle text;
        double x = 0, y = 0, width = 0, height = 0;  // a disc's radius in width, a phase's lit share in height
        bool flag = false;                           // a phase lit on the right
        bool gone = false;                           // a rectangle merged into another
        std::vector<Point> points;                   // a line's, or the ends of each of the lines
        std::string words;
        cairo_surface_t* surface = nullptr;  // a drawing kept, shown at its place
    };
    struct Batch {
        std::vector<Shape> shapes;  // one layer, kind and style
    };

    // A text's advance, and its glyphs from its origin where it is plain.
    struct Run {
        std::vector<cairo_glyph_t> glyphs;
        double advance = 0;
    };

    void Add(Shape shape);
    void MergeUnderCover();
    void PaintFills(const std::vector<Shape>& shapes, double scale);
    void PaintTexts(const std::vector<Shape>& shapes);
    // The run of a text in the font set, measured once: a calendar shows
    // the same few times and dates on every page.
    const Run& RunOf(const std::string& text);
    void Paint(const std::vector<Shape>& shapes, bool layered);
    void PaintLines(const std::vector<Shape>& shapes);
    void SetFont(const TextStyle& style);
    void SetColour(ChartColour colour);
    void SetStroke(const Stroke& stroke, bool roundJoin);
    static bool SameStyle(const Shape& a, const Shape& b);

    cairo_t* cr_;
    std::map<std::string, std::vector<Shape>> definitions_;
    std::string defining_;
    bool inDefinition_ = false;
    bool layered_ = false;
    double originX_ = 0, originY_ = 0, scale_ = 1;
    std::vector<Batch> batches_;
    cairo_matrix_t unscaled_{};  // the context's own while a layered block is painted
    int firstLayer_ = std::numeric_limits<int>::min();
    int endLayer_ = std::numeric_limits<int>::max();
    std::size_t kept_ = 0;
    // The font set last, so that the same is not set again.
    bool fontSet_ = false;
    TextStyle font_;
    std::map<std::pair<int, double>, std::unordered_map<std::string, Run>> runs_;  // by face and size, by text
};

}  // namespace vesperin
