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

}  // namespace vesperin
