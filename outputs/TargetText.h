#pragma once
// The target tables of PLAN.TXT and the screen: for each target one line a
// night (its dark hours above the limit, the moon-free part, the longest
// moon-free span, transit and altitude, the moon's distance and phase, the
// sky at the target) and a season summary (the best nights, the months it
// can be observed in).

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "nights/NightPlan.h"

namespace vesperin {

// Moon-free time of a night below this does not make the night count for
// observing: the shortest span worth setting up for, hours.
inline constexpr double kShortestObservingHours = 0.5;

// A target's season at a glance: its best nights, most moon-free hours above
// the limit first (date order among equals), at most five and each with
// kShortestObservingHours or more; the months (year, month) in which some
// night has that much. A planet or the Moon counts its hours high instead
// (SummaryHours).
struct TargetSummary {
    std::vector<std::size_t> bestNights;  // indices into the plan's nights
    std::vector<std::pair<int, int>> observableMonths;
};
TargetSummary SummarizeTarget(const NightPlan& plan, const TargetPlan& target);
// "Event: opposition 2026-01-10 (180 degrees from the sun)": a planet's
// event on the plan's clock, to the day.
std::string PlanetEventLine(const NightPlan& plan, const PlanetEvent& event);
// The hours of a night that the summary counts.
double SummaryHours(const TargetPlan& target, const TargetNight& night);

// "M 31: at or above 30 degrees in the dark", or what keeps it from there.
std::string TargetTitle(const TargetPlan& target);
// What the chart's High and Free columns of a target hold.
std::string TargetChartNote(const TargetPlan& target);
// A night's Free cell of a target on the charts: its moon-free hours, or
// "--" for the Moon, which has none to speak of.
std::string FreeHoursText(const TargetPlan& target, const TargetNight& night);
// The lines of one target's table and summary, after a blank line, added to
// `lines`; the target's name in them is shown text (ShownText), the rest the
// program's own.
void AppendTargetLines(const NightPlan& plan, const TargetPlan& target, std::vector<std::string>& lines);

}  // namespace vesperin
