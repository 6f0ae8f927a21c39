#pragma once
// PLAN.JSON: the whole plan as data, for scripts. "schema": 1; the site and
// the options; each night with its date, the clock's offset, every event as
// an ISO 8601 local time with its offset ("2024-10-27T02:38:00+01:00"), the
// markers, the minutes, the sky brightness and the clocks' changes; each
// target's nights and its summary; with a schedule (--schedule), each
// night's blocks and each target's hours against its goal, and null
// without one; with targets from a ranking (--best), its first rows, null
// otherwise. Durations in minutes, angles in degrees,
// rounded as PLAN.CSV and PLAN-TARGETS.CSV round them; names as the
// printouts show them (files/ShownText.h), so always valid UTF-8. Its JSON
// Schema is docs/plan.schema.json.

#include <string>

#include "nights/NightPlan.h"
#include "outputs/RankingRows.h"
#include "schedule/Schedule.h"

namespace vesperin {

inline constexpr const char* kPlanJsonFileName = "PLAN.JSON";
inline constexpr int kPlanJsonSchema = 1;

// An instant on the plan's clock to the minute, with that clock's offset
// then: "2024-03-30T18:38:00+10:30".
std::string IsoLocalTime(const NightPlan& plan, double dayNumber);

std::string PlanJson(const NightPlan& plan, const RunSchedule* schedule = nullptr,
                     const PlanRanking* ranking = nullptr);

}  // namespace vesperin
