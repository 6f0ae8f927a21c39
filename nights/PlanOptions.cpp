/*
 * Reads twilight names and picks the moon limits by which a target is judged.
 */
#include "nights/PlanOptions.h"

namespace vesperin {

bool ParseTwilightKind(const std::string& name, TwilightKind& kind) {
    for (TwilightKind candidate : {TwilightKind::Astronomical, TwilightKind::Nautical, TwilightKind::Civil}) {
        if (name == TwilightKindName(candidate)) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

PlanOptions MoonRulesFor(const PlanOptions& options, const TargetPlace& target) {
    PlanOptions rules = options;
    if (target.wishes.narrowband) {
        rules.moonBrighteningLimit = options.narrowbandBrighteningLimit;
        // Set even when the plan asks for no avoidance, so a narrowband target is held to its
        // distance regardless.
        rules.moonAvoidance = options.narrowbandAvoidance;
    }
    return rules;
}

}  // namespace vesperin
