#pragma once
// PLAN.HTML: the plan as one page to browse a season, self-contained (its
// style, pictures and script inline; nothing fetched) and whole with
// scripts off. A header (the site, its place, the clock, the twilight, the
// moonlight's settings and the targets' limit), the contents, then each
// month: its chart (inline SVG, PlanChart's drawing of the month) and a
// table, a row a night; each target: its title and summary, its chart a
// month at a time (the charted targets, ChartFigures) and a table, a row a
// night; with targets from a ranking (--best), the ranking's first rows;
// with a schedule (--schedule), each night's blocks in its row and
// a section of the schedule (each target's hours against its goal, every
// block with its reason); and a summary of the months and the targets. The script only adds: the
// pointer on a night (a chart's row or a table's) shows that night in a
// panel, a target's table sorts by a column, a month can be hidden.
//
// Hooks for the script and the tests: each month <section class="month"
// data-month="YYYY-MM">, its rows <tr class="night" data-date="...">, each
// target <section class="target" data-target="...">, its rows
// <tr data-date="...">, each cell a sort key in data-key; a night's blocks
// <span class="block" data-target="..." title="reason"> in its row's
// <td class="schedule">, the schedule <section id="schedule">, the ranking
// <section id="ranking">.

#include <string>

#include "nights/NightPlan.h"
#include "outputs/ChartDrawing.h"
#include "outputs/RankingRows.h"
#include "schedule/Schedule.h"

namespace vesperin {

inline constexpr const char* kPlanHtmlFileName = "PLAN.HTML";

std::string PlanHtml(const NightPlan& plan);
// The same from the chart's figures, computed once for every drawing.
// With a schedule, the figures are those of the same schedule.
std::string PlanHtml(const NightPlan& plan, const ChartFigures& figures, const RunSchedule* schedule = nullptr,
                     const PlanRanking* ranking = nullptr);

}  // namespace vesperin
