#pragma once
// PLAN.ICS: the moon-free dark spans of the plan as an iCalendar file (RFC
// 5545), one event of its own per span of at least 30 minutes, for any
// calendar program. Written here rather than with a calendar library: the
// file needs a handful of properties, and written by hand its bytes depend
// only on the plan and the stamp given (the tests read it with libical).

#include <string>

#include "nights/NightPlan.h"
#include "outputs/PlanExports.h"
#include "schedule/Schedule.h"

namespace vesperin {

inline constexpr const char* kPlanCalendarFileName = "PLAN.ICS";
inline constexpr double kShortestCalendarSpanHours = 0.5;

// TEXT value escaping: backslash, semicolon, comma and line ends.
std::string CalendarText(const std::string& text);
// A content line folded after at most 75 octets, never inside a UTF-8
// character, continuation lines starting with a blank; ends with CR LF.
std::string FoldedLine(const std::string& line);

// The calendar, with the moonlit spans too when the exports ask for them;
// `stampDayNumber` (UT) becomes every event's DTSTAMP. With a schedule, an
// event per block as well, whatever its length.
std::string PlanCalendar(const NightPlan& plan, const PlanExports& exports, double stampDayNumber,
                         const RunSchedule* schedule = nullptr);

}  // namespace vesperin
