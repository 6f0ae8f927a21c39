#include "outputs/CairoCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vesperin {
namespace {

constexpr ChartColour kMoonLitColour{0xf5, 0xe9, 0xb8};

bool Same(ChartColour a, ChartColour b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

bool Same(const Stroke& a, const Stroke& b) {
    return Same(a.colour, b.colour) && a.width == b.width && a.dashOn == b.dashOn && a.dashOff == b.dashOff;
}

bool Same(const TextStyle& a, const TextStyle& b) {
    return a.size == b.size && a.face == b.face && Same(a.colour, b.colour) && a.align == b.align;
}

}  // namespace

bool CairoCanvas::SameStyle(const Shape& a, const Shape& b) {
    if (a.kind != b.kind || a.layer != b.layer) return false;
    switch (a.kind) {
    case Kind::Text: return Same(a.text, b.text);
    case Kind::Fill: return Same(a.colour, b.colour);
    case Kind::Box:
    case Kind::Lines:
    case Kind::Polyline: return Same(a.stroke, b.stroke);
    case Kind::Disc:
    case Kind::Phase: return true;  // painted one by one
    }
    return false;
}

void CairoCanvas::SetFont(const TextStyle& style) {
    if (fontSet_ && font_.face == style.face && font_.size == style.size) return;
    cairo_select_font_face(cr_, "sans-serif", style.face == Face::Italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           style.face == Face::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, style.size);
    font_ = style;
    fontSet_ = true;
}

void CairoCanvas::SetColour(ChartColour colour) {
    cairo_set_source_rgb(cr_, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

void CairoCanvas::SetStroke(const Stroke& stroke, bool roundJoin) {
    SetColour(stroke.colour);
    cairo_set_line_width(cr_, stroke.width);
    if (roundJoin) cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    if (stroke.dashOn > 0) {
        const double dashes[2] = {stroke.dashOn, stroke.dashOff};
        cairo_set_dash(cr_, dashes, 2, 0);
    }
}

double CairoCanvas::Advance(const std::string& text) {
    std::string key = std::to_string(int(font_.face)) + ' ' + std::to_string(font_.size) + ' ' + text;
    const auto found = advances_.find(key);
    if (found != advances_.end()) return found->second;
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text.c_str(), &extents);
    advances_.emplace(std::move(key), extents.x_advance);
    return extents.x_advance;
}

double CairoCanvas::TextWidth(const std::string& text, const TextStyle& style) {
    SetFont(style);
    return Advance(text);
}

void CairoCanvas::Add(Shape shape) {
    if (inDefinition_) {
        definitions_[defining_].push_back(std::move(shape));
        return;
    }
    if (!layered_) {
        Paint({std::move(shape)}, false);
        return;
    }
    for (Batch& batch : batches_) {
        if (SameStyle(batch.shapes.front(), shape)) {
            batch.shapes.push_back(std::move(shape));
            return;
        }
    }
    batches_.push_back({{std::move(shape)}});
}

void CairoCanvas::Text(double x, double y, const std::string& text, const TextStyle& style, Mark mark) {
    Shape shape;
    shape.kind = Kind::Text;
    shape.layer = mark.layer;
    shape.text = style;
    shape.x = x;
    shape.y = y;
    shape.words = text;
    Add(std::move(shape));
}

void CairoCanvas::FillRect(double x, double y, double width, double height, ChartColour fill, Mark mark) {
    Shape shape;
    shape.layer = mark.layer;
    shape.colour = fill;
    shape.x = x;
    shape.y = y;
    shape.width = width;
    shape.height = height;
    Add(std::move(shape));
}

void CairoCanvas::EdgedRect(double x, double y, double width, double height, ChartColour fill, const Stroke& edge,
                            Mark mark, int edgeLayer) {
    FillRect(x, y, width, height, fill, mark);
    StrokeRect(x, y, width, height, edge, {mark.svgClass, edgeLayer});
}

void CairoCanvas::StrokeRect(double x, double y, double width, double height, const Stroke& stroke, Mark mark) {
    Shape shape;
    shape.kind = Kind::Box;
    shape.layer = mark.layer;
    shape.stroke = stroke;
    shape.x = x;
    shape.y = y;
    shape.width = width;
    shape.height = height;
    Add(std::move(shape));
}

void CairoCanvas::Segments(const std::vector<Segment>& segments, const Stroke& stroke, Mark mark) {
    Shape shape;
    shape.kind = Kind::Lines;
    shape.layer = mark.layer;
    shape.stroke = stroke;
    for (const Segment& s : segments) {
        shape.points.push_back(s.from);
        shape.points.push_back(s.to);
    }
    Add(std::move(shape));
}

void CairoCanvas::Polyline(const std::vector<Point>& points, const Stroke& stroke, Mark mark) {
    if (points.size() < 2) return;
    Shape shape;
    shape.kind = Kind::Polyline;
    shape.layer = mark.layer;
    shape.stroke = stroke;
    shape.points = points;
    Add(std::move(shape));
}

void CairoCanvas::Disc(double x, double y, double radius, ChartColour fill, const Stroke& edge, Mark mark) {
    Shape shape;
    shape.kind = Kind::Disc;
    shape.layer = mark.layer;
    shape.colour = fill;
    shape.stroke = edge;
    shape.x = x;
    shape.y = y;
    shape.width = radius;
    Add(std::move(shape));
}

void CairoCanvas::MoonPhase(double x, double y, double radius, double fraction, bool litOnTheRight, Mark mark) {
    Shape shape;
    shape.kind = Kind::Phase;
    shape.layer = mark.layer;
    shape.x = x;
    shape.y = y;
    shape.width = radius;
    shape.height = fraction;
    shape.flag = litOnTheRight;
    Add(std::move(shape));
}

void CairoCanvas::BeginDefinition(const std::string& id) {
    defining_ = id;
    definitions_[id].clear();
    inDefinition_ = true;
}

void CairoCanvas::EndDefinition() { inDefinition_ = false; }

void CairoCanvas::Use(const std::string& id, double dy) {
    const auto found = definitions_.find(id);
    if (found == definitions_.end()) return;
    // A copy: a figure may use itself no deeper than this.
    const std::vector<Shape> figure = found->second;
    for (Shape shape : figure) {
        shape.y += dy;
        for (Point& p : shape.points) p.y += dy;
        Add(std::move(shape));
    }
}

void CairoCanvas::BeginLayers(double originX, double originY, double scale) {
    layered_ = true;
    originX_ = originX;
    originY_ = originY;
    scale_ = scale;
}

void CairoCanvas::EndLayers() {
    layered_ = false;
    std::stable_sort(batches_.begin(), batches_.end(),
                     [](const Batch& a, const Batch& b) { return a.shapes.front().layer < b.shapes.front().layer; });
    cairo_save(cr_);
    cairo_translate(cr_, originX_, originY_);
    cairo_scale(cr_, scale_, scale_);
    cairo_translate(cr_, -originX_, -originY_);
    for (const Batch& batch : batches_) Paint(batch.shapes, true);
    cairo_restore(cr_);
    // The font went back with the state.
    fontSet_ = false;
    batches_.clear();
}

// Lines of one style as one path: where several lie on one vertical line
// one after the other, as one dashed line from the first to the last.
void CairoCanvas::PaintLines(const std::vector<Shape>& shapes) {
    const Stroke& stroke = shapes.front().stroke;
    std::map<double, std::vector<std::pair<double, double>>> columns;  // x: (top, foot) of each vertical line
    std::vector<std::pair<Point, Point>> others;
    for (const Shape& shape : shapes) {
        for (std::size_t i = 0; i + 1 < shape.points.size(); i += 2) {
            const Point& a = shape.points[i];
            const Point& b = shape.points[i + 1];
            if (stroke.dashOn == 0 && a.x == b.x && a.y != b.y) {
                columns[a.x].push_back({std::min(a.y, b.y), std::max(a.y, b.y)});
            } else {
                others.push_back({a, b});
            }
        }
    }
    SetStroke(stroke, true);
    for (const auto& [a, b] : others) {
        cairo_move_to(cr_, a.x, a.y);
        cairo_line_to(cr_, b.x, b.y);
    }
    // The columns that share one pattern of dashes go in one path: a dash
    // pattern starts again at each subpath.
    std::map<std::vector<double>, std::vector<std::pair<double, double>>> patterns;  // dashes: (x, top) of each
    for (auto& [x, lines] : columns) {
        std::sort(lines.begin(), lines.end());
        bool apart = true;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) apart = apart && lines[i].second < lines[i + 1].first;
        if (lines.size() < 2 || !apart) {
            for (const auto& [top, foot] : lines) {
                cairo_move_to(cr_, x, top);
                cairo_line_to(cr_, x, foot);
            }
            continue;
        }
        std::vector<double> dashes;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            dashes.push_back(lines[i].second - lines[i].first);
            dashes.push_back(i + 1 < lines.size() ? lines[i + 1].first - lines[i].second : 1);
        }
        patterns[dashes].push_back({x, lines.front().first});
    }
    cairo_stroke(cr_);
    for (const auto& [dashes, starts] : patterns) {
        double length = 0;
        for (std::size_t i = 0; i + 1 < dashes.size(); ++i) length += dashes[i];
        for (const auto& [x, top] : starts) {
            cairo_move_to(cr_, x, top);
            cairo_line_to(cr_, x, top + length);
        }
        cairo_set_dash(cr_, dashes.data(), int(dashes.size()), 0);
        cairo_stroke(cr_);
    }
    cairo_set_dash(cr_, nullptr, 0, 0);
}

void CairoCanvas::Paint(const std::vector<Shape>& shapes, bool layered) {
    const Shape& first = shapes.front();
    switch (first.kind) {
    case Kind::Text:
        SetFont(first.text);
        SetColour(first.text.colour);
        for (const Shape& s : shapes) {
            double x = s.x;
            if (s.text.align != Align::Left) x -= s.text.align == Align::Centre ? Advance(s.words) / 2 : Advance(s.words);
            cairo_move_to(cr_, x, s.y);
            cairo_show_text(cr_, s.words.c_str());
        }
        return;
    case Kind::Fill:
        SetColour(first.colour);
        for (const Shape& s : shapes) cairo_rectangle(cr_, s.x, s.y, s.width, s.height);
        cairo_fill(cr_);
        return;
    case Kind::Box:
        SetStroke(first.stroke, layered);
        for (const Shape& s : shapes) cairo_rectangle(cr_, s.x, s.y, s.width, s.height);
        cairo_stroke(cr_);
        if (first.stroke.dashOn > 0) cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    case Kind::Lines: PaintLines(shapes); return;
    case Kind::Polyline:
        SetStroke(first.stroke, true);
        for (const Shape& s : shapes) {
            cairo_move_to(cr_, s.points.front().x, s.points.front().y);
            for (std::size_t i = 1; i < s.points.size(); ++i) cairo_line_to(cr_, s.points[i].x, s.points[i].y);
        }
        cairo_stroke(cr_);
        if (first.stroke.dashOn > 0) cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    case Kind::Disc:
        for (const Shape& s : shapes) {
            cairo_new_path(cr_);
            cairo_arc(cr_, s.x, s.y, s.width, 0, 2 * std::numbers::pi);
            SetColour(s.colour);
            cairo_fill_preserve(cr_);
            SetColour(s.stroke.colour);
            cairo_set_line_width(cr_, s.stroke.width);
            cairo_stroke(cr_);
        }
        return;
    case Kind::Phase:
        for (const Shape& s : shapes) {
            const double r = s.width;
            Shape disc = s;
            disc.kind = Kind::Disc;
            disc.colour = kDarkColour;
            disc.stroke = {kHourLineColour, 0.3};
            Paint({disc}, layered);
            cairo_save(cr_);
            cairo_translate(cr_, s.x, s.y);
            if (!s.flag) cairo_scale(cr_, -1, 1);
            cairo_new_path(cr_);
            cairo_arc(cr_, 0, 0, r, -std::numbers::pi / 2, std::numbers::pi / 2);
            // The terminator: a half ellipse from the bottom back to the top,
            // bulging to the lit limb for a crescent, away from it past half.
            const double bulge = 1 - 2 * std::clamp(s.height, 0.0, 1.0);
            if (std::fabs(bulge) < 1e-3) {
                cairo_line_to(cr_, 0, -r);
            } else {
                cairo_save(cr_);
                cairo_scale(cr_, bulge, 1);
                cairo_arc_negative(cr_, 0, 0, r, std::numbers::pi / 2, -std::numbers::pi / 2);
                cairo_restore(cr_);
            }
            cairo_close_path(cr_);
            SetColour(kMoonLitColour);
            cairo_fill(cr_);
            cairo_restore(cr_);
        }
        return;
    }
}

}  // namespace vesperin
