#pragma once
// The schedule of a plan for people and spreadsheets: each night's blocks
// after its line in PLAN.TXT and on the screen, a summary per target, and
// PLAN-SCHEDULE.CSV, a row per block.
//
//       M 31 20:05-22:40: highest of the usable (alt 45-78), sets first among priority 5

#include <string>
#include <vector>

#include "nights/NightPlan.h"
#include "schedule/Schedule.h"

namespace vesperin {

inline constexpr const char* kScheduleCsvFileName = "PLAN-SCHEDULE.CSV";

// The lines of the night's blocks, in time order; none for a night without.
std::vector<std::string> ScheduleNightLines(const NightPlan& plan, const RunSchedule& schedule, int night);
// The summary: a heading, then a line per target of hours scheduled
// against its goal and nights used.
std::vector<std::string> ScheduleSummaryLines(const NightPlan& plan, const RunSchedule& schedule);
// PLAN-SCHEDULE.CSV: date, start, end, target, filters, altitude range,
// whether the moon is up, the most it brightens the sky at the target in
// the block (magnitudes, two decimals), minutes, switch minutes, priority,
// reason.
std::string ScheduleCsv(const NightPlan& plan, const RunSchedule& schedule);

}  // namespace vesperin
