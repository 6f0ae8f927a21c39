#pragma once
// A target of a plan as its nights are solved for it: a name and a J2000
// place, or a body of the solar system.

#include <string>

#include "ephemeris/Planets.h"

namespace vesperin {

// What a target is: a fixed place of the sky, or a body of the solar system
// whose place the ephemeris gives at each instant.
enum class TargetKind { FixedPlace, Planet, Moon };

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
};

}  // namespace vesperin
