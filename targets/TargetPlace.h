#pragma once
// A target of a plan as its nights are solved for it: a name and a J2000
// place, or a body of the solar system.

#include <optional>
#include <string>

#include "ephemeris/Planets.h"

namespace vesperin {

// What a target is: a fixed place of the sky, or a body of the solar system
// whose place the ephemeris gives at each instant.
enum class TargetKind { FixedPlace, Planet, Moon };

// What a line of a file of targets may ask for the schedule after the name
// or place ("M 31 priority=7 hours=10 filters=narrowband min-altitude=40").
struct TargetWishes {
    int priority = 5;                           // 1 to 10, higher first
    std::optional<double> goalHours;            // the integration still needed in the run; none: all it gets
    bool narrowband = false;                    // narrowband filters: the narrowband moon rules
    std::optional<double> minAltitudeDegrees;   // its own limit in place of the plan's
};

struct TargetPlace {
    std::string label;                // "M 31", "Orion Nebula", "Jupiter", or as the user named it
    double rightAscensionRadians = 0;  // J2000, of a fixed place
    double declinationRadians = 0;
    TargetKind kind = TargetKind::FixedPlace;
    Planet planet = Planet::Mercury;  // of a planet
    bool SolarSystem() const { return kind != TargetKind::FixedPlace; }
    // What tells a fixed place from every other: the catalogue's name of an
    // object ("M 42"), or a place as typed, blanks run together ("83.82
    // -5.39"); the label when empty.
    std::string key = {};
    TargetWishes wishes = {};
};

}  // namespace vesperin
