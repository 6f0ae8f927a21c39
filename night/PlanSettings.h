#pragma once
// What a night plan is asked for: how it is made (NightPlanOptions: solved
// or as filed, the kind of twilight, the clock) and the exports beside
// PLAN.TXT and PLAN.SVG.

#include <string>

#include "night/NightPlanOptions.h"

namespace vesperin {

// A twilight kind from its name (TwilightKindName); false for any other text.
bool ParseTwilightKind(const std::string& name, TwilightKind& kind);

struct PlanSettings {
    NightPlanOptions plan;
    bool csv = false;  // PLAN.CSV as well
    bool ics = false;  // PLAN.ICS as well
};

}  // namespace vesperin
