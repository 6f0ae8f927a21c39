#include "outputs/PlanPdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "files/ShownText.h"
#include "outputs/ChartRows.h"
#include "outputs/PlanChart.h"
#include "outputs/PlanText.h"
#include "outputs/TargetText.h"

namespace vesperin {
namespace {

// Points.
constexpr double kPageMargin = 36;
constexpr double kDateColumn = 78;   // the date and the polar mark
constexpr double kSumsColumn = 100;  // dark, moon-free dark, the moon
constexpr double kBarHeight = 9;
constexpr double kMoonBandHeight = 3.5;
constexpr double kLaneBandHeight = 2.2;
constexpr double kLabelLineHeight = 6;
// A target's pages: taller bars for its altitude, no event times.
constexpr double kTargetBarHeight = 14;
constexpr double kTargetRowGap = 3;
constexpr double kRowGap = 3.5;
constexpr double kMarkRadius = 3.2;
constexpr double kPhaseRadius = 3.6;
constexpr double kLabelGap = 1.5;
constexpr double kMonthFontSize = 16;
constexpr double kNameFontSize = 10;
constexpr double kTextFontSize = 7.5;
constexpr double kAxisFontSize = 7;
constexpr double kLabelFontSize = 5.5;
constexpr double kFooterFontSize = 6.5;
// Characters of a line of text, as the chart estimates them.
constexpr double kCharacterWidth = 0.62;

constexpr ChartColour kTextColour{0x00, 0x00, 0x00};
constexpr ChartColour kFooterColour{0x66, 0x66, 0x66};
constexpr ChartColour kLegendEdgeColour{0x44, 0x44, 0x44};
constexpr ChartColour kMoonLitColour{0xf5, 0xe9, 0xb8};

struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Context = std::unique_ptr<cairo_t, CairoDeleter>;
using Surface = std::unique_ptr<cairo_surface_t, CairoDeleter>;

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

enum class Face { Plain, Bold, Italic };
enum class Align { Left, Centre, Right };

// Drawing on one page; x and y in points from the top left.
class Pen {
public:
    explicit Pen(cairo_t* cr) : cr_(cr) {}
    void Font(Face face, double size) {
        cairo_select_font_face(cr_, "sans-serif", face == Face::Italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               face == Face::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, size);
    }
    void Colour(ChartColour colour) {
        cairo_set_source_rgb(cr_, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
    }
    double Width(const std::string& text) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr_, text.c_str(), &extents);
        return extents.x_advance;
    }
    void Text(double x, double y, const std::string& text, Align align = Align::Left) {
        const double width = align == Align::Left ? 0 : Width(text);
        cairo_move_to(cr_, align == Align::Left ? x : align == Align::Centre ? x - width / 2 : x - width, y);
        cairo_show_text(cr_, text.c_str());
    }
    void Fill(double x, double y, double width, double height, ChartColour colour) {
        Colour(colour);
        cairo_rectangle(cr_, x, y, width, height);
        cairo_fill(cr_);
    }
    void Box(double x, double y, double width, double height, ChartColour colour, double line) {
        Colour(colour);
        cairo_set_line_width(cr_, line);
        cairo_rectangle(cr_, x, y, width, height);
        cairo_stroke(cr_);
    }
    void Line(double x1, double y1, double x2, double y2, ChartColour colour, double line) {
        Colour(colour);
        cairo_set_line_width(cr_, line);
        cairo_move_to(cr_, x1, y1);
        cairo_line_to(cr_, x2, y2);
        cairo_stroke(cr_);
    }
    // Shapes added to one path, then filled or stroked at once: cairo
    // takes a page of a few paths far sooner than one of thousands.
    void AddRect(double x, double y, double width, double height) { cairo_rectangle(cr_, x, y, width, height); }
    void AddLine(double x1, double y1, double x2, double y2) {
        cairo_move_to(cr_, x1, y1);
        cairo_line_to(cr_, x2, y2);
    }
    void AddPolyline(const std::vector<std::pair<double, double>>& points) {
        if (points.size() < 2) return;
        cairo_move_to(cr_, points.front().first, points.front().second);
        for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].first, points[i].second);
    }
    void FillAdded(ChartColour colour) {
        Colour(colour);
        cairo_fill(cr_);
    }
    void StrokeAdded(ChartColour colour, double line, double dash = 0) {
        Colour(colour);
        cairo_set_line_width(cr_, line);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        if (dash > 0) cairo_set_dash(cr_, &dash, 1, 0);
        cairo_stroke(cr_);
        if (dash > 0) cairo_set_dash(cr_, nullptr, 0, 0);
    }
    // A line through points; dashed when `dash` is not 0.
    void Path(const std::vector<std::pair<double, double>>& points, ChartColour colour, double line, double dash = 0) {
        if (points.size() < 2) return;
        Colour(colour);
        cairo_set_line_width(cr_, line);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        if (dash > 0) cairo_set_dash(cr_, &dash, 1, 0);
        cairo_move_to(cr_, points.front().first, points.front().second);
        for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].first, points[i].second);
        cairo_stroke(cr_);
        if (dash > 0) cairo_set_dash(cr_, nullptr, 0, 0);
    }
    void Disc(double x, double y, double r, ChartColour fill, ChartColour edge, double line) {
        cairo_new_path(cr_);
        cairo_arc(cr_, x, y, r, 0, 2 * std::numbers::pi);
        Colour(fill);
        cairo_fill_preserve(cr_);
        Colour(edge);
        cairo_set_line_width(cr_, line);
        cairo_stroke(cr_);
    }
    // The moon as it looks: lit `fraction` of the disc, the lit side to
    // the right when it waxes as seen from the north.
    void Phase(double x, double y, double r, double fraction, bool litOnTheRight) {
        Disc(x, y, r, kDarkColour, kHourLineColour, 0.3);
        cairo_save(cr_);
        cairo_translate(cr_, x, y);
        if (!litOnTheRight) cairo_scale(cr_, -1, 1);
        cairo_new_path(cr_);
        cairo_arc(cr_, 0, 0, r, -std::numbers::pi / 2, std::numbers::pi / 2);
        // The terminator: a half ellipse from the bottom back to the top,
        // bulging to the lit limb for a crescent, away from it past half.
        const double bulge = 1 - 2 * std::clamp(fraction, 0.0, 1.0);
        if (std::fabs(bulge) < 1e-3) {
            cairo_line_to(cr_, 0, -r);
        } else {
            cairo_save(cr_);
            cairo_scale(cr_, bulge, 1);
            cairo_arc_negative(cr_, 0, 0, r, std::numbers::pi / 2, -std::numbers::pi / 2);
            cairo_restore(cr_);
        }
        cairo_close_path(cr_);
        Colour(kMoonLitColour);
        cairo_fill(cr_);
        cairo_restore(cr_);
    }
    cairo_t* cr() const { return cr_; }

private:
    cairo_t* cr_;
};

// Where things stand across a page.
struct Columns {
    double left = 0;
    double right = 0;
    double plotLeft = 0;
    double hourWidth = 0;
    double X(double hours) const { return plotLeft + hours * hourWidth; }
    double PlotRight() const { return X(kWindowHours); }
};

Columns ColumnsOf(const PageSize& page) {
    Columns at;
    at.left = kPageMargin;
    at.right = page.widthPoints - kPageMargin;
    at.plotLeft = at.left + kDateColumn;
    at.hourWidth = (at.right - kSumsColumn - at.plotLeft) / kWindowHours;
    return at;
}

double RowHeight(const ChartRow& row) { return kBarHeight + kLabelLineHeight * row.labelLines + kRowGap; }

double DarkHours(const Night& night) {
    double hours = 0;
    for (const Interval& span : night.dark) hours += span.end - span.begin;
    return hours;
}

void DrawPolarMark(Pen& pen, double x, double y, bool midnightSun) {
    if (midnightSun) {
        pen.Disc(x, y, kMarkRadius, kMidnightSunColour, kMidnightSunEdgeColour, 0.6);
    } else {
        pen.Disc(x, y, kMarkRadius, kDarkColour, kPolarNightEdgeColour, 0.9);
    }
}

// A row of a page: its night and the top of its bar.
struct PlacedRow {
    std::size_t index = 0;
    double top = 0;
};

bool SameColour(ChartColour a, ChartColour b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// The sky of rows `height` tall: day, twilight and dark, over them the
// moonlit dark time's shades, then the hours the clocks skip; a path a colour.
void DrawSkies(Pen& pen, const Columns& at, const std::vector<ChartRow>& rows, const std::vector<PlacedRow>& placed,
               double height) {
    for (const Sky kind : {Sky::Day, Sky::Twilight, Sky::Dark}) {
        for (const PlacedRow& p : placed) {
            for (const auto& [span, sky] : rows[p.index].sky) {
                if (sky != kind) continue;
                const BandPlace band = LaneBand(span.lane, p.top, height, height, height / 2);
                pen.AddRect(at.X(span.axis.begin), band.top, (span.axis.end - span.axis.begin) * at.hourWidth,
                            band.height);
            }
        }
        pen.FillAdded(SkyColour(kind));
    }
    const int steps = int(std::lround(kTwilightShadeMagnitudes / kShadeStepMagnitudes));
    for (int step = 1; step <= steps; ++step) {
        const ChartColour colour = MoonlitColour(step * kShadeStepMagnitudes);
        bool any = false;
        for (const PlacedRow& p : placed) {
            for (const ShadedSpan& shaded : rows[p.index].moonlit) {
                if (!SameColour(shaded.colour, colour)) continue;
                const BandPlace band = LaneBand(shaded.placed.lane, p.top, height, height, height / 2);
                const double edge = band.height * kDarkEdgeShare;
                pen.AddRect(at.X(shaded.placed.axis.begin), band.top + edge,
                            (shaded.placed.axis.end - shaded.placed.axis.begin) * at.hourWidth, band.height - edge);
                any = true;
            }
        }
        if (any) pen.FillAdded(colour);
    }
    for (const PlacedRow& p : placed) {
        for (const Interval& skipped : rows[p.index].skipped) {
            pen.AddRect(at.X(skipped.begin), p.top, (skipped.end - skipped.begin) * at.hourWidth, height);
        }
    }
    pen.FillAdded(kSkippedColour);
}

void DrawHourLines(Pen& pen, const Columns& at, const std::vector<PlacedRow>& placed, double height) {
    for (const PlacedRow& p : placed) {
        for (int hour = 1; hour < int(kWindowHours); ++hour) pen.AddLine(at.X(hour), p.top, at.X(hour), p.top + height);
    }
    pen.StrokeAdded(kHourLineColour, 0.4);
}

void DrawClockChanges(Pen& pen, const Columns& at, const std::vector<ChartRow>& rows,
                      const std::vector<PlacedRow>& placed, double height) {
    bool any = false;
    for (const PlacedRow& p : placed) {
        for (const Interval& change : rows[p.index].changes) {
            const double width = std::max((change.end - change.begin) * at.hourWidth, 1.0);
            pen.AddRect((at.X(change.begin) + at.X(change.end) - width) / 2, p.top - 1, width, height + 2);
            any = true;
        }
    }
    if (any) pen.StrokeAdded(kClockChangeColour, 1);
}

// Curves of the rows, `curvesOf` a row's, as one path.
template <typename CurvesOf>
void DrawCurves(Pen& pen, const Columns& at, const std::vector<PlacedRow>& placed, double height, CurvesOf curvesOf,
                ChartColour colour, double line) {
    for (const PlacedRow& p : placed) {
        for (const Curve& curve : curvesOf(p.index)) {
            std::vector<std::pair<double, double>> points;
            for (const CurvePoint& c : curve) {
                points.push_back({at.X(c.axis), p.top + height * (1 - HeightShare(c.degrees))});
            }
            pen.AddPolyline(points);
        }
    }
    pen.StrokeAdded(colour, line);
}

void DrawDates(Pen& pen, const Columns& at, const NightPlan& plan, const std::vector<ChartRow>& rows,
               const std::vector<PlacedRow>& placed, double height, double baseline) {
    pen.Font(Face::Plain, kTextFontSize);
    pen.Colour(kTextColour);
    for (const PlacedRow& p : placed) {
        const Night& night = plan.nights[p.index].night;
        pen.Text(at.left, p.top + baseline, DateText(night.date, night.weekday));
    }
    for (const PlacedRow& p : placed) {
        const ChartRow& row = rows[p.index];
        if (row.midnightSun || row.polarNight) {
            DrawPolarMark(pen, at.plotLeft - kMarkRadius - 3, p.top + height / 2, row.midnightSun);
        }
    }
}

// The plan's rows: date, sky, moon band and curve, hour lines, clock
// changes, every event time under the bar, and beside it the night's dark
// hours, moon-free dark hours and the moon's phase.
void DrawPlanRows(Pen& pen, const Columns& at, const NightPlan& plan, const std::vector<ChartRow>& rows,
                  const std::vector<PlacedRow>& placed) {
    DrawDates(pen, at, plan, rows, placed, kBarHeight, kBarHeight - 1.5);
    DrawSkies(pen, at, rows, placed, kBarHeight);
    for (const bool edges : {false, true}) {
        for (const PlacedRow& p : placed) {
            for (const AxisSpan& up : rows[p.index].moon) {
                const BandPlace band = LaneBand(up.lane, p.top, kBarHeight, kMoonBandHeight, kLaneBandHeight);
                pen.AddRect(at.X(up.axis.begin), band.top, (up.axis.end - up.axis.begin) * at.hourWidth, band.height);
            }
        }
        if (edges) {
            pen.StrokeAdded(kMoonEdgeColour, 0.3);
        } else {
            pen.FillAdded(kMoonColour);
        }
    }
    DrawHourLines(pen, at, placed, kBarHeight);
    DrawCurves(pen, at, placed, kBarHeight,
               [&](std::size_t i) -> const std::vector<Curve>& { return rows[i].moonCurve; }, kMoonCurveColour, 0.8);
    DrawClockChanges(pen, at, rows, placed, kBarHeight);
    pen.Colour(kEventTextColour);
    for (const Face face : {Face::Plain, Face::Italic}) {
        pen.Font(face, kLabelFontSize);
        for (const PlacedRow& p : placed) {
            for (const RowLabel& label : rows[p.index].labels) {
                if (label.polarWords != (face == Face::Italic)) continue;
                pen.Text(at.X(label.placed.centre), p.top + kBarHeight + 5.5 + kLabelLineHeight * label.placed.line,
                         label.text, Align::Centre);
            }
        }
    }
    pen.Font(Face::Plain, kTextFontSize);
    pen.Colour(kTextColour);
    const double sums = at.PlotRight() + 6;
    for (const PlacedRow& p : placed) {
        const Night& night = plan.nights[p.index].night;
        const double baseline = p.top + kBarHeight - 1.5;
        pen.Text(sums + 22, baseline, DurationText(DarkHours(night)), Align::Right);
        pen.Text(sums + 50, baseline, DurationText(night.freeHours), Align::Right);
        char percent[16];
        std::snprintf(percent, sizeof percent, "%ld%%", std::lround(night.illuminatedFraction * 100));
        pen.Text(sums + 78, baseline, percent, Align::Right);
    }
    for (const PlacedRow& p : placed) {
        const Night& night = plan.nights[p.index].night;
        // Seen from the south, the lit side of a waxing moon is on the left.
        const bool right = MoonWaxes(plan, p.index) == (plan.run.latitude >= 0);
        pen.Phase(sums + 78 + 4 + kPhaseRadius, p.top + kBarHeight / 2, kPhaseRadius, night.illuminatedFraction, right);
    }
}

// What every target's rows show alike: the dates, the nights' sky and the
// moon's altitude.
void DrawSharedTargetRows(Pen& pen, const Columns& at, const NightPlan& plan, const std::vector<ChartRow>& rows,
                          const std::vector<PlacedRow>& placed) {
    DrawDates(pen, at, plan, rows, placed, kTargetBarHeight, kTargetBarHeight / 2 + 2.5);
    DrawSkies(pen, at, rows, placed, kTargetBarHeight);
    DrawHourLines(pen, at, placed, kTargetBarHeight);
    DrawCurves(pen, at, placed, kTargetBarHeight,
               [&](std::size_t i) -> const std::vector<Curve>& { return rows[i].moonCurve; }, kMoonCurveColour, 0.8);
    DrawClockChanges(pen, at, rows, placed, kTargetBarHeight);
}

// A target's own in its rows: the limit, its altitude, its dark hours at
// or above the limit and of them moon-free.
void DrawTargetRows(Pen& pen, const Columns& at, const NightPlan& plan, const TargetPlan& target,
                    const std::vector<PlacedRow>& placed) {
    for (const PlacedRow& p : placed) {
        const double limit = p.top + kTargetBarHeight * (1 - HeightShare(target.limitDegrees));
        pen.AddLine(at.X(0), limit, at.PlotRight(), limit);
    }
    pen.StrokeAdded(kTargetCurveColour, 0.5, 2);
    DrawCurves(pen, at, placed, kTargetBarHeight,
               [&](std::size_t i) { return TargetCurve(plan, plan.nights[i], target.nights[i]); }, kTargetCurveColour,
               1.1);
    pen.Font(Face::Plain, kTextFontSize);
    pen.Colour(kTextColour);
    const double sums = at.PlotRight() + 6;
    for (const PlacedRow& p : placed) {
        const TargetNight& t = target.nights[p.index];
        const double baseline = p.top + kTargetBarHeight / 2 + 2.5;
        pen.Text(sums + 22, baseline, DurationText(t.highHours), Align::Right);
        pen.Text(sums + 50, baseline, DurationText(t.moonFreeHours), Align::Right);
    }
}

// A month's target rows from 0 down.
std::vector<PlacedRow> TargetRowsOf(const MonthOfNights& month, double top) {
    std::vector<PlacedRow> placed;
    for (std::size_t i = month.first; i < month.first + month.count; ++i) {
        placed.push_back({i, top});
        top += kTargetBarHeight + kTargetRowGap;
    }
    return placed;
}

// A legend, flowing onto a second line where the first is full.
double DrawLegend(Pen& pen, const Columns& at, const std::vector<LegendEntry>& entries, double y) {
    pen.Font(Face::Plain, kTextFontSize);
    double x = at.left;
    for (const LegendEntry& entry : entries) {
        const double width = 16 + pen.Width(entry.label);
        if (x > at.left && x + width > at.right) {
            x = at.left;
            y += 11;
        }
        switch (entry.swatch) {
        case Swatch::Fill:
            pen.Fill(x, y - 6, 12, 7, entry.colour);
            pen.Box(x, y - 6, 12, 7, kLegendEdgeColour, 0.4);
            break;
        case Swatch::Box: pen.Box(x + 2, y - 7, 8, 9, entry.colour, 1); break;
        case Swatch::MidnightSun: DrawPolarMark(pen, x + 6, y - 2.5, true); break;
        case Swatch::PolarNight: DrawPolarMark(pen, x + 6, y - 2.5, false); break;
        case Swatch::Shades: {
            constexpr int kShades = 6;
            for (int i = 0; i < kShades; ++i) {
                pen.Fill(x + 2.0 * i, y - 6, 2, 7, MoonlitColour(kTwilightShadeMagnitudes * i / (kShades - 1)));
            }
            pen.Box(x, y - 6, 12, 7, kLegendEdgeColour, 0.4);
            pen.Fill(x + 12 * entry.tickShare - 0.4, y - 7.5, 0.8, 10, kLegendEdgeColour);
            break;
        }
        case Swatch::Line: pen.Path({{x, y - 2.5}, {x + 12, y - 2.5}}, entry.colour, 1.2); break;
        case Swatch::DashedLine: pen.Path({{x, y - 2.5}, {x + 12, y - 2.5}}, entry.colour, 0.8, 2); break;
        }
        pen.Colour(kTextColour);
        pen.Text(x + 16, y, entry.label);
        x += width + 14;
    }
    return y;
}

// A month's page: of the plan, or of one target (`target`) with its
// altitude in each row.
void DrawMonth(Pen& pen, const PageSize& page, const NightPlan& plan, const std::vector<ChartRow>& rows,
               const MonthOfNights& month, const TargetPlan* target, int pageNumber,
               int pages) {
    const RunParameters& v = plan.run;
    const Columns at = ColumnsOf(page);
    const auto fits = [&](double fontSize) {
        return std::size_t((at.right - at.left) / (fontSize * kCharacterWidth));
    };

    double y = kPageMargin + kMonthFontSize;
    pen.Colour(kTextColour);
    pen.Font(Face::Bold, kMonthFontSize);
    pen.Text(at.left, y, MonthTitle(month));
    pen.Font(Face::Bold, kNameFontSize);
    std::vector<std::string> heading;
    if (target != nullptr) heading = WrapText(TargetTitle(*target), fits(kNameFontSize), 2);
    for (const std::string& line : WrapText("Night plan: " + ShownText(v.siteName), fits(kNameFontSize), 2)) {
        heading.push_back(line);
    }
    for (const std::string& line : heading) {
        y += kNameFontSize + 3;
        pen.Text(at.left, y, line);
    }
    const PlanLegend wording = LegendOf(plan);
    const std::string about = "Longitude " + NumberText(v.longitude) + ", latitude " + NumberText(v.latitude) + ", " +
                              (wording.clock.empty() ? "local time = " + ZoneText(v.zoneHours) : wording.clock) +
                              "; each row runs from noon to noon";
    pen.Font(Face::Plain, kTextFontSize);
    for (const std::string& line : WrapText(about, fits(kTextFontSize), 2)) {
        y += kTextFontSize + 3;
        pen.Text(at.left, y, line);
    }
    std::vector<LegendEntry> entries = LegendEntries(plan, rows, month.first, month.count, target == nullptr);
    if (target != nullptr) {
        for (const LegendEntry& entry : TargetLegendEntries(*target)) entries.push_back(entry);
    }
    y = DrawLegend(pen, at, entries, y + 14);
    y += 11;
    pen.Colour(kTextColour);
    pen.Font(Face::Plain, kAxisFontSize - 0.5);
    const bool curves = std::any_of(rows.begin() + std::ptrdiff_t(month.first),
                                    rows.begin() + std::ptrdiff_t(month.first + month.count),
                                    [](const ChartRow& row) { return !row.moonCurve.empty(); });
    if (target != nullptr) {
        pen.Text(at.left, y, "High: hours dark with the target at or above the limit; Free: of them with the moon down");
    } else {
        pen.Text(at.left, y,
                 "Dark: hours dark by " + std::string(TwilightKindName(plan.options.twilight)) +
                     " twilight; Free: of them with the moon down; Moon: lit at local midnight, and its phase");
    }
    if (curves || target != nullptr) {
        y += kAxisFontSize + 2;
        pen.Text(at.left, y, "Altitudes: the horizon at the foot of a row, the zenith at its top");
    }

    // The clock over the rows.
    y += 16;
    const double rowsTop = y + 4;
    const double footer = page.heightPoints - kPageMargin;
    // A month whose times need many lines is drawn smaller to fit its
    // page, and its clock with it.
    const auto rowHeight = [&](std::size_t i) {
        return target != nullptr ? kTargetBarHeight + kTargetRowGap : RowHeight(rows[i]);
    };
    double height = 0;
    for (std::size_t i = month.first; i < month.first + month.count; ++i) height += rowHeight(i);
    const double room = footer - kFooterFontSize - 4 - rowsTop;
    const double scale = height > room ? room / height : 1;
    const auto scaled = [&](double x) { return at.left + (x - at.left) * scale; };
    pen.Font(Face::Plain, kAxisFontSize);
    for (int hour = 0; hour <= int(kWindowHours); hour += 2) {
        pen.Text(scaled(at.X(hour)), y, AxisHourText(plan, hour), Align::Centre);
    }
    const double sums = at.PlotRight() + 6;
    if (target != nullptr) {
        pen.Text(scaled(sums + 22), y, "High", Align::Right);
        pen.Text(scaled(sums + 50), y, "Free", Align::Right);
    } else {
        pen.Text(scaled(sums + 22), y, "Dark", Align::Right);
        pen.Text(scaled(sums + 50), y, "Free", Align::Right);
        pen.Text(scaled(sums + 78), y, "Moon", Align::Right);
    }

    pen.Font(Face::Plain, kFooterFontSize);
    pen.Colour(kFooterColour);
    pen.Text(at.right, footer, "Page " + std::to_string(pageNumber) + " of " + std::to_string(pages), Align::Right);

    cairo_save(pen.cr());
    cairo_translate(pen.cr(), at.left, rowsTop);
    cairo_scale(pen.cr(), scale, scale);
    cairo_translate(pen.cr(), -at.left, -rowsTop);
    if (target != nullptr) {
        DrawSharedTargetRows(pen, at, plan, rows, TargetRowsOf(month, rowsTop));
        DrawTargetRows(pen, at, plan, *target, TargetRowsOf(month, rowsTop));
    } else {
        std::vector<PlacedRow> placed;
        double top = rowsTop;
        for (std::size_t i = month.first; i < month.first + month.count; ++i) {
            placed.push_back({i, top});
            top += rowHeight(i);
        }
        DrawPlanRows(pen, at, plan, rows, placed);
    }
    cairo_restore(pen.cr());
}

void Check(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("Cannot draw ") + kPlanPdfFileName + ": " + cairo_status_to_string(status));
    }
}

}  // namespace

PageSize PageSizeOf(PaperSize paper) {
    switch (paper) {
    case PaperSize::A4: return {595, 842};
    case PaperSize::Letter: return {612, 792};
    }
    return {595, 842};
}

std::string PlanPdf(const NightPlan& plan, PaperSize paper, double nowDayNumber) {
    const PageSize page = PageSizeOf(paper);
    std::string bytes;
    {
        const Surface surface(
            cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, page.widthPoints, page.heightPoints));
        Check(cairo_surface_status(surface.get()));
        const LocalMinute made = LocalMinuteOf(nowDayNumber, 0);
        char date[40];
        std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:00Z", made.date.year, made.date.month, made.date.day,
                      made.minutes / 60, made.minutes % 60);
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, date);
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                       ("Night plan: " + ShownText(plan.run.siteName)).c_str());
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Vesperin");
        const Context cr(cairo_create(surface.get()));
        Pen pen(cr.get());

        const double hourWidth = ColumnsOf(page).hourWidth;
        std::vector<ChartRow> rows;
        rows.reserve(plan.nights.size());
        const auto labelHours = [&](const RowLabel& label) {
            pen.Font(label.polarWords ? Face::Italic : Face::Plain, kLabelFontSize);
            return pen.Width(label.text) / hourWidth;
        };
        for (const PlanNight& night : plan.nights) {
            rows.push_back(LayOutRow(plan, night, labelHours, kLabelGap / hourWidth));
        }
        // The plan's months, then each target's that has a chart.
        const std::vector<MonthOfNights> months = MonthsOf(plan);
        std::vector<const TargetPlan*> charts = {nullptr};
        for (const TargetPlan& target : plan.targets) {
            if (charts.size() > kMostTargetCharts) break;
            if (HasChart(target) && target.nights.size() == plan.nights.size()) charts.push_back(&target);
        }
        const int pages = int(months.size() * charts.size());
        int pageNumber = 0;
        for (const TargetPlan* target : charts) {
            for (std::size_t m = 0; m < months.size(); ++m) {
                DrawMonth(pen, page, plan, rows, months[m], target, ++pageNumber, pages);
                cairo_show_page(cr.get());
                Check(cairo_status(cr.get()));
            }
        }
        cairo_surface_finish(surface.get());
        Check(cairo_surface_status(surface.get()));
    }
    return bytes;
}

}  // namespace vesperin
