#pragma once
// Local sidereal times and azimuths at which a body crosses the lowered horizon.

#include "astro/AstroContext.h"

namespace vesperin {

// Reads rightAscensionHours, declination, latitudeRadians and verticalShift;
// writes eventStatus and, when it is BothEvents, the sidereal times and
// azimuths of rising and setting. Writes its message at the console cursor
// for the other statuses. Returns eventStatus.
EventStatus RiseSetGeometry(AstroContext& context);

// Brings a value into 0 to modulus by at most one addition and one subtraction.
float WrapRange(float value, float modulus);

}  // namespace vesperin
