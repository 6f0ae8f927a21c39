#pragma once
// The surface the chart is drawn on: a few shapes (text, rectangles, lines,
// dashed lines, paths, discs), each with its style, a class that names it
// in the SVG and a layer. Two backends: SVG text (SvgCanvas) and a cairo
// page (CairoCanvas). The drawing itself (ChartDrawing) is written once
// against this interface; x and y in the surface's units from the top left.

#include <string>
#include <vector>

#include "outputs/ChartRows.h"

namespace vesperin {

enum class Face { Plain, Bold, Italic };
enum class Align { Left, Centre, Right };

struct TextStyle {
    double size = 11;
    Face face = Face::Plain;
    ChartColour colour;
    Align align = Align::Left;
};

// A stroke: a dash of `dashOn` then a gap of `dashOff` where `dashOn` is not 0.
struct Stroke {
    ChartColour colour;
    double width = 1;
    double dashOn = 0;
    double dashOff = 0;
};

struct Point {
    double x = 0;
    double y = 0;
};

struct Segment {
    Point from;
    Point to;
};

// What a shape is: its class in the SVG (empty for none) and its layer.
// Inside a layered block (BeginLayers) a backend may paint shape by layer,
// all of a layer before the next and shapes of one style of a layer as one
// path; the layers order what overlaps. Elsewhere shapes stand in the
// order drawn.
struct Mark {
    const char* svgClass = "";
    int layer = 0;
};

class ChartCanvas {
public:
    virtual ~ChartCanvas() = default;

    // The advance of a text in this surface's units.
    virtual double TextWidth(const std::string& text, const TextStyle& style) = 0;
    virtual void Text(double x, double y, const std::string& text, const TextStyle& style, Mark mark = {}) = 0;
    virtual void FillRect(double x, double y, double width, double height, ChartColour fill, Mark mark = {}) = 0;
    // A filled rectangle with an edge; `edgeLayer` is the edge's layer.
    virtual void EdgedRect(double x, double y, double width, double height, ChartColour fill, const Stroke& edge,
                           Mark mark, int edgeLayer) = 0;
    virtual void StrokeRect(double x, double y, double width, double height, const Stroke& stroke,
                            Mark mark = {}) = 0;
    // Straight strokes of one style, as one path.
    virtual void Segments(const std::vector<Segment>& segments, const Stroke& stroke, Mark mark = {}) = 0;
    // A line through points, joined round.
    virtual void Polyline(const std::vector<Point>& points, const Stroke& stroke, Mark mark = {}) = 0;
    virtual void Disc(double x, double y, double radius, ChartColour fill, const Stroke& edge, Mark mark = {}) = 0;

    // A group of shapes: in the SVG a <g> with its class and one data
    // attribute (`dataName` without the "data-" prefix; none when empty).
    virtual void BeginGroup(const char* svgClass, const char* dataName = "", const std::string& dataValue = {}) = 0;
    virtual void EndGroup() = 0;

    // A figure drawn once under `id` and shown at each Use, `dy` lower.
    virtual void BeginDefinition(const std::string& id) = 0;
    virtual void EndDefinition() = 0;
    virtual void Use(const std::string& id, double dy) = 0;

    // A block painted layer by layer, scaled by `scale` about (originX,
    // originY).
    virtual void BeginLayers(double originX = 0, double originY = 0, double scale = 1) = 0;
    virtual void EndLayers() = 0;
};

}  // namespace vesperin
