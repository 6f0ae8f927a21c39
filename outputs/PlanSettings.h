#pragma once
// The settings that change a plan's figures beyond its site and dates, each
// as the option that sets it takes it, so that a plan shared can be made
// again: the header of PLAN.TXT and a column of both spreadsheets each.

#include <string>
#include <vector>

#include "nights/NightPlan.h"

namespace vesperin {

struct PlanSetting {
    const char* option;  // "--extinction"
    const char* column;  // "extinction", in PLAN.CSV and PLAN-TARGETS.CSV
    std::string value;   // "0.172"; empty for one not in use (no --tz, no --moon-avoidance)
};

// --tz, --twilight, --extinction, --dark-sky, --moon-brightening,
// --moon-avoidance, --horizon where one is given (its file's name shown
// safe), and for a plan with targets --min-altitude or --max-airmass, in
// that order; numbers in the fewest digits that read back
// as the value the plan used ("0.172", "21.6", "15,6").
std::vector<PlanSetting> PlanSettings(const NightPlan& plan);

}  // namespace vesperin
