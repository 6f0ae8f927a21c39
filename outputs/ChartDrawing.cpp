/*
 * Turns a night plan into chart figures and paints them on a ChartCanvas. ChartFiguresOf runs
 * first and needs no surface; PlacedLabels then measures text on a given canvas, and its line
 * counts feed RowHeight and DrawRowLabels. The Draw functions take positions from a ChartFrame and
 * sizes from RowMeasures, and tag row shapes with a layer, so that a backend painting by layer and
 * one painting in call order agree on what covers what. DefineHourLines has to come before
 * DrawRowOverSky, which shows that figure by its id. State passes through the arguments alone, so
 * figures, frame and measures must belong together.
 */
#include "outputs/ChartDrawing.h"

#include <algorithm>
#include <cmath>

#include "files/Items.h"
#include "files/ShownText.h"
#include "outputs/PlanText.h"

namespace vesperin {
namespace {

constexpr ChartColour kLegendEdgeColour{0x44, 0x44, 0x44};

// The return after the switch serves a value outside the enum, which is then painted as day.
int SkyLayer(Sky sky) {
    switch (sky) {
    case Sky::Day: return layer::kDay;
    case Sky::Twilight: return layer::kTwilight;
    case Sky::Dark: return layer::kDark;
    }
    return layer::kDay;
}

// Surface y grows downwards, so the height share is turned over: with top 100 and height 40, a
// share of 0.25 gives 100 + 40 * 0.75 = 130.
std::vector<Point> PointsOf(const ChartFrame& frame, const Curve& curve, double top, double height) {
    std::vector<Point> points;
    points.reserve(curve.size());
    for (const CurvePoint& c : curve) points.push_back({frame.X(c.axis), top + height * (1 - HeightShare(c.degrees))});
    return points;
}

}  // namespace

// The remainder keeps the index within the table whatever the target: target 8 gets the colour of
// target 0, target 9 that of target 1.
ChartColour ScheduleColour(std::size_t target) {
    constexpr ChartColour kColours[] = {
        {0xe3, 0x4f, 0xc0}, {0x9b, 0x6b, 0xff}, {0x19, 0xd3, 0xe6}, {0xf2, 0x5c, 0x54},
        {0xc9, 0xb0, 0x1a}, {0xa8, 0x5a, 0x3c}, {0xff, 0x9e, 0xc8}, {0x4a, 0x7d, 0xff},
    };
    return kColours[target % std::size(kColours)];
}

// The vectors charted, targetCurves and targetWindows gain one element together for a charted
// target, and targetHorizons too when there is a profile. They are therefore indexed by position
// in charted, not by the target's index in the plan. A push left out of one of them would shift
// the later charts against each other.
ChartFigures ChartFiguresOf(const NightPlan& plan, const RunSchedule* schedule) {
    ChartFigures figures;
    if (schedule) {
        // Sized for the whole plan at once, so a night without blocks has an empty lane. Without a
        // schedule the outer vector itself stays empty, and indexing it by night is not allowed.
        figures.scheduleLanes.resize(plan.nights.size());
        std::vector<char> shown(plan.targets.size(), 0);
        for (const ScheduledBlock& block : schedule->blocks) {
            // The block's night and target are used as indices without a check, so the schedule
            // must come from this same plan.
            const RowClock clock(plan.nights[std::size_t(block.night)]);
            // Place returns a list, so one block can become several rectangles, each with its own
            // lane.
            for (const AxisSpan& placed : clock.Place({block.beginHours, block.endHours})) {
                figures.scheduleLanes[std::size_t(block.night)].push_back({placed, ScheduleColour(std::size_t(block.target))});
            }
            shown[std::size_t(block.target)] = 1;
        }
        // Walking the targets rather than the blocks gives one legend entry per scheduled target,
        // in plan order, however many blocks it has.
        for (std::size_t t = 0; t < plan.targets.size(); ++t) {
            if (!shown[t]) continue;
            figures.scheduleLegend.push_back(
                {Swatch::Fill, ScheduleColour(t), "scheduled: " + ShownText(plan.targets[t].target.label)});
        }
    }
    figures.rows.reserve(plan.nights.size());
    for (const PlanNight& night : plan.nights) figures.rows.push_back(RowFigures(plan, night));
    // The bound is on the index in the plan, so a target skipped below still uses up one of the
    // places.
    for (std::size_t t = 0; t < plan.targets.size() && t < kMostTargetCharts; ++t) {
        const TargetPlan& target = plan.targets[t];
        // The loops below index target.nights by the plan's nights; a target whose list has
        // another length is left out before that can overrun.
        if (!HasChart(target) || target.nights.size() != plan.nights.size()) continue;
        figures.charted.push_back(t);
        std::vector<std::vector<Curve>> curves;
        curves.reserve(plan.nights.size());
        for (std::size_t i = 0; i < plan.nights.size(); ++i) {
            curves.push_back(TargetCurve(plan.nights[i], target.nights[i]));
        }
        figures.targetCurves.push_back(std::move(curves));
        std::vector<std::vector<ShadedSpan>> windows;
        windows.reserve(plan.nights.size());
        for (std::size_t i = 0; i < plan.nights.size(); ++i) {
            const RowClock clock(plan.nights[i]);
            const TargetNight& night = target.nights[i];
            std::vector<ShadedSpan> window;
            for (const Interval& free : night.moonFree) {
                for (const AxisSpan& placed : clock.Place(free)) window.push_back({placed, kTargetFreeColour});
            }
            // Only what is left of the high hours once the moon-free ones are taken out, so the
            // two colours do not overlap: high from 10 to 16 and moon-free from 10 to 13 leaves 13
            // to 16 here.
            for (const Interval& up : Difference(night.high, night.moonFree)) {
                for (const AxisSpan& placed : clock.Place(up)) window.push_back({placed, kTargetHighColour});
            }
            windows.push_back(std::move(window));
        }
        figures.targetWindows.push_back(std::move(windows));
        if (plan.options.horizon) {
            // Made once per target, since the limit's degrees are the target's own while the
            // profile is the same for all nights.
            const AltitudeLimit limit = MakeAltitudeLimit(*plan.options.horizon, target.limitDegrees);
            std::vector<HorizonFigure> horizons;
            horizons.reserve(plan.nights.size());
            for (std::size_t i = 0; i < plan.nights.size(); ++i) {
                horizons.push_back(TargetHorizon(plan.nights[i], target.nights[i], limit));
            }
            figures.targetHorizons.push_back(std::move(horizons));
        }
    }
    return figures;
}

// Label widths are handed over in hours, the unit of the row's axis: a text 30 units wide at 20
// units an hour takes 1.5 hours. The gap is converted likewise, so hourWidth must not be 0. The
// result has one element per row, in row order.
std::vector<RowLabelPlaces> PlacedLabels(const ChartFigures& figures, ChartCanvas& canvas, const TextStyle& labelStyle,
                                         double hourWidth, double gap) {
    TextStyle italic = labelStyle;
    italic.face = Face::Italic;
    // The choice of italic has to match the one in DrawRowLabels; otherwise the places are worked
    // out for widths other than those drawn.
    const auto widthHours = [&](const RowLabel& label) {
        return canvas.TextWidth(label.text, label.polarWords ? italic : labelStyle) / hourWidth;
    };
    std::vector<RowLabelPlaces> places;
    places.reserve(figures.rows.size());
    for (const ChartRow& row : figures.rows) places.push_back(PlaceRowLabels(row, widthHours, gap / hourWidth));
    return places;
}

// A bar of 20, two label lines of 10 and a gap of 4 make 44. Rows thus differ in height, and the
// next row's top has to be summed up rather than multiplied out.
double RowHeight(const RowMeasures& m, const RowLabelPlaces& labels) {
    return m.barHeight + m.labelLineHeight * labels.lines + m.rowGap;
}

// The x positions are fixed here from the frame, and a later Use moves the figure only down. Rows
// that use it must share this frame and bar height.
void DefineHourLines(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m) {
    canvas.BeginDefinition(m.hourLinesId);
    std::vector<Segment> lines;
    // Starts at 1 and stops short of the window's end, so the two edges of the plot get no line.
    for (int hour = 1; hour < int(kWindowHours); ++hour) {
        lines.push_back({{frame.X(hour), 0}, {frame.X(hour), m.barHeight}});
    }
    canvas.Segments(lines, {kHourLineColour, m.hourLineWidth}, {"hours", layer::kHourLines});
    canvas.EndDefinition();
}

// Serves both the rows and the legend, so the sign explained is the sign drawn. The position is
// the disc's centre.
void DrawPolarMark(ChartCanvas& canvas, const RowMeasures& m, double x, double y, bool midnightSun) {
    if (midnightSun) {
        canvas.Disc(x, y, m.markRadius, kMidnightSunColour, {kMidnightSunEdgeColour, m.sunMarkEdge},
                    {"midnight-sun", layer::kMarks});
    } else {
        canvas.Disc(x, y, m.markRadius, kDarkColour, {kPolarNightEdgeColour, m.nightMarkEdge},
                    {"polar-night", layer::kMarks});
    }
}

void DrawRowDate(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m, const Night& night,
                 const ChartRow& row, double top) {
    canvas.Text(frame.dateX, top + m.dateBaseline, DateText(night.date, night.weekday), m.date, {"", layer::kDates});
    if (row.midnightSun || row.polarNight) {
        // The centre is set off by radius and gap, which keeps the disc's right edge markGap away
        // from the plot: plotLeft 100, radius 4 and gap 3 put the centre at 93 and the edge at 97.
        // Should both flags be set, the midnight sun is drawn.
        DrawPolarMark(canvas, m, frame.plotLeft - m.markRadius - m.markGap, top + m.barHeight / 2, row.midnightSun);
    }
}

// The calls go from the bottom up (sky, moonlight, skipped hours, moon band), the same order as
// their layer numbers. A change to one order needs the same change to the other, or the two kinds
// of surface will differ.
void DrawRowSky(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m, const ChartRow& row, double top,
                bool moonBand) {
    const double height = m.barHeight;
    for (const auto& [placed, sky] : row.sky) {
        const BandPlace band = LaneBand(placed.lane, top, height, height, height / 2);
        canvas.FillRect(frame.X(placed.axis.begin), band.top, (placed.axis.end - placed.axis.begin) * frame.hourWidth,
                        band.height, SkyColour(sky), {"", SkyLayer(sky)});
    }
    // The steps lie side by side; a layered surface paints them in their order.
    for (const ShadedSpan& shaded : row.moonlit) {
        const BandPlace band = LaneBand(shaded.placed.lane, top, height, height, height / 2);
        // A strip of the sky stays visible above the moonlight: the rectangle starts lower by this
        // much and is shorter by as much, so its foot still meets the foot of the band.
        const double edge = band.height * kDarkEdgeShare;
        // The shade step is added to the layer number, and kHidden stands at 29, so steps up to 23
        // stay below it (5 + 23 = 28).
        canvas.FillRect(frame.X(shaded.placed.axis.begin), band.top + edge,
                        (shaded.placed.axis.end - shaded.placed.axis.begin) * frame.hourWidth, band.height - edge,
                        shaded.colour, {"moonlit", layer::kMoonlit + shaded.shadeStep});
    }
    // Skipped hours carry no lane and cover the full height of the bar.
    for (const Interval& skipped : row.skipped) {
        canvas.FillRect(frame.X(skipped.begin), top, (skipped.end - skipped.begin) * frame.hourWidth, height,
                        kSkippedColour, {"skipped", layer::kSkipped});
    }
    if (moonBand) {
        for (const AxisSpan& up : row.moon) {
            const BandPlace band = LaneBand(up.lane, top, height, m.moonBandHeight, m.laneBandHeight);
            // Fill and edge have separate layers, so a layered surface paints the fills first and
            // no neighbouring fill covers an edge.
            canvas.EdgedRect(frame.X(up.axis.begin), band.top, (up.axis.end - up.axis.begin) * frame.hourWidth,
                             band.height, kMoonColour, {kMoonEdgeColour, m.moonEdgeWidth}, {"moon", layer::kMoonBand},
                             layer::kMoonEdge);
        }
    }
}

// Called after DrawRowSky, and after DrawTargetWindow where there is one, since on a surface that
// paints in call order these lines would otherwise be covered.
void DrawRowOverSky(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m, const ChartRow& row,
                    double top) {
    const double height = m.barHeight;
    // The hour lines over the shading and the band: every row is the
    // clock's 24 hours from noon, whatever the clocks did.
    canvas.Use(m.hourLinesId, top);
    for (const Curve& curve : row.moonCurve) {
        const std::vector<Point> points = PointsOf(frame, curve, top, height);
        // The same points are stroked twice, the edge first. With an edge of 3 and a curve of 1, a
        // rim of 1 is left showing on either side.
        canvas.Polyline(points, {kMoonCurveEdgeColour, m.moonCurveEdgeWidth}, {"moon-curve-edge", layer::kMoonCurveEdge});
        canvas.Polyline(points, {kMoonCurveColour, m.moonCurveWidth}, {"moon-curve", layer::kMoonCurve});
    }
    // Where the clocks change, a box round the hour skipped or repeated.
    for (const Interval& change : row.changes) {
        // A change without width would give an invisible box, so it is widened to the least width
        // and kept centred: both ends at 300 and a least width of 4 give a box from 298 to 302.
        const double width = std::max((change.end - change.begin) * frame.hourWidth, m.clockChangeLeast);
        const double x = (frame.X(change.begin) + frame.X(change.end) - width) / 2;
        canvas.StrokeRect(x, top - m.clockChangeOverhang, width, height + 2 * m.clockChangeOverhang,
                          {kClockChangeColour, m.clockChangeWidth}, {"clock-change", layer::kClockChanges});
    }
}

// Labels and places are matched by index, so the places must come from PlacedLabels for this same
// row. The group is opened and closed even when there is nothing to write.
void DrawRowLabels(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m, const ChartRow& row,
                   const RowLabelPlaces& places, double top) {
    canvas.BeginGroup("events");
    TextStyle italic = m.label;
    italic.face = Face::Italic;
    for (std::size_t i = 0; i < row.labels.size() && i < places.labels.size(); ++i) {
        const RowLabel& label = row.labels[i];
        const PlacedLabel& placed = places.labels[i];
        canvas.Text(frame.X(placed.centre), top + m.barHeight + m.labelBaseline + m.labelLineHeight * placed.line,
                    label.text, label.polarWords ? italic : m.label,
                    label.polarWords ? Mark{"polar", layer::kPolarLabels} : Mark{"", layer::kLabels});
    }
    canvas.EndGroup();
}

// With top 100, a bar of 20 and a window height of 6, a whole-lane span covers 114 to 120, one in
// the upper lane 107 to 110 and one in the lower lane 117 to 120.
void DrawTargetWindow(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m,
                      const std::vector<ShadedSpan>& window, double top) {
    for (const ShadedSpan& span : window) {
        // Where the clocks went back, along the foot of the lane's half.
        const double foot = span.placed.lane == Lane::Upper ? top + m.barHeight / 2 : top + m.barHeight;
        const double height = span.placed.lane == Lane::Whole ? m.windowHeight : m.windowHeight / 2;
        canvas.FillRect(frame.X(span.placed.axis.begin), foot - height,
                        (span.placed.axis.end - span.placed.axis.begin) * frame.hourWidth, height, span.colour,
                        {"window", layer::kTargetWindow});
    }
}

// The lane takes a quarter of the bar, or an eighth where the bar is split: a bar of 24 gives 6,
// or 3 at the top of either half. It shares its layer with the target windows, which stand at the
// foot, so the two stay apart while windowHeight is at most three quarters of the bar.
void DrawScheduleLane(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m,
                      const std::vector<ShadedSpan>& lane, double top) {
    const double height = m.barHeight / 4;
    for (const ShadedSpan& span : lane) {
        // Where the clocks went back, along the top of the lane's half.
        const double at = span.placed.lane == Lane::Lower ? top + m.barHeight / 2 : top;
        const double tall = span.placed.lane == Lane::Whole ? height : height / 2;
        canvas.FillRect(frame.X(span.placed.axis.begin), at, (span.placed.axis.end - span.placed.axis.begin) * frame.hourWidth,
                        tall, span.colour, {"schedule", layer::kTargetWindow});
    }
}

// The chart is a position in figures.charted. The pointer leads into the figures, so it holds only
// while they live and targetHorizons is not changed. Null makes DrawTargetAltitude draw the
// straight limit.
const HorizonFigure* HorizonOf(const ChartFigures& figures, std::size_t chart, std::size_t night) {
    if (chart >= figures.targetHorizons.size() || night >= figures.targetHorizons[chart].size()) return nullptr;
    return &figures.targetHorizons[chart][night];
}

// With a horizon figure limitDegrees is not read, as the limit then comes from the figure's own
// curves. The target's curves are drawn last, over shading and limit.
void DrawTargetAltitude(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m, double limitDegrees,
                        const std::vector<Curve>& curves, double top, const HorizonFigure* horizon) {
    Stroke dashed = m.limit;
    // Whatever colour the measures carry in their limit stroke is replaced; only its width and
    // dashes count.
    dashed.colour = kTargetCurveColour;
    if (horizon != nullptr) {
        for (const AxisSpan& hidden : horizon->hidden) {
            const BandPlace band = LaneBand(hidden.lane, top, m.barHeight, m.barHeight, m.barHeight / 2);
            canvas.FillRect(frame.X(hidden.axis.begin), band.top, (hidden.axis.end - hidden.axis.begin) * frame.hourWidth,
                            band.height, kHiddenColour, {"hidden", layer::kHidden});
        }
        for (const std::vector<Curve>* limits : {&horizon->lower, &horizon->upper}) {
            for (const Curve& curve : *limits) {
                canvas.Polyline(PointsOf(frame, curve, top, m.barHeight), dashed, {"horizon-limit", layer::kLimit});
            }
        }
    } else {
        const double limit = top + m.barHeight * (1 - HeightShare(limitDegrees));
        canvas.Segments({{{frame.X(0), limit}, {frame.X(kWindowHours), limit}}}, dashed, {"limit", layer::kLimit});
    }
    for (const Curve& curve : curves) {
        canvas.Polyline(PointsOf(frame, curve, top, m.barHeight), {kTargetCurveColour, m.targetCurveWidth},
                        {"target-curve", layer::kTargetCurve});
    }
}

// Works line by line: takes the whole rest if it fits, otherwise finds the longest beginning that
// does and moves back to a blank. An empty text or 0 lines gives an empty result. The style's size
// must not be 0, as the character limit is divided by it: width 100 at size 10 allows int(100 /
// 6.2) = 16 characters.
std::vector<std::string> FittedText(ChartCanvas& canvas, const std::string& text, const TextStyle& style,
                                    double width, std::size_t lines) {
    static const std::string kEllipsis = "\xE2\x80\xA6";
    // No more characters than a sans-serif face's average width allows (the
    // SVG's estimate, so that both wrap alike), nor wider than measured.
    const int most = int(width / (style.size * kAverageCharacterWidth));
    const auto fits = [&](const std::string& line) {
        return Utf8Length(line) <= most && canvas.TextWidth(line, style) <= width;
    };
    std::vector<std::string> wrapped;
    std::string rest = text;
    while (!rest.empty() && wrapped.size() < lines) {
        if (fits(rest)) {
            wrapped.push_back(rest);
            rest.clear();
            break;
        }
        const bool last = wrapped.size() + 1 == lines;
        // The most characters that fit, with room on the last line for the ellipsis.
        int low = 0;
        int high = Utf8Length(rest);
        // A binary search over character counts, which relies on a longer beginning never fitting
        // where a shorter one did not. Low is a count known to fit, or 0.
        while (low < high) {
            // Rounded up so that the search moves on: with low 3 and high 4, rounding down would
            // try 3 again without end.
            const int n = (low + high + 1) / 2;
            if (fits(FirstCharacters(rest, n) + (last ? kEllipsis : ""))) {
                low = n;
            } else {
                high = n - 1;
            }
        }
        const std::string head = FirstCharacters(rest, low);
        // A blank right after a full line is a break too.
        std::size_t cut = last ? std::string::npos : FirstCharacters(rest, low + 1).rfind(' ');
        // With room for 7 characters, "Alpha Beta" is searched as "Alpha Be", finds the blank at 5
        // and gives "Alpha". Without a blank, or with one only at the start, the word is cut where
        // the room ends. The cut counts bytes while low counts characters; both kinds of cut fall
        // between whole UTF-8 characters. If not one character fits the line is empty, and the
        // loop still ends because each pass adds a line.
        if (cut == std::string::npos || cut == 0) cut = head.size();
        wrapped.push_back(rest.substr(0, cut));
        rest = rest.substr(cut);
        const std::size_t kept = rest.find_first_not_of(' ');
        // Blanks at the break are dropped so that the next line starts with a word. If only blanks
        // were left the rest becomes empty, and no ellipsis is added.
        rest.erase(0, kept == std::string::npos ? rest.size() : kept);
    }
    // No line asked for: no line to end with the ellipsis.
    if (!rest.empty() && !wrapped.empty()) wrapped.back() += kEllipsis;
    return wrapped;
}

// These names link a definition to its uses, so both sides should take them from here; the
// differing prefixes keep the two figures of one night apart.
std::string SkyOfNight(std::size_t index) { return "sky-" + std::to_string(index); }
std::string OverSkyOfNight(std::size_t index) { return "over-sky-" + std::to_string(index); }

// Entries flow from left to right, and x and y carry the place from one to the next. The y
// returned is the top of the last line, not its foot, so what follows must add a line's height.
// Without entries y comes back unchanged.
double DrawLegend(ChartCanvas& canvas, const LegendMeasures& m, const RowMeasures& marks,
                  const std::vector<LegendEntry>& entries, double left, double right, double y) {
    canvas.BeginGroup("legend");
    double x = left;
    const Stroke edge{kLegendEdgeColour, m.edgeWidth};
    for (const LegendEntry& entry : entries) {
        // An entry wider than a whole line (a target's long name) is cut
        // with an ellipsis, so that it stays within the drawing.
        std::string label = entry.label;
        if (m.textX + canvas.TextWidth(label, m.text) > right - left) {
            // One line is asked for, so the result is empty only for an empty label, which then
            // stays as it is.
            const std::vector<std::string> cut = FittedText(canvas, label, m.text, right - left - m.textX, 1);
            if (!cut.empty()) label = cut.front();
        }
        const double entryWidth = m.textX + canvas.TextWidth(label, m.text);
        // The first entry of a line never wraps, which would leave an empty line above it. With
        // left 0, right 200, x at 150 and an entry of 60, the end would be 210, so it moves down
        // to x 0. The gap after an entry is not counted, so one may end exactly at the right edge.
        if (x > left && x + entryWidth > right) {
            x = left;
            y += m.lineStep;
        }
        const double top = y + m.swatchTop;
        switch (entry.swatch) {
        case Swatch::Fill: canvas.EdgedRect(x, top, m.swatchWidth, m.swatchHeight, entry.colour, edge, {}, 0); break;
        case Swatch::Box:
            canvas.StrokeRect(x + m.boxInset, y + m.boxTop, m.boxWidth, m.boxHeight, {entry.colour, m.boxLine});
            break;
        case Swatch::MidnightSun: DrawPolarMark(canvas, marks, x + m.markX, y + m.markY, true); break;
        case Swatch::PolarNight: DrawPolarMark(canvas, marks, x + m.markX, y + m.markY, false); break;
        case Swatch::Shades: {
            constexpr int kShades = 6;
            for (int i = 0; i < kShades; ++i) {
                // Dividing by one less than the number of shades makes the first shade 0 and the
                // last the full kTwilightShadeMagnitudes. The frame drawn afterwards is
                // swatchWidth wide, so six times shadeWidth should equal it.
                const double brightening = kTwilightShadeMagnitudes * i / (kShades - 1);
                canvas.FillRect(x + m.shadeWidth * i, top, m.shadeWidth, m.swatchHeight, MoonlitColour(brightening),
                                {"shade"});
            }
            canvas.StrokeRect(x, top, m.swatchWidth, m.swatchHeight, edge);
            // The entry says how far along the shades its tick stands: x 10, a swatch of 60, a
            // share of 0.5 and no inset give 40.
            const double tickX = x + m.swatchWidth * entry.tickShare + m.tickInset;
            // A surface whose tickEdge is 0 gets a plain tick without a stroke.
            if (m.tickEdge > 0) {
                canvas.EdgedRect(tickX, y + m.tickTop, m.tickWidth, m.tickHeight, m.tickFill,
                                 {kLegendEdgeColour, m.tickEdge}, {"limit-tick"}, 0);
            } else {
                canvas.FillRect(tickX, y + m.tickTop, m.tickWidth, m.tickHeight, m.tickFill, {"limit-tick"});
            }
            break;
        }
        case Swatch::Line:
            canvas.Segments({{{x, y + m.lineY}, {x + m.swatchWidth, y + m.lineY}}}, {entry.colour, m.lineWidth});
            break;
        case Swatch::EdgedLine:
            // Both strokes have the same layer, so only the order of the calls puts the coloured
            // line over its wider edge.
            canvas.Segments({{{x, y + m.lineY}, {x + m.swatchWidth, y + m.lineY}}}, {kMoonCurveEdgeColour, m.edgeLineWidth});
            canvas.Segments({{{x, y + m.lineY}, {x + m.swatchWidth, y + m.lineY}}}, {entry.colour, m.lineWidth});
            break;
        case Swatch::DashedLine: {
            Stroke dashed = m.dashed;
            dashed.colour = entry.colour;
            canvas.Segments({{{x, y + m.lineY}, {x + m.swatchWidth, y + m.lineY}}}, dashed);
            break;
        }
        }
        canvas.Text(x + m.textX, y + m.textBaseline, label, m.text);
        // Uses the width of the label as shortened, so the next entry follows the words actually
        // drawn.
        x += entryWidth + m.entryGap;
    }
    canvas.EndGroup();
    return y;
}

}  // namespace vesperin
