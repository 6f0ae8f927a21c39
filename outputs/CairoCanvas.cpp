#include "outputs/CairoCanvas.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>
#include <numbers>

namespace vesperin {
namespace {

constexpr ChartColour kMoonLitColour{0xf5, 0xe9, 0xb8};
// Points. A line keeps a point that lies farther than this from the chord
// of its neighbours kept: a pixel at 300 dots an inch.
constexpr double kLineTolerance = 0.24;
// Points. Edges nearer than this are one edge: the sums of row heights
// that place rows differ by rounding.
constexpr double kSameEdge = 1e-6;
// Points. A rectangle at least this tall is drawn as a stroke of its
// height (a viewer may widen a thinner stroke to a pixel).
constexpr double kLeastStrokeHeight = 1;

bool Near(double a, double b) { return std::fabs(a - b) <= kSameEdge; }

// The points of a line that draw it within `tolerance` of every point
// left out: each chord from the last point kept runs as far as it passes
// every point between close enough.
std::vector<Point> Thinned(const std::vector<Point>& points, double tolerance) {
    if (points.size() <= 2) return points;
    std::vector<Point> kept = {points.front()};
    std::size_t anchor = 0;
    for (std::size_t i = 2; i < points.size(); ++i) {
        const Point& a = points[anchor];
        const Point& b = points[i];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        bool fits = length > 0;
        for (std::size_t j = anchor + 1; j < i && fits; ++j) {
            fits = std::fabs((points[j].x - a.x) * dy - (points[j].y - a.y) * dx) <= tolerance * length;
        }
        if (!fits) {
            kept.push_back(points[i - 1]);
            anchor = i - 1;
        }
    }
    kept.push_back(points.back());
    return kept;
}

bool Ascii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// A dash pattern that repeats one dash and gap is that dash and gap.
std::vector<double> Shortest(const std::vector<double>& dashes) {
    for (std::size_t i = 2; i < dashes.size(); ++i) {
        if (!Near(dashes[i], dashes[i % 2]) && i + 1 < dashes.size()) return dashes;
    }
    return dashes.size() > 2 ? std::vector<double>{dashes[0], dashes[1]} : dashes;
}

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
    case Kind::Phase:
    case Kind::Surface: return true;  // painted one by one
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

const CairoCanvas::Run& CairoCanvas::RunOf(const std::string& text) {
    std::unordered_map<std::string, Run>& runs = runs_[{int(font_.face), font_.size}];
    const auto found = runs.find(text);
    if (found != runs.end()) return found->second;
    Run run;
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text.c_str(), &extents);
    run.advance = extents.x_advance;
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (Ascii(text) && cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr_), 0, 0, text.data(), int(text.size()),
                                                        &glyphs, &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS) {
        run.glyphs.assign(glyphs, glyphs + count);
    }
    cairo_glyph_free(glyphs);
    return runs.emplace(text, std::move(run)).first->second;
}

double CairoCanvas::TextWidth(const std::string& text, const TextStyle& style) {
    SetFont(style);
    return RunOf(text).advance;
}

void CairoCanvas::Add(Shape shape) {
    if (inDefinition_) {
        definitions_[defining_].push_back(std::move(shape));
        return;
    }
    if (shape.layer < firstLayer_ || shape.layer >= endLayer_) return;
    ++kept_;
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

void CairoCanvas::KeepLayers(int first, int end) {
    firstLayer_ = first;
    endLayer_ = end;
}

void CairoCanvas::ShowSurface(cairo_surface_t* surface, int layer) {
    Shape shape;
    shape.kind = Kind::Surface;
    shape.layer = layer;
    shape.surface = surface;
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

// A rectangle may reach under the layers above it: two of one colour and
// layer along a row are one where the layers above cover the gap between
// them whole (a row's day before and after the night, under its twilight
// and dark). The one then often stands where the rows above and below
// have theirs, and a stack of them is one stroke (PaintFills).
void CairoCanvas::MergeUnderCover() {
    std::map<std::pair<double, double>, std::vector<Shape*>> bands;  // by top and height
    for (Batch& batch : batches_) {
        if (batch.shapes.front().kind != Kind::Fill) continue;
        for (Shape& shape : batch.shapes) bands[{shape.y, shape.height}].push_back(&shape);
    }
    const auto key = [](const Shape* s) {
        return std::make_tuple(s->layer, s->colour.red, s->colour.green, s->colour.blue, s->x);
    };
    for (auto& entry : bands) {
        std::vector<Shape*>& rects = entry.second;  // a plain name: lambdas below capture it
        if (rects.size() < 2) continue;
        std::sort(rects.begin(), rects.end(), [&](const Shape* a, const Shape* b) { return key(a) < key(b); });
        // Whether the rectangles of the layers above cover the band from `from` to `to`.
        const auto covered = [&](int layer, double from, double to) {
            std::vector<std::pair<double, double>> above;
            for (const Shape* s : rects) {
                if (s->layer > layer) above.push_back({s->x, s->x + s->width});
            }
            std::sort(above.begin(), above.end());
            double reach = from;
            for (const auto& [left, right] : above) {
                if (reach >= to - kSameEdge) break;
                if (left <= reach + kSameEdge) reach = std::max(reach, right);
            }
            return reach >= to - kSameEdge;
        };
        Shape* last = rects.front();
        for (std::size_t i = 1; i < rects.size(); ++i) {
            Shape* next = rects[i];
            const bool same = next->layer == last->layer && Same(next->colour, last->colour);
            if (same && covered(last->layer, last->x + last->width, next->x)) {
                last->width = std::max(last->x + last->width, next->x + next->width) - last->x;
                next->gone = true;
            } else {
                last = next;
            }
        }
    }
}

void CairoCanvas::EndLayers() {
    layered_ = false;
    MergeUnderCover();
    std::stable_sort(batches_.begin(), batches_.end(),
                     [](const Batch& a, const Batch& b) { return a.shapes.front().layer < b.shapes.front().layer; });
    cairo_save(cr_);
    cairo_get_matrix(cr_, &unscaled_);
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
    // Dashed level lines that all run from one left end to one right end
    // (a target's limit in every row of its page): solid lines seen through
    // the dashes' columns as a clip. cairo works out the outline of every
    // dash of a dashed line, twice; so it works out a few lines and one
    // clip of rectangles.
    const bool level = others.size() >= 2 && stroke.dashOn > 0 && stroke.dashOff > 0 &&
                       std::all_of(others.begin(), others.end(), [&](const std::pair<Point, Point>& line) {
                           const auto& [a, b] = line;
                           return a.y == b.y && a.x == others.front().first.x && b.x == others.front().second.x &&
                                  a.x < b.x;
                       });
    if (level) {
        const double left = others.front().first.x;
        const double right = others.front().second.x;
        double top = others.front().first.y;
        double foot = top;
        for (const auto& [a, b] : others) {
            top = std::min(top, a.y);
            foot = std::max(foot, a.y);
        }
        cairo_save(cr_);
        cairo_new_path(cr_);
        const double period = stroke.dashOn + stroke.dashOff;
        for (double x = left; x < right; x += period) {
            cairo_rectangle(cr_, x, top - stroke.width, std::min(stroke.dashOn, right - x), foot - top + 2 * stroke.width);
        }
        cairo_clip(cr_);
        Stroke solid = stroke;
        solid.dashOn = solid.dashOff = 0;
        SetStroke(solid, true);
        for (const auto& [a, b] : others) {
            cairo_move_to(cr_, a.x, a.y);
            cairo_line_to(cr_, b.x, b.y);
        }
        cairo_stroke(cr_);
        cairo_restore(cr_);
        others.clear();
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

// Texts of one style: those of plain characters as one run of glyphs
// looked up once, the others with their characters.
void CairoCanvas::PaintTexts(const std::vector<Shape>& shapes) {
    SetFont(shapes.front().text);
    SetColour(shapes.front().text.colour);
    std::vector<cairo_glyph_t> glyphs;
    for (const Shape& s : shapes) {
        const Run& run = RunOf(s.words);
        const bool plain = !run.glyphs.empty() || s.words.empty();
        const double advance = run.advance;
        double x = s.x;
        if (s.text.align != Align::Left) x -= s.text.align == Align::Centre ? advance / 2 : advance;
        if (!plain) {
            cairo_move_to(cr_, x, s.y);
            cairo_show_text(cr_, s.words.c_str());
            continue;
        }
        for (cairo_glyph_t glyph : run.glyphs) {
            glyph.x += x;
            glyph.y += s.y;
            glyphs.push_back(glyph);
        }
    }
    if (!glyphs.empty()) cairo_show_glyphs(cr_, glyphs.data(), int(glyphs.size()));
}

// Rectangles of one colour: a stack of them one above another, of one
// left edge and width, as one dashed vertical line; the others of one
// height as one stroke of that width along their middles; a rectangle too
// thin for that as itself. A rectangle is 4 numbers so, or 2 in a stack,
// where a path of rectangles takes 8.
void CairoCanvas::PaintFills(const std::vector<Shape>& shapes, double scale) {
    SetColour(shapes.front().colour);
    std::map<std::pair<double, double>, std::vector<const Shape*>> columns;  // by left edge and width
    for (const Shape& s : shapes) {
        if (!s.gone && s.width > 0 && s.height > 0) columns[{s.x, s.width}].push_back(&s);
    }
    std::map<double, std::vector<const Shape*>> rows;  // by height
    std::vector<const Shape*> thin;
    // By width and dashes: the middle, top and foot of each stack.
    std::map<std::pair<double, std::vector<double>>, std::vector<std::array<double, 3>>> stacks;
    for (auto& [place, rects] : columns) {
        std::sort(rects.begin(), rects.end(), [](const Shape* a, const Shape* b) { return a->y < b->y; });
        bool apart = rects.size() >= 2;
        for (std::size_t i = 0; i + 1 < rects.size() && apart; ++i) {
            apart = rects[i]->y + rects[i]->height + kSameEdge < rects[i + 1]->y;
        }
        if (!apart) {
            for (const Shape* s : rects) (s->height * scale >= kLeastStrokeHeight ? rows[s->height] : thin).push_back(s);
            continue;
        }
        std::vector<double> dashes;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            dashes.push_back(rects[i]->height);
            dashes.push_back(i + 1 < rects.size() ? rects[i + 1]->y - rects[i]->y - rects[i]->height : 1);
        }
        stacks[{place.second, Shortest(dashes)}].push_back(
            {place.first + place.second / 2, rects.front()->y, rects.back()->y + rects.back()->height});
    }
    for (const auto& [style, starts] : stacks) {
        const auto& [width, dashes] = style;
        cairo_set_line_width(cr_, width);
        cairo_set_dash(cr_, dashes.data(), int(dashes.size()), 0);
        for (const auto& [x, top, foot] : starts) {
            cairo_move_to(cr_, x, top);
            cairo_line_to(cr_, x, foot);
        }
        cairo_stroke(cr_);
    }
    cairo_set_dash(cr_, nullptr, 0, 0);
    for (const auto& [height, rects] : rows) {
        cairo_set_line_width(cr_, height);
        for (const Shape* s : rects) {
            cairo_move_to(cr_, s->x, s->y + height / 2);
            cairo_line_to(cr_, s->x + s->width, s->y + height / 2);
        }
        cairo_stroke(cr_);
    }
    for (const Shape* s : thin) cairo_rectangle(cr_, s->x, s->y, s->width, s->height);
    if (!thin.empty()) cairo_fill(cr_);
}

void CairoCanvas::Paint(const std::vector<Shape>& shapes, bool layered) {
    const Shape& first = shapes.front();
    switch (first.kind) {
    case Kind::Text: PaintTexts(shapes); return;
    case Kind::Fill: PaintFills(shapes, layered ? scale_ : 1); return;
    case Kind::Box:
        SetStroke(first.stroke, layered);
        for (const Shape& s : shapes) cairo_rectangle(cr_, s.x, s.y, s.width, s.height);
        cairo_stroke(cr_);
        if (first.stroke.dashOn > 0) cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    case Kind::Lines: PaintLines(shapes); return;
    case Kind::Surface:
        for (const Shape& s : shapes) {
            cairo_save(cr_);
            if (layered) cairo_set_matrix(cr_, &unscaled_);
            cairo_set_source_surface(cr_, s.surface, 0, 0);
            cairo_paint(cr_);
            cairo_restore(cr_);
        }
        return;
    case Kind::Polyline:
        SetStroke(first.stroke, true);
        for (const Shape& s : shapes) {
            const std::vector<Point> points = Thinned(s.points, kLineTolerance / (layered ? scale_ : 1));
            cairo_move_to(cr_, points.front().x, points.front().y);
            for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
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
