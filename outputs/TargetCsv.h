#pragma once
// PLAN-TARGETS.CSV: one row per night and target, in the form of PLAN.CSV
// (RFC 4180, local date-times a spreadsheet reads as such, the site and the
// twilight on every row).

#include <string>

#include "nights/NightPlan.h"

namespace vesperin {

inline constexpr const char* kTargetCsvFileName = "PLAN-TARGETS.CSV";

std::string TargetCsv(const NightPlan& plan);

}  // namespace vesperin
