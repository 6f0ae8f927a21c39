#pragma once
// The chart's drawing, once for PLAN.SVG and PLAN.PDF: the figures of a run
// (each row's sky, moon and event times, each charted target's curves)
// computed once, and a row, its sky, a target's row and a legend drawn onto
// a ChartCanvas in the measures of the surface.

#include <string>
#include <vector>

#include "nights/NightPlan.h"
#include "outputs/ChartCanvas.h"
#include "outputs/ChartRows.h"
#include "schedule/Schedule.h"

namespace vesperin {

// What both drawings show of a run, computed once: the rows with their
// labels not yet placed (each surface places them by its own text widths),
// and the altitude curves of the charted targets.
struct ChartFigures {
    std::vector<ChartRow> rows;
    // The targets that get a chart: the first kMostTargetCharts of the
    // plan's that rise at the site (indices into plan.targets).
    std::vector<std::size_t> charted;
    // Per charted target, per night, its curves on the row's axis, and its
    // usable window: the spans high in the dark, the moon down or up.
    std::vector<std::vector<std::vector<Curve>>> targetCurves;
    std::vector<std::vector<std::vector<ShadedSpan>>> targetWindows;
    // With a schedule: per night, its blocks in their targets' colours, and
    // the legend's entry of each target scheduled.
    std::vector<std::vector<ShadedSpan>> scheduleLanes;
    std::vector<LegendEntry> scheduleLegend;
    // With a horizon profile, per charted target, per night, its limit and
    // the hours the profile hides; empty without one.
    std::vector<std::vector<HorizonFigure>> targetHorizons;
};
ChartFigures ChartFiguresOf(const NightPlan& plan, const RunSchedule* schedule = nullptr);

// The colour of a target's blocks: apart from the sky's blues, the moon's
// orange and yellow and the target charts' greens; they repeat after eight.
ChartColour ScheduleColour(std::size_t target);

// The event times of the figures' rows placed by a surface's own widths of them.
std::vector<RowLabelPlaces> PlacedLabels(const ChartFigures& figures, ChartCanvas& canvas, const TextStyle& labelStyle,
                                         double hourWidth, double gap);

// The layers of a row, in the order a layered block paints them.
namespace layer {
inline constexpr int kDates = 0;
inline constexpr int kMarks = 1;
inline constexpr int kDay = 2;
inline constexpr int kTwilight = 3;
inline constexpr int kDark = 4;
inline constexpr int kMoonlit = 5;  // and one more for each shade step
inline constexpr int kHidden = 29;
inline constexpr int kSkipped = 30;
inline constexpr int kMoonBand = 31;
inline constexpr int kMoonEdge = 32;
inline constexpr int kTargetWindow = 33;
inline constexpr int kHourLines = 34;
inline constexpr int kMoonCurveEdge = 35;
inline constexpr int kMoonCurve = 36;
inline constexpr int kClockChanges = 37;
inline constexpr int kLimit = 38;
inline constexpr int kTargetCurve = 39;
inline constexpr int kLabels = 40;
inline constexpr int kPolarLabels = 41;
inline constexpr int kSums = 42;
inline constexpr int kPhase = 43;
}  // namespace layer

// Where a row's parts stand across the surface.
struct ChartFrame {
    double dateX = 0;     // the date's left edge
    double plotLeft = 0;  // noon
    double hourWidth = 0;
    double X(double hours) const { return plotLeft + hours * hourWidth; }
};

// The measures of one surface's rows and marks, in its units.
struct RowMeasures {
    double barHeight = 0;
    double dateBaseline = 0;  // below the bar's top
    double moonBandHeight = 0;
    double laneBandHeight = 0;  // the band in half a bar, where the clocks went back
    double labelLineHeight = 0;
    double labelBaseline = 0;  // of the first line of event times, below the bar's foot
    double rowGap = 0;
    double markRadius = 0;
    double markGap = 0;  // from the mark to the plot
    double sunMarkEdge = 0;
    double nightMarkEdge = 0;
    double moonEdgeWidth = 0;
    double hourLineWidth = 0;
    double moonCurveWidth = 0;
    double moonCurveEdgeWidth = 0;
    double windowHeight = 0;  // of a target's usable window along the foot of its bar
    double targetCurveWidth = 0;
    double clockChangeWidth = 0;
    double clockChangeLeast = 0;  // the narrowest box, for a change of no width
    double clockChangeOverhang = 0;
    Stroke limit;  // its width and dashes; the colour is the target curve's
    TextStyle date;
    TextStyle label;
    std::string hourLinesId;  // the figure of a bar's hour lines
};

// The height of a plan's row with its event times.
double RowHeight(const RowMeasures& m, const RowLabelPlaces& labels);

// The figure of the hour lines of a bar, at its top 0, named m.hourLinesId.
void DefineHourLines(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m);

// The mark of a night without sunset or sunrise.
void DrawPolarMark(ChartCanvas& canvas, const RowMeasures& m, double x, double y, bool midnightSun);

// A row's date, and its polar mark beside the plot.
void DrawRowDate(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m, const Night& night,
                 const ChartRow& row, double top);

// A bar at `top`: the sky, the moonlit shades and the skipped hours, and
// the moon's band when `moonBand`.
void DrawRowSky(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m, const ChartRow& row, double top,
                bool moonBand);
// Over a bar's sky: the hour lines, the moon's curve and the clock changes.
void DrawRowOverSky(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m, const ChartRow& row,
                    double top);

// The event times under a bar, in a group of class "events".
void DrawRowLabels(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m, const ChartRow& row,
                   const RowLabelPlaces& places, double top);

// A target's usable window along the foot of its bar (over the sky, under
// the hour lines and the moon's curve).
void DrawTargetWindow(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m,
                      const std::vector<ShadedSpan>& window, double top);
// A night's scheduled blocks in a lane along the top of its bar.
void DrawScheduleLane(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m,
                      const std::vector<ShadedSpan>& lane, double top);
// The horizon figure of charted target `chart` on night `night`; none
// without a profile.
const HorizonFigure* HorizonOf(const ChartFigures& figures, std::size_t chart, std::size_t night);
// A target's limit and curves over its bar; with a horizon profile the
// hours it hides shaded and the limit following it.
void DrawTargetAltitude(ChartCanvas& canvas, const ChartFrame& frame, const RowMeasures& m, double limitDegrees,
                        const std::vector<Curve>& curves, double top, const HorizonFigure* horizon = nullptr);

// The names of a night's sky and of what goes over it, as a target's row
// shows them (figures used by each target's row of that night).
std::string SkyOfNight(std::size_t index);
std::string OverSkyOfNight(std::size_t index);

// The measures of a legend on one surface, in its units: a swatch, its
// words after it, entries flowing onto the next line where one is full.
struct LegendMeasures {
    double swatchWidth = 0;
    double swatchHeight = 0;
    double swatchTop = 0;  // from the line's y
    double edgeWidth = 0;
    double textX = 0;  // from the entry's left
    double textBaseline = 0;
    double lineStep = 0;
    double entryGap = 0;
    // The clock change's box: inset, top, width, height, line.
    double boxInset = 0, boxTop = 0, boxWidth = 0, boxHeight = 0, boxLine = 0;
    double markX = 0, markY = 0;
    double shadeWidth = 0;
    // The limit's tick on the shades.
    double tickInset = 0, tickTop = 0, tickWidth = 0, tickHeight = 0, tickEdge = 0;
    ChartColour tickFill;
    double lineY = 0;
    double lineWidth = 0;
    double edgeLineWidth = 0;  // the moon curve's dark edge
    Stroke dashed;  // its width and dashes
    TextStyle text;
};

// Width of an average character as a share of the font size, for a
// sans-serif face.
inline constexpr double kAverageCharacterWidth = 0.62;

// A text in at most `lines` lines no wider than `width` as the canvas
// measures them, nor of more characters than the average width allows, broken at blanks where it can be; what does not fit ends
// the last line with an ellipsis.
std::vector<std::string> FittedText(ChartCanvas& canvas, const std::string& text, const TextStyle& style,
                                    double width, std::size_t lines);

// A legend from (left, y) within `right`; the y of its last line.
double DrawLegend(ChartCanvas& canvas, const LegendMeasures& m, const RowMeasures& marks,
                  const std::vector<LegendEntry>& entries, double left, double right, double y);

}  // namespace vesperin
