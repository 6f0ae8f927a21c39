#pragma once
// PLAN.CSV: the plan for spreadsheets and scripts (RFC 4180: a header row,
// fields separated by commas, quoted where they must be, lines ended by CR LF).
// One row per night: its date; each event as an ISO 8601 local time with its
// UTC offset (two of a kind in one night: both, separated by a blank; empty
// where there is none); the moon's illuminated percentage; the moon-free dark
// minutes; and the start and end of the longest moon-free dark span.

#include <string>

#include "nights/NightPlan.h"

namespace vesperin {

inline constexpr const char* kPlanCsvFileName = "PLAN.CSV";

// A field as RFC 4180 writes it: in double quotes, its quotes doubled, when
// it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text);

// ISO 8601 local time on the plan's clock with its offset, to the minute:
// "2024-03-31T21:04+02:00".
std::string IsoTime(const NightPlan& plan, double dayNumber);

std::string PlanCsv(const NightPlan& plan);

}  // namespace vesperin
