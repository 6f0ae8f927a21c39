#pragma once
// PLAN.SVG: one row per night from noon to noon on the civil clock, shaded
// for day, twilight and dark (its moonlit part by the moon's light), with a
// band over the hours when the moon is up and its altitude as a curve on a
// dark edge, the hour lines drawn over both, every event time under the row
// (on a second or third line where they would crowd), and the moon-free
// dark time and the moon's percentage at the end of the row. The legend
// stands at the top and each month's rows under a clock of their own. Each
// row is a group <g class="night" data-date="YYYY-MM-DD">. Then each
// target's chart, <g class="target" data-label="...">, its rows
// <g class="target-night"> with the target's altitude and limit over the
// night's sky and its usable window along their foot. A long run goes on in
// columns side by side, <g class="column" transform="translate(X 0)">, a
// section that goes on there titled again, so that no drawing passes
// kTallestDrawing pixels. Drawn by ChartDrawing on an SvgCanvas.

#include <string>
#include <vector>

#include "nights/NightPlan.h"
#include "outputs/ChartDrawing.h"
#include "outputs/ChartRows.h"
#include "outputs/SvgCanvas.h"

namespace vesperin {

inline constexpr const char* kPlanChartFileName = "PLAN.SVG";

// The tallest and widest drawing the usual converters open (cairo's image
// limit): a longer run's chart goes on in a column beside.
inline constexpr double kTallestDrawing = 32000;

// A text cut into at most `lines` lines of at most `characters` characters,
// broken at blanks where it can be; what does not fit ends the last line
// with an ellipsis.
std::vector<std::string> WrapText(const std::string& text, std::size_t characters, std::size_t lines);

std::string PlanChart(const NightPlan& plan);
// The same from the chart's figures, computed once for PLAN.SVG and PLAN.PDF.
std::string PlanChart(const NightPlan& plan, const ChartFigures& figures);

// One month of the chart as an SVG document of its own (`month` an index
// into MonthsOf(plan)): the head with that month's legend, the plan's rows
// of the month, then each charted target's; a page can show it inline.
// Its figures are named "hour-lines", "target-hour-lines", and "sky-N" and
// "over-sky-N" for night N of the plan: two months' documents share the
// first two, the same figure in each.
std::string PlanMonthChart(const NightPlan& plan, const ChartFigures& figures, std::size_t month);
// Its parts alone, for a page that shows the plan's nights and each target
// apart: the head and the plan's rows of the month; or one target's title,
// legend and rows of the month (`target` an index into plan.targets; only
// its title when it has no chart, see ChartFigures::charted).
std::string NightsMonthChart(const NightPlan& plan, const ChartFigures& figures, std::size_t month);
std::string TargetMonthChart(const NightPlan& plan, const ChartFigures& figures, std::size_t month,
                             std::size_t target);

}  // namespace vesperin
