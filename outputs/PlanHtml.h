#pragma once
// PLAN.HTML: the plan as one page to browse a season, self-contained (its
// style, pictures and script inline; nothing fetched) and whole with
// scripts off. A header (the site, its place, the clock, the twilight, the
// moonlight's settings and the targets' limit), the contents, then each
// month: its chart (inline SVG, PlanChart's drawing of the month) and a
// table, a row a night; each target: its title and summary, its chart a
// month at a time (the charted targets, ChartFigures) and a table, a row a
// night; and
// a summary of the months and the targets. The script only adds: the
// pointer on a night (a chart's row or a table's) shows that night in a
// panel, a target's table sorts by a column, a month can be hidden.
//
// Hooks for the script and the tests: each month <section class="month"
// data-month="YYYY-MM">, its rows <tr class="night" data-date="...">, each
// target <section class="target" data-target="...">, its rows
// <tr data-date="...">, each cell a sort key in data-key.

#include <string>

#include "nights/NightPlan.h"
#include "outputs/ChartDrawing.h"

namespace vesperin {

inline constexpr const char* kPlanHtmlFileName = "PLAN.HTML";

std::string PlanHtml(const NightPlan& plan);
// The same from the chart's figures, computed once for every drawing.
std::string PlanHtml(const NightPlan& plan, const ChartFigures& figures);

}  // namespace vesperin
