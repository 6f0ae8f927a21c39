#pragma once
// A target of a plan as its nights are solved for it: a name and a J2000 place.

#include <string>

namespace vesperin {

struct TargetPlace {
    std::string label;                // "M 31", "Orion Nebula", or as the user named it
    double rightAscensionRadians = 0;  // J2000
    double declinationRadians = 0;
};

}  // namespace vesperin
